#pragma once

// The home tab's week: its seven days with their stamps, the way to the next box and the button that
// opens the boxes that wait.

#include <string>
#include <vector>

#include "RoamCore/Records/World/ThemeDefinition.hpp"
#include "TallyRoam/Model/AppModel.hpp"
#include "TallyRoam/Views/Pixel/HomeCard.hpp"

#include <QPointer>
#include <QWidget>

class QHBoxLayout;

namespace roam::app {

class PixelLabel;

// One day of the week strip: its short name over its mark.
class DayCell final : public QWidget {
  public:
    explicit DayCell(QWidget* parent = nullptr);
    // `narrow` stands in for the label when the cell is too small for it.
    void show(std::string label, std::string narrow, std::string mark, ThemeToken token);
    const std::string& mark() const { return mark_; }
    QSize sizeHint() const override;

  protected:
    void paintEvent(QPaintEvent* event) override;

  private:
    std::string label_;
    std::string narrow_;
    std::string mark_;
    ThemeToken token_ = ThemeToken::textMuted;
};

class WeekCard final : public HomeCard {
  public:
    explicit WeekCard(AppModel* model, QWidget* parent = nullptr);
    // Follows the model's pet record and clock.
    void refresh();
    HomeButton* openBoxes() const { return openBoxes_; }
    // The seven marks, Monday first: "●" for a stamped day, "·" for the others.
    std::vector<std::string> marks() const;

  protected:
    void changeEvent(QEvent* event) override;
    void showEvent(QShowEvent* event) override;

  private:
    QPointer<AppModel> model_;
    PixelLabel* progress_ = nullptr;
    QHBoxLayout* days_ = nullptr;
    std::vector<class DayCell*> cells_;
    HomeButton* openBoxes_ = nullptr;
};

}  // namespace roam::app
