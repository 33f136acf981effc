/*
 * Stacks child texts inside a button and paints the pressed state, border and focus mark behind
 * them. One walk, place(), serves both measuring and positioning, so the height given for a width
 * is the one the lines fill. Mouse events pass through the texts to the button, whose base class
 * turns them into clicks.
 */
#include "TallyRoam/Views/Paper/PaperButton.hpp"

#include <algorithm>

#include "TallyRoam/Views/Pixel/PixelBorder.hpp"
#include "TallyRoam/Views/Pixel/ThemeColors.hpp"
#include "TallyRoam/Views/Pixel/ViewEnvironment.hpp"

#include <QPainter>

namespace roam::app {

PaperButton::PaperButton(std::vector<Line> lines, Frame frame, QWidget* parent)
    : QAbstractButton(parent), frame_(frame) {
    QStringList spoken;
    for (Line& line : lines) {
        auto* text = new PaperText(line.text, std::move(line.style), this);
        // The button takes the clicks; its lines only show.
        text->setAttribute(Qt::WA_TransparentForMouseEvents);
        lines_.push_back(text);
        // Only the style was moved out above, so the text can still be read. Empty lines are left
        // out of the spoken name, which would otherwise hold stray commas.
        if (!line.text.empty())
            spoken.push_back(QString::fromStdString(line.text));
    }
    setAccessibleName(spoken.join(QStringLiteral(", ")));
    setFocusPolicy(Qt::StrongFocus);
    QSizePolicy policy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
}

int PaperButton::place(int width, bool apply) const {
    const int inset = frame_.borderWidth + frame_.padding;
    const int inner = std::max(1, width - 2 * inset);
    int y = inset;
    bool first = true;
    for (PaperText* line : lines_) {
        if (!first)
            y += frame_.lineGap;
        first = false;
        const int height = line->heightForWidth(inner);
        if (apply)
            line->setGeometry(inset, y, inner, height);
        y += height;
    }
    return y + inset;
}

int PaperButton::heightForWidth(int width) const {
    return place(width, false);
}

QSize PaperButton::sizeHint() const {
    // A narrow width would wrap the words into a tall column, so the hint is measured at 200 or
    // more.
    const int width = std::max(this->width(), 200);
    return {width, heightForWidth(width)};
}

QSize PaperButton::minimumSizeHint() const {
    // No least width, so the page may narrow the button freely; the height follows the present
    // width.
    return {0, heightForWidth(std::max(width(), 1))};
}

void PaperButton::resizeEvent(QResizeEvent*) {
    place(width(), true);
}

void PaperButton::paintEvent(QPaintEvent*) {
    const AppTheme& theme = environmentOf(this).theme;
    QPainter painter(this);
    painter.setOpacity(isEnabled() ? 1.0 : 0.5);
    if (isDown())
        painter.fillRect(rect(), ThemeColors::color(theme, ThemeToken::paperRule));
    if (frame_.borderWidth > 0) {
        const std::optional<QColor> colour =
            frame_.border ? std::optional(ThemeColors::color(theme, *frame_.border)) : std::nullopt;
        PixelBorder::paint(painter, rect(), theme, colour, frame_.borderWidth);
    }
    if (hasFocus()) {
        // The keyboard's place: a dotted inner frame that the pointer never draws.
        QPen pen(ThemeColors::color(theme, ThemeToken::paperText), 1, Qt::DotLine);
        painter.setPen(pen);
        const int inset = frame_.borderWidth + 2;
        // drawRect with a 1 point pen covers one pixel more than the rectangle's size, hence the
        // extra -1: with an inset of 4 in a width of 100, the outline runs from 4 to 95 and leaves
        // 4 on both sides.
        painter.drawRect(rect().adjusted(inset, inset, -inset - 1, -inset - 1));
    }
}

}  // namespace roam::app
