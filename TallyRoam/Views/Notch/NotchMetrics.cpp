/*
 * Works out where the notch shape sits at the top of a screen and how large it is, collapsed and
 * expanded. `screenArea` feeds `measure`, which fills in defaults from the screen alone; `fitting`
 * then returns a copy with chip widths that suit the model's journey and unread mail. The size and
 * frame methods only read those fields, so their results are as current as the last fitting.
 */
#include <algorithm>
#include <cmath>

#include "TallyRoam/Localization/L10n.hpp"
#include "TallyRoam/Model/AppModel.hpp"
#include "TallyRoam/Views/Notch/NotchCollapsedViews.hpp"
#include "TallyRoam/Views/Panels/NotchDisplay.hpp"
#include "TallyRoam/Views/Panels/VehicleIcon.hpp"

// After the core: Qt's keyword macros would otherwise rewrite the core's own names.
#include "TallyRoam/Views/Notch/NotchMetrics.hpp"

namespace roam::app {

QRectF NotchMetrics::screenArea(const QRectF& geometry, const QRectF& available) {
    // Only the top edge respects a reserved panel; the bottom runs to the screen's edge. With
    // geometry 0 to 900 and available space from 25 to 850, the area is 25 to 900.
    const double top = std::clamp(available.top(), geometry.top(), geometry.bottom());
    return QRectF(available.left(), top, available.width(), geometry.bottom() - top);
}

NotchMetrics NotchMetrics::measure(const QRectF& area, const QRectF& geometry) {
    NotchMetrics metrics;
    const double panel = area.top() - geometry.top();
    // No panel at the top gives a difference of zero, and the bar would have no height without
    // this fallback.
    metrics.menuBarHeight = panel > 0 ? panel : statusBarThickness;
    metrics.notchSize = fallbackNotchSize;
    metrics.notchCenterOffsetX = 0;
    metrics.leftChipWidth = measuredLeftChipWidth;
    metrics.rightChipWidth = 0;
    metrics.expandedHeight =
        std::max(metrics.menuBarHeight, metrics.notchSize.height()) + expandedExtraHeight;
    return metrics;
}

NotchMetrics NotchMetrics::fitting(const AppModel& model) const {
    NotchMetrics fitted = *this;
    const std::optional<JourneyState>& journey = model.state();
    // Set before the early return, so unread mail widens the shape even without a journey; the
    // left chip then keeps its earlier width.
    fitted.rightChipWidth = model.digest().unreadCount >= 1 ? mailChipWidth : 0;
    if (!journey || !model.catalog())
        return fitted;
    const L10n l10n(model.language());
    const NotchDisplay display =
        NotchDisplay::make(*journey, model.care(), model.now(), *model.catalog(), l10n);
    std::optional<std::string> destination;
    if (display.pending)
        destination = l10n("compact.destination", display.pending->destination);
    const double progress = NotchCollapsedProgress::width(destination);
    double vehicle = 0;
    // A missing icon adds neither its width nor the gap before it.
    if (display.vehicleID)
        if (const QImage icon = VehicleIcon::image(*display.vehicleID, *model.catalog()); !icon.isNull())
            vehicle = chipContentGap + icon.width();
    fitted.leftChipWidth = 16 + chipContentGap + progress +
                           (display.nearDestination ? chipContentGap + 10 : 0) + vehicle + 2 * chipPadding;
    return fitted;
}

double NotchMetrics::chipHeight() const {
    return std::min(menuBarHeight, maximumChipHeight);
}

double NotchMetrics::expandedWidth() const {
    return std::max(minimumExpandedWidth, notchSize.width() + expandedWidthOverNotch);
}

QSizeF NotchMetrics::collapsedSize() const {
    double width = leftChipWidth + chipGap + notchSize.width();
    if (rightChipWidth > 0)
        width += chipGap + rightChipWidth;
    // A chip centred in the menu bar ends at this half sum: bar 30 and chip 24 give 3 + 24 = 27.
    return {width, std::max(notchSize.height(), (menuBarHeight + chipHeight()) / 2)};
}

// Whole points throughout: pixel art between two screen pixels would smear.
QRectF NotchMetrics::notchRect(const QRectF& area) const {
    return {std::floor(area.center().x() + notchCenterOffsetX - notchSize.width() / 2), area.top(),
            notchSize.width(), notchSize.height()};
}

QRectF NotchMetrics::frame(const QRectF& area, bool expanded) const {
    const QRectF notch = notchRect(area);
    if (expanded) {
        const double width = expandedWidth();
        return {std::floor(notch.center().x() - width / 2), area.top(), width, expandedHeight};
    }
    // Measured back from the notch, not centred, since unequal chips would otherwise push the
    // notch sideways.
    return {QPointF(notch.left() - leftChipWidth - chipGap, area.top()), collapsedSize()};
}

QRectF NotchMetrics::animationFrame(const QRectF& area) const {
    // Holds both shapes, as a wide chip may reach past the expanded panel on one side.
    return frame(area, true).united(frame(area, false));
}

}  // namespace roam::app
