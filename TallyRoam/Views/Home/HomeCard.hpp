#pragma once

// The frames and buttons of the home surfaces: `HomeCard`, a padded panel on the raised surface with
// a two-pixel border that stacks what it is given; `HomeButton`, a text button in theme colours; and
// `WeekCard`, the week's seven days with their stamps, the way to the next box and the button that
// opens the boxes that wait.
//
//     auto* card = new HomeCard;
//     card->add(new PixelLabel(PixelLabel::key("home.now"), {.token = ThemeToken::textMuted}));

#include <optional>
#include <string>
#include <vector>

#include "RoamCore/Records/World/ThemeDefinition.hpp"
#include "TallyRoam/Model/AppModel.hpp"

#include <QAbstractButton>
#include <QPointer>
#include <QWidget>

class QVBoxLayout;
class QHBoxLayout;

namespace roam::app {

class PixelLabel;

class HomeCard : public QWidget {
  public:
    explicit HomeCard(QWidget* parent = nullptr);
    void add(QWidget* child);
    QVBoxLayout* column() const { return column_; }

  protected:
    void paintEvent(QPaintEvent* event) override;

  private:
    QVBoxLayout* column_;
};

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

class HomeButton final : public QAbstractButton {
  public:
    struct Style {
        ThemeToken text = ThemeToken::text;
        std::optional<ThemeToken> fill = std::nullopt;
        std::optional<ThemeToken> border = std::nullopt;  // two pixels wide
        int padding = 0;
        bool stretches = false;  // takes the full width, the text centred
    };
    explicit HomeButton(Style style, QWidget* parent = nullptr);
    void setStyle(Style style);
    void setLabel(const std::string& text);
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;

  protected:
    void paintEvent(QPaintEvent* event) override;

  private:
    QRect textRect(const QRect& bounds) const;
    Style style_;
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
