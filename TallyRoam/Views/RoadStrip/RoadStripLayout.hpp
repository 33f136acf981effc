#pragma once

// The road strip's geometry: the band along the bottom or top of a screen's work area, the side of one
// strip pixel, the pet's box inside the band and where a point on the pet falls on the floating card, so
// the card's pointer logic serves the strip unchanged. Every strip is 24 strip pixels tall. Rectangles on
// the screen are in the desktop's coordinates (points, y down); inside the band from its top-left corner.
//
//     const QRectF band = RoadStripLayout::frame(screen->availableGeometry(), model.roadStripPosition(),
//                                                model.roadStripWidth(), model.roadStripHeight());
//     const RoadStripLayout layout{band.size(), RoadStripLayout::pixelOf(model.roadStripHeight())};
//     const QRectF pet = layout.petFrame(PetForm::teen, walking ? std::optional(column) : std::nullopt);

#include <cstdint>
#include <optional>

#include "RoamCore/Records/Pets/PetForm.hpp"
#include "TallyRoam/Model/Settings.hpp"

#include <QPointF>
#include <QRectF>
#include <QSizeF>

namespace roam::app {

struct RoadStripLayout {
    static constexpr int rows = 24;  // strip pixels from the band's top to its bottom

    QSizeF size;       // the band's size, points
    double pixel = 2;  // the side of one strip pixel, points

    static double stripHeight(RoadStripHeight height);  // 48, 72 or 96 points
    static double pixelOf(RoadStripHeight height);      // 2, 3 or 4 points

    // The band on a screen whose work area is `visible`: centred, half or all of its width, on its lower
    // or upper edge. A work area of no size, or of a size that is not a number, gives an empty band at
    // its corner.
    static QRectF frame(const QRectF& visible, RoadStripPosition position, RoadStripWidth width,
                        RoadStripHeight height);

    // The pet's box in the band. `walkingPixel` counts the columns walked (it only grows); the pet
    // re-enters at the left after the right end. A standing pet (none) stays a third of the way along.
    QRectF petFrame(PetForm form, std::optional<std::int64_t> walkingPixel) const;
    // The number of columns at which the box fits, at least 1.
    std::int64_t span(PetForm form) const;

    // A point in the pet's box (from its top-left corner) as the card's coordinates at scale 1: one strip
    // pixel is two card points, and the card's sprite starts 6 points in from its corner.
    QPointF cardPoint(QPointF at, PetForm form) const;

    bool operator==(const RoadStripLayout&) const = default;
};

}  // namespace roam::app
