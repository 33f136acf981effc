#pragma once

// The card style of the main window's tabs: surfaceRaised filling the bounds inside a 2-point pixel
// border in `border`. `CardFrame` is a plain widget drawn so; views that draw more call paintCard.
//
//     auto* card = new CardFrame;
//     new QVBoxLayout(card);

#include "TallyRoam/Model/Appearance.hpp"

#include <QPainter>
#include <QWidget>

namespace roam::app {

void paintCard(QPainter& painter, const QRect& bounds, const AppTheme& theme);

class CardFrame final : public QWidget {
  public:
    using QWidget::QWidget;

  protected:
    void paintEvent(QPaintEvent* event) override;
};

}  // namespace roam::app
