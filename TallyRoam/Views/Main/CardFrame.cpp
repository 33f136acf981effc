/*
 * Fills the card's bounds first and draws the border over that fill, so the edge stays visible;
 * the widget reads its theme at each paint, so a repaint is enough to restyle it.
 */
#include "TallyRoam/Views/Main/CardFrame.hpp"

#include "TallyRoam/Views/Pixel/PixelBorder.hpp"
#include "TallyRoam/Views/Pixel/ThemeColors.hpp"
#include "TallyRoam/Views/Pixel/ViewEnvironment.hpp"

namespace roam::app {

void paintCard(QPainter& painter, const QRect& bounds, const AppTheme& theme) {
    painter.fillRect(bounds, ThemeColors::color(theme, ThemeToken::surfaceRaised));
    PixelBorder::paint(painter, bounds, theme, ThemeColors::color(theme, ThemeToken::border), 2);
}

void CardFrame::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    paintCard(painter, rect(), environmentOf(this).theme);
}

}  // namespace roam::app
