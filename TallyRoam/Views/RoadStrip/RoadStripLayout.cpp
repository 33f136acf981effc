#include "TallyRoam/Views/RoadStrip/RoadStripLayout.hpp"

#include <algorithm>
#include <cmath>

#include "TallyRoam/Views/Panels/FloatingLayout.hpp"

namespace roam::app {

namespace {

bool small(PetForm form) {
    return form == PetForm::hatchling;
}

// The box's width in strip pixels: the card's sprite window (32 or 40 card points) halved.
double boxColumns(PetForm form) {
    return small(form) ? 16 : 20;
}

// The box's height in strip pixels: the card's sprite rows, its height at scale 1 less the 6-point
// margins, halved, less the ground row (17 for a hatchling, 21 for the others).
double boxRows(PetForm form) {
    const double cardHeight = FloatingLayout::normalSize(form, FloatingScale::standard).height();
    return (cardHeight - 12) / 2 - 1;
}

double finiteOrZero(double value) {
    return std::isfinite(value) ? value : 0;
}

}  // namespace

double RoadStripLayout::stripHeight(RoadStripHeight height) {
    return rows * pixelOf(height);
}

double RoadStripLayout::pixelOf(RoadStripHeight height) {
    switch (height) {
        case RoadStripHeight::low:
            return 2;
        case RoadStripHeight::medium:
            return 3;
        case RoadStripHeight::high:
            return 4;
    }
    return 2;
}

QRectF RoadStripLayout::frame(const QRectF& visible, RoadStripPosition position, RoadStripWidth width,
                              RoadStripHeight height) {
    const double left = finiteOrZero(visible.x());
    const double top = finiteOrZero(visible.y());
    const double available = std::max(0.0, finiteOrZero(visible.width()));
    const double tall = std::max(0.0, finiteOrZero(visible.height()));
    const double w = width == RoadStripWidth::half ? std::floor(available * 0.5) : available;
    const double h = stripHeight(height);
    const double x = left + available / 2 - w / 2;
    const double y = position == RoadStripPosition::bottom ? top + tall - h : top;
    return {x, y, w, h};
}

std::int64_t RoadStripLayout::span(PetForm form) const {
    const double p = pixel > 0 ? pixel : 1;
    const double boxWidth = boxColumns(form) * p;
    const double columns = std::trunc(finiteOrZero((size.width() - boxWidth) / p));
    // A band of absurd width still counts in a range the column arithmetic can hold.
    return std::max<std::int64_t>(1, static_cast<std::int64_t>(std::clamp(columns, -1.0, 1e9)) + 1);
}

QRectF RoadStripLayout::petFrame(PetForm form, std::optional<std::int64_t> walkingPixel) const {
    const double p = pixel > 0 ? pixel : 1;
    const std::int64_t n = span(form);
    const std::int64_t column = walkingPixel ? ((*walkingPixel % n) + n) % n : n / 3;
    const double boxHeight = boxRows(form) * p;
    return {static_cast<double>(column) * p, size.height() - boxHeight - p, boxColumns(form) * p, boxHeight};
}

QPointF RoadStripLayout::cardPoint(QPointF at, PetForm) const {
    const double p = pixel > 0 ? pixel : 1;
    return {2 * at.x() / p + 6, 2 * at.y() / p + 6};
}

}  // namespace roam::app
