#pragma once

// The frames and buttons of the home surfaces, which the profile, the moments and the stray letter
// share: `HomeCard`, a padded panel on the raised surface with a two-pixel border that stacks what it
// is given; `HomeButton`, a text button in theme colours.
//
//     auto* card = new HomeCard;
//     card->add(new PixelLabel(PixelLabel::key("home.now"), {.token = ThemeToken::textMuted}));

#include <optional>
#include <string>

#include "RoamCore/Records/World/ThemeDefinition.hpp"

#include <QAbstractButton>
#include <QWidget>

class QVBoxLayout;

namespace roam::app {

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

class HomeButton final : public QAbstractButton {
  public:
    struct Style {
        ThemeToken text = ThemeToken::text;
        std::optional<ThemeToken> fill = std::nullopt;
        std::optional<ThemeToken> border = std::nullopt;  // two pixels wide
        int padding = 0;
        std::optional<int> paddingAcross = std::nullopt;  // left and right, where they differ from padding
        bool stretches = false;                           // takes the full width, the text centred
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
    int across() const { return style_.paddingAcross.value_or(style_.padding); }
    QRect textRect(const QRect& bounds) const;
    Style style_;
};

}  // namespace roam::app
