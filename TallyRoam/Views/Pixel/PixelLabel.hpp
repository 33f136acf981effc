#pragma once

// Text in the pixel font and a theme colour, always plain text (never rich text, so words from
// content or the hub cannot turn into markup). Given a localisation key it follows the window's
// language; given a text it shows it as it is. Wraps at word boundaries when asked, with a gap between
// the lines so that Chinese lines, whose glyphs fill their cells, do not touch.
//
//     auto* empty = new PixelLabel(PixelLabel::key("mail.empty"), {.wraps = true});
//     auto* city = new PixelLabel(PixelLabel::text(cityName), {.token = ThemeToken::textMuted});

#include <string>

#include "RoamCore/Records/World/ThemeDefinition.hpp"

#include <QWidget>

namespace roam::app {

class PixelLabel final : public QWidget {
  public:
    struct Content {
        std::string value;
        bool isKey = false;
        bool operator==(const Content&) const = default;
    };
    struct Style {
        ThemeToken token = ThemeToken::text;
        int points = 12;
        bool wraps = false;
        Qt::Alignment alignment = Qt::AlignLeft | Qt::AlignVCenter;
    };
    static Content key(std::string key) { return {std::move(key), true}; }
    static Content text(std::string text) { return {std::move(text), false}; }

    explicit PixelLabel(Content content, Style style, QWidget* parent = nullptr);
    explicit PixelLabel(Content content, QWidget* parent = nullptr);
    // The same content again changes nothing: no new layout, no paint.
    void setContent(Content content);
    // What is shown now, in the window's language.
    QString shownText() const;
    // The gap in pixels between wrapped lines at a size: even and whole, so no glyph row is split.
    static int leading(int points);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
    bool hasHeightForWidth() const override { return style_.wraps; }
    int heightForWidth(int width) const override;

  protected:
    void paintEvent(QPaintEvent* event) override;
    void changeEvent(QEvent* event) override;
    // A label made before it had a root was measured in the default language.
    void showEvent(QShowEvent* event) override;

  private:
    int flags() const;
    Content content_;
    Style style_;
};

}  // namespace roam::app
