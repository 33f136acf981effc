/*
 * Draws a small arrow whose shape is fixed and whose colour is chosen at each paint. The shape is
 * turned from text rows into an image once, and paintEvent tints a copy of it, so a theme change
 * needs only a repaint.
 */
#include "TallyRoam/Views/Pixel/UpdateBadgeIcon.hpp"

#include <array>
#include <string_view>

#include "RoamCore/Support/PixelBuffer.hpp"
#include "TallyRoam/Views/Pixel/PixelImage.hpp"
#include "TallyRoam/Views/Pixel/ThemeColors.hpp"
#include "TallyRoam/Views/Pixel/ViewEnvironment.hpp"

#include <QPainter>

namespace roam::app {

namespace {

constexpr std::array<std::string_view, 12> arrowRows{
    "............", ".....##.....", "....####....", "...######...", "..########..", ".##########.",
    "....####....", "....####....", "....####....", "....####....", "............", "............"};

QImage makeArrow() {
    PixelBuffer buffer = PixelBuffer::transparent(12, 12);
    for (std::size_t row = 0; row < arrowRows.size(); ++row)
        for (std::size_t column = 0; column < arrowRows[row].size(); ++column)
            if (arrowRows[row][column] == '#')
                buffer.pixels[row * 12 + column] = 0x000000;
    return PixelImage::make(buffer);
}

}  // namespace

UpdateBadgeIcon::UpdateBadgeIcon(bool critical, QWidget* parent) : QWidget(parent), critical_(critical) {
    setFixedSize(12, 12);
    setAccessibleName(QString());  // decorative: the update entry beside it says what it is
}

void UpdateBadgeIcon::setCritical(bool critical) {
    if (critical == critical_)
        return;
    critical_ = critical;
    update();
}

const QImage& UpdateBadgeIcon::image() {
    static const QImage arrow = makeArrow();
    return arrow;
}

void UpdateBadgeIcon::paintEvent(QPaintEvent*) {
    const AppTheme& theme = environmentOf(this).theme;
    // Drawn as a template: the arrow's visible pixels take the foreground colour.
    QImage tinted = image().copy();
    // Tints the copy, so the mask shared by all badges stays black.
    QPainter tint(&tinted);
    // SourceIn keeps the image's alpha and replaces its colour, so the fill over the whole
    // rectangle shows only inside the arrow.
    tint.setCompositionMode(QPainter::CompositionMode_SourceIn);
    tint.fillRect(tinted.rect(),
                  ThemeColors::color(theme, critical_ ? ThemeToken::quotaLowText : ThemeToken::updateFill));
    // Painting on the image must be finished before the image is drawn onto the widget.
    tint.end();
    QPainter painter(this);
    painter.drawImage(QRect(0, 0, 12, 12), tinted);
}

}  // namespace roam::app
