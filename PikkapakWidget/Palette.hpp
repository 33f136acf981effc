#pragma once

// The widgets' few warm pixel-art colours, a column for each appearance; the postcard widget uses the
// journey widget's palette.
//
//     const Palette palette(dark);
//     painter.fillRect(area, palette.background);

#include <QColor>

namespace roam::widget {

struct Palette {
    QColor background;  // the widget's own background
    QColor text;        // every foreground, frame borders
    QColor muted;       // secondary lines, the empty frame's inner border
    QColor off;         // unlit progress cells, behind pictures

    // Lit progress cells and the mail badge, the same in both appearances.
    static const QColor& mileage();
    static const QColor& mail();
    // The mail badge's text, on `mail` in both appearances.
    static const QColor& mailText();

    explicit Palette(bool dark);
};

}  // namespace roam::widget
