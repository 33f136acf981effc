#pragma once

// The two widgets drawn from one entry each, in points, over the pixel font: the journey widget (its pet,
// the mail badge, name, status, the trip's ten cells and today's line) and the postcard widget (a framed
// pixel print with its caption, or an empty frame holding the pet). Pictures are scaled with nearest
// neighbour only, so their pixels stay hard at every size.
//
//     const JourneyWidgetView view{.entry = entry, .dark = systemDark, .language = "en"};
//     QPainter painter(&image);
//     view.paint(painter);

#include <string>

#include <QImage>
#include <QPainter>
#include <QSize>

#include "PikkapakWidget/Timelines.hpp"
#include "RoamCore/Support/Calendar.hpp"

namespace roam::widget {

enum class WidgetSize { small, medium };

// The widget's size in points and the inset of its content from every edge.
QSize pointSize(WidgetSize size);
inline constexpr int contentMargin = 16;

struct JourneyWidgetView {
    JourneyEntry entry;
    bool dark = false;            // the desktop's appearance, followed only without the application's
    std::string language = "en";  // of the program's own words: the empty state
    Calendar calendar = Calendar::current();

    void paint(QPainter& painter) const;  // over pointSize(small)
    std::string url() const;              // the post office, with or without a record
};

struct PostcardWidgetView {
    PostcardEntry entry;
    bool systemDark = false;  // followed only when the entry has no appearance of the application's
    WidgetSize size = WidgetSize::small;
    std::string language = "en";

    bool dark() const;
    void paint(QPainter& painter) const;
    std::string url() const;  // the postcard's letter, else the post office
    // The empty frame's name for assistive tools; the print's is the candidate's title.
    std::string accessibleName() const;
};

// The view drawn into an image of its size at `scale` device pixels a point.
template <class View>
QImage render(const View& view, QSize points, int scale) {
    QImage image(points * scale, QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(scale);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    view.paint(painter);
    painter.end();
    return image;
}

}  // namespace roam::widget
