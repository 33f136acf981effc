#pragma once

// The square, hard-edged border of cards, chips and tiles: it covers the outermost `width` pixels of
// the bounds it is given and never changes the view's size.
//
//     PixelBorder::paint(painter, rect(), theme, std::nullopt, 2);   // in paperBorder

#include <optional>

#include "TallyRoam/Model/Appearance.hpp"

#include <QColor>
#include <QPainter>
#include <QRect>
#include <QWidget>

namespace roam::app {

namespace PixelBorder {

// `colour` absent means the theme colour paperBorder. A width of zero or less draws nothing.
void paint(QPainter& painter, const QRect& bounds, const AppTheme& theme, std::optional<QColor> colour,
           int width);

}  // namespace PixelBorder

// A frame that shows one content widget inset by the border's width, with the border drawn inside
// its own bounds; for wrapping a view that does not draw a border of its own.
class PixelBorderFrame final : public QWidget {
  public:
    PixelBorderFrame(QWidget* content, int width, std::optional<QColor> colour = std::nullopt,
                     QWidget* parent = nullptr);
    void setColour(std::optional<QColor> colour);

  protected:
    void paintEvent(QPaintEvent* event) override;

  private:
    int width_;
    std::optional<QColor> colour_;
};

}  // namespace roam::app
