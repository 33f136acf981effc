/*
 * Paints a card's fill and border in one shared function, which CardFrame calls with its own
 * bounds, theme and look.
 */
#include "TallyRoam/Views/Pixel/CardFrame.hpp"

#include "TallyRoam/Views/Pixel/PixelBorder.hpp"
#include "TallyRoam/Views/Pixel/ThemeColors.hpp"
#include "TallyRoam/Views/Pixel/ViewEnvironment.hpp"

namespace roam::app {

void paintCard(QPainter& painter, const QRect& bounds, const AppTheme& theme, CardLook look) {
    QColor fill = ThemeColors::color(theme, ThemeToken::surfaceRaised);
    // The opacity touches the fill alone; the border is painted afterwards in its own colour.
    fill.setAlphaF(static_cast<float>(look.fillOpacity));
    painter.fillRect(bounds, fill);
    PixelBorder::paint(painter, bounds, theme, ThemeColors::color(theme, look.edge), 2);
}

void CardFrame::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    paintCard(painter, rect(), environmentOf(this).theme, look_);
}

}  // namespace roam::app
