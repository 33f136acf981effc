#pragma once

// A button on the letter's paper whose label is a column of wrapping texts: it grows as tall as its
// words need at the page's width instead of cutting them. Padded, framed by a pixel border, focusable
// from the keyboard (Space presses it), half opacity while disabled.
//
//     auto* option = new PaperButton({{text, bodyStyle}, {habit, pixelStyle}}, {.border = token});

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "TallyRoam/Views/Paper/PaperText.hpp"

#include <QAbstractButton>

namespace roam::app {

class PaperButton final : public QAbstractButton {
    Q_OBJECT

  public:
    struct Line {
        std::string text;
        PaperText::Style style;
    };
    struct Frame {
        int padding = 10;
        int lineGap = 6;
        int borderWidth = 2;
        std::optional<ThemeToken> border = {};  // none: paperBorder; with no border width, no frame
    };

    PaperButton(std::vector<Line> lines, Frame frame, QWidget* parent = nullptr);

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

  protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

  private:
    int place(int width, bool apply) const;

    std::vector<PaperText*> lines_;
    Frame frame_;
};

}  // namespace roam::app
