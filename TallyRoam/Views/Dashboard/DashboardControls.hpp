#pragma once

// The dashboard's small controls: `Chip`, a pixel toggle button; `ClearChip`, a bordered chip that
// removes one filter; `Card`, the titled frame of every dashboard card; and the plain label every
// dashboard text is drawn with. Each reports one body evaluation when it is built.
//
//     auto* card = new Card(env, l10n("dashboard.details"));
//     card->setAccessory(new Chip(env, l10n("dashboard.tools"), true, [&] { … }));
//     card->contentLayout()->addWidget(table);

#include <functional>
#include <string>

#include "RoamCore/Records/World/ThemeDefinition.hpp"
#include "TallyRoam/Views/Dashboard/DashboardStyle.hpp"
#include "TallyRoam/Views/Pixel/PixelLabel.hpp"

#include <QAbstractButton>
#include <QWidget>

class QHBoxLayout;
class QLayout;
class QVBoxLayout;

namespace roam::app {

// A plain text in a theme colour and the pixel font; wrapped texts grow downwards, others stay on one line.
PixelLabel* dashboardLabel(const std::string& text, ThemeToken color, bool wraps = false, int points = 12);

// Empties a layout that is rebuilt. Its widgets go at the next turn of the event loop, because the one
// whose click asked for the rebuild is still inside its own handler.
void clearLayout(QLayout* layout);

class Chip : public QAbstractButton {
    Q_OBJECT

  public:
    Chip(const DashboardEnvironment& env, const std::string& title, bool isOn, std::function<void()> action,
         QWidget* parent = nullptr);
    bool isOn() const { return isOn_; }
    QSize sizeHint() const override;

  protected:
    void paintEvent(QPaintEvent*) override;

  private:
    DashboardEnvironment env_;
    bool isOn_;
};

class ClearChip : public QAbstractButton {
    Q_OBJECT

  public:
    ClearChip(const DashboardEnvironment& env, const std::string& title, std::function<void()> action,
              QWidget* parent = nullptr);
    QSize sizeHint() const override;

  protected:
    void paintEvent(QPaintEvent*) override;

  private:
    DashboardEnvironment env_;
};

class Card : public QWidget {
    Q_OBJECT

  public:
    Card(const DashboardEnvironment& env, const std::string& title, QWidget* parent = nullptr);
    // Right of the title; the card takes ownership.
    void setAccessory(QWidget* accessory);
    QVBoxLayout* contentLayout() const { return content_; }

  protected:
    void paintEvent(QPaintEvent*) override;

  private:
    DashboardEnvironment env_;
    QHBoxLayout* header_ = nullptr;
    QVBoxLayout* content_ = nullptr;
};

}  // namespace roam::app
