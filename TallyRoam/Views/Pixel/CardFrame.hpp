#pragma once

// The card style of the main window's tabs: surfaceRaised filling the bounds inside a 2-point pixel
// border in `border`. `CardFrame` is a plain widget drawn so; views that draw more call paintCard.
// A look may lighten the fill and frame it in another colour, as the dashboard's cards do.
//
//     auto* card = new CardFrame;
//     new QVBoxLayout(card);
//     auto* tinted = new CardFrame({.fillOpacity = 0.45, .edge = ThemeToken::surfaceRaised});

#include "RoamCore/Records/World/ThemeDefinition.hpp"
#include "TallyRoam/Model/Appearance.hpp"

#include <QPainter>
#include <QWidget>

namespace roam::app {

struct CardLook {
    double fillOpacity = 1;  // of surfaceRaised, from 0 to 1
    ThemeToken edge = ThemeToken::border;
};

void paintCard(QPainter& painter, const QRect& bounds, const AppTheme& theme, CardLook look = {});

class CardFrame final : public QWidget {
  public:
    explicit CardFrame(QWidget* parent = nullptr) : QWidget(parent) {}
    explicit CardFrame(CardLook look, QWidget* parent = nullptr) : QWidget(parent), look_(look) {}

  protected:
    void paintEvent(QPaintEvent* event) override;

  private:
    CardLook look_;
};

}  // namespace roam::app
