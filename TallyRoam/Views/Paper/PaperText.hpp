#pragma once

// The pieces the letter page is made of: a wrapping plain text on paper, the paper's divider and the
// letter's photo. A text is never read as markup, never cut and never elided: it takes as many lines
// as the page's width needs, breaking Chinese between any two characters and English between words.
//
//     auto* body = new PaperText(page.voice, {.font = PaperText::bodyFont(), .lineSpacing = 4});

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "RoamCore/Records/World/ThemeDefinition.hpp"

#include <QFont>
#include <QImage>
#include <QTextLayout>
#include <QWidget>

namespace roam::app {

class PaperText final : public QWidget {
    Q_OBJECT

  public:
    struct Style {
        QFont font;
        ThemeToken colour = ThemeToken::paperText;
        Qt::Alignment alignment = Qt::AlignLeading;
        int lineSpacing = 0;  // pixels added under every line
        int paddingX = 0;
        int paddingY = 0;
        int borderWidth = 0;  // drawn in the text's colour
    };

    PaperText(const std::string& text, Style style, QWidget* parent = nullptr);

    // The letter's prose: the pixel font at its own 12 pixels, as every other text. The pixel font has
    // one weight: a `semibold` line is told apart by its colour, never by a smeared, made-up bold.
    static QFont bodyFont(bool semibold = false);

    QString text() const { return text_; }
    const Style& style() const { return style_; }
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

  protected:
    void paintEvent(QPaintEvent* event) override;
    void changeEvent(QEvent* event) override;

  private:
    // Lays the text out in `width` pixels, once for each new width, and returns the height; painting
    // draws the lines laid out for the widget's width.
    int layOut(int width) const;

    QString text_;
    Style style_;
    // The lines for the last width asked for: a layout asks the same question many times, and the
    // paint after it needs the same lines.
    mutable std::vector<std::unique_ptr<QTextLayout>> layouts_;
    mutable int laidOutFor_ = -1;
    mutable int laidOutHeight_ = 0;
    // The heights of the last few other widths asked for.
    static constexpr std::size_t keptHeights = 4;
    mutable std::vector<std::pair<int, int>> heights_;
};

// The full-width rule between the page's parts: 2 pixels of paperRule, or of the colour asked for.
class PaperRule final : public QWidget {
    Q_OBJECT

  public:
    explicit PaperRule(ThemeToken colour = ThemeToken::paperRule, QWidget* parent = nullptr);

  protected:
    void paintEvent(QPaintEvent* event) override;

  private:
    ThemeToken colour_;
};

// The letter's place photo: stretched without smoothing into a 2 : 1 box at most 480 wide, centred,
// in a 2-pixel border.
class PaperPhoto final : public QWidget {
    Q_OBJECT

  public:
    static constexpr int maximumWidth = 480;

    PaperPhoto(QImage image, QWidget* parent = nullptr);

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;
    QRect box() const;  // where the photo is drawn, border included

  protected:
    void paintEvent(QPaintEvent* event) override;

  private:
    QImage image_;
};

}  // namespace roam::app
