/*
 * Draws a square border as filled bands and offers a frame widget that wraps one content widget in
 * it. The frame's layout margins equal the border's width, so the bands land in space the content
 * leaves free. The frame keeps its colour as given and resolves it at each paint, so a frame
 * without one follows the theme.
 */
#include "TallyRoam/Views/Pixel/PixelBorder.hpp"

#include <algorithm>

#include "TallyRoam/Views/Pixel/ThemeColors.hpp"
#include "TallyRoam/Views/Pixel/ViewEnvironment.hpp"

#include <QVBoxLayout>

namespace roam::app {

void PixelBorder::paint(QPainter& painter, const QRect& bounds, const AppTheme& theme,
                        std::optional<QColor> colour, int width) {
    if (width <= 0 || bounds.isEmpty())
        return;
    const QColor stroke = colour.value_or(ThemeColors::color(theme, ThemeToken::paperBorder));
    // Four filled bands that never overlap, so a translucent border is one even colour all round.
    const int across = std::min(width, (bounds.width() + 1) / 2);
    const int down = std::min(width, (bounds.height() + 1) / 2);
    // Rows left for the side bands: bounds 10 high with a width of 2 leave 6, starting at row 2.
    const int middle = bounds.height() - 2 * down;
    painter.fillRect(QRect(bounds.left(), bounds.top(), bounds.width(), down), stroke);
    // QRect::bottom() is the last row inside the rectangle, hence the + 1.
    painter.fillRect(QRect(bounds.left(), bounds.bottom() - down + 1, bounds.width(), down), stroke);
    if (middle > 0) {
        painter.fillRect(QRect(bounds.left(), bounds.top() + down, across, middle), stroke);
        painter.fillRect(QRect(bounds.right() - across + 1, bounds.top() + down, across, middle), stroke);
    }
}

PixelBorderFrame::PixelBorderFrame(QWidget* content, int width, std::optional<QColor> colour, QWidget* parent)
    : QWidget(parent), width_(width), colour_(colour) {
    auto* layout = new QVBoxLayout(this);
    const int inset = std::max(0, width);
    layout->setContentsMargins(inset, inset, inset, inset);
    layout->setSpacing(0);
    if (content != nullptr)
        layout->addWidget(content);
}

void PixelBorderFrame::setColour(std::optional<QColor> colour) {
    colour_ = colour;
    update();
}

void PixelBorderFrame::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    PixelBorder::paint(painter, rect(), environmentOf(this).theme, colour_, width_);
}

}  // namespace roam::app
