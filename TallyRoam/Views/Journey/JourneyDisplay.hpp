#pragma once

// The journey tab's figures, as plain values the tests check without a window.
//
//     const JourneyMapFrame frame = journeyMapFrame(availableWidth);
//     map->setFixedWidth(frame.mapWidth);  margin->setFixedWidth(frame.leadingInset);

namespace roam::app {

// The map at the largest whole scale of its 120 columns that fits, centred (the odd point to the right).
struct JourneyMapFrame {
    int scale = 0;
    int mapWidth = 0;
    int leadingInset = 0;
    bool operator==(const JourneyMapFrame&) const = default;
};
JourneyMapFrame journeyMapFrame(double availableWidth);

// How much of the Earth's circumference (40,075 km) the journey has covered, in whole per cent,
// truncated toward zero.
int earthShare(double totalKm);

}  // namespace roam::app
