#pragma once

// The geometry of one screen's notch panel. This desktop has no notch, so every screen gets a
// notch-sized area (185 × 32) at the top centre of its work area: below the desktop's top panel where
// there is one (the panel's height stands where a menu bar's would), else at the screen's top. Left of
// the area sits a chip with the journey, right of it the mail chip while letters are unread; hovering
// opens the expanded panel below them. Lengths are in points; frames are in global screen coordinates
// with y growing downwards, so a frame's top is its least y.
//
//     const QRectF area = NotchMetrics::screenArea(screen->geometry(), screen->availableGeometry());
//     const NotchMetrics metrics = NotchMetrics::measure(area, screen->geometry()).fitting(model);
//     panel->setGeometry(metrics.frame(area, false).toRect());

#include <QRectF>
#include <QSizeF>

namespace roam::app {

class AppModel;

struct NotchMetrics {
    static constexpr QSizeF fallbackNotchSize{185, 32};
    static constexpr double chipGap = 6;
    static constexpr double chipPadding = 10;
    static constexpr double chipContentGap = 6;
    static constexpr double maximumChipHeight = 24;
    static constexpr double mailChipWidth = 32;
    // The menu bar's height where the desktop shows no top panel.
    static constexpr double statusBarThickness = 24;
    static constexpr double measuredLeftChipWidth = 82;
    static constexpr double expandedExtraHeight = 126;
    static constexpr double minimumExpandedWidth = 472;
    static constexpr double expandedWidthOverNotch = 256;

    QSizeF notchSize = fallbackNotchSize;
    double menuBarHeight = statusBarThickness;
    double leftChipWidth = measuredLeftChipWidth;
    double rightChipWidth = 0;  // 0: no mail chip
    double notchCenterOffsetX = 0;
    double expandedHeight = statusBarThickness + expandedExtraHeight;

    // What the notch hangs from on a screen: its work area's width and the screen's height below the
    // work area's top.
    static QRectF screenArea(const QRectF& geometry, const QRectF& available);
    // A screen's metrics before the chips are fitted: the top panel's height (the part of the screen
    // above `area`) as the menu bar, the fallback notch centred.
    static NotchMetrics measure(const QRectF& area, const QRectF& geometry);

    // The chip widths for the model's journey and unread letters; everything else kept.
    NotchMetrics fitting(const AppModel& model) const;

    double chipHeight() const;
    double expandedWidth() const;
    QSizeF collapsedSize() const;
    // The notch area on a screen area.
    QRectF notchRect(const QRectF& area) const;
    QRectF frame(const QRectF& area, bool expanded) const;
    // Holds both the collapsed and the expanded panel.
    QRectF animationFrame(const QRectF& area) const;

    bool operator==(const NotchMetrics&) const = default;
};

}  // namespace roam::app
