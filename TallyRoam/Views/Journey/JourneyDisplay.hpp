#pragma once

// The journey tab's figures, as plain values the tests check without a window.
//
//     const JourneyMapFrame frame = journeyMapFrame(availableWidth);
//     map->setFixedWidth(frame.mapWidth);  margin->setFixedWidth(frame.leadingInset);
//     for (const JourneyFigure& figure : journeyFigures(journey, today, l10n)) …

#include <string>
#include <vector>

#include "RoamCore/Aggregates/Journey/JourneyState.hpp"
#include "RoamCore/Records/World/ThemeDefinition.hpp"
#include "TallyRoam/Localization/L10n.hpp"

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

// One of the figure cards under the status lines: its title, the figure, a line about it and the
// figure's colour.
struct JourneyFigure {
    std::string title;
    std::string value;
    std::string detail;
    ThemeToken colour = ThemeToken::mileageText;
    bool operator==(const JourneyFigure&) const = default;
};
// Today's distance (the tokens recorded for the day key `today`, 0 when none), the distance so far
// with its share of the Earth, and the travel fund with what it holds at most (the median km of the
// latest 14 days with tokens before today): in that order.
std::vector<JourneyFigure> journeyFigures(const JourneyState& journey, const std::string& today,
                                          const L10n& l10n);

}  // namespace roam::app
