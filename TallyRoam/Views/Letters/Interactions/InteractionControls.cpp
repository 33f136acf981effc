/*
 * Provides the heading, the button, the picture row and the pointer filter that the interactive
 * scenes share. Both widgets derive their height from the width they get: the row asks its button
 * for a hint and a height, and the button asks its label, so a title that wraps makes the whole
 * row taller. Measuring must therefore agree with placing, which the row ensures by doing both in
 * `place`.
 */
#include "TallyRoam/Views/Letters/Interactions/InteractionControls.hpp"

#include <algorithm>

#include "TallyRoam/Views/Paper/PaperColumn.hpp"
#include "TallyRoam/Views/Paper/PaperText.hpp"
#include "TallyRoam/Views/Pixel/PixelBorder.hpp"
#include "TallyRoam/Views/Pixel/PixelFont.hpp"
#include "TallyRoam/Views/Pixel/ThemeColors.hpp"
#include "TallyRoam/Views/Pixel/ViewEnvironment.hpp"

#include <QEvent>
#include <QFontMetrics>
#include <QMouseEvent>
#include <QPainter>

namespace roam::app {

namespace InteractionHeading {

void add(PaperColumn* column, const std::string& text) {
    column->add(new PaperRule, gap);
    column->add(new PaperText(text, {.font = PixelFont::font(12), .colour = ThemeToken::paperMuted}), gap);
}

}  // namespace InteractionHeading

namespace {

// The padding lies inside the border: 10 + 2 = 12 pixels at the left and right, 6 + 2 = 8 above
// and below.
constexpr int insetX = InteractionButton::paddingX + InteractionButton::borderWidth;
constexpr int insetY = InteractionButton::paddingY + InteractionButton::borderWidth;

}  // namespace

InteractionButton::InteractionButton(const std::string& title, std::function<void()> action, QWidget* parent)
    : QAbstractButton(parent),
      label_(new PaperText(title, {.font = PixelFont::font(12), .colour = ThemeToken::paperText}, this)) {
    // The label covers the middle of the button and would otherwise receive the presses meant for
    // it.
    label_->setAttribute(Qt::WA_TransparentForMouseEvents);
    // paintEvent doesn't draw this text, the label does. It is kept for the width in sizeHint and
    // for the accessible name.
    setText(QString::fromStdString(title));
    setAccessibleName(text());
    setFocusPolicy(Qt::StrongFocus);
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
    // `action` must hold a function: calling an empty std::function throws.
    connect(this, &QAbstractButton::clicked, this, [action = std::move(action)] { action(); });
}

QSize InteractionButton::sizeHint() const {
    const QFontMetrics metrics(label_->style().font);
    // Measured as PixelFont draws the title, with one pixel to spare: a title 60 wide gives 60 +
    // 24 + 1 = 85, and the label then gets 85 - 24 = 61.
    const int width = metrics.horizontalAdvance(PixelFont::drawnText(text())) + 2 * insetX + 1;
    return {width, heightForWidth(width)};
}

int InteractionButton::heightForWidth(int width) const {
    // A width below the two insets still leaves the label one pixel: 20 - 24 becomes 1, not -4.
    return label_->heightForWidth(std::max(1, width - 2 * insetX)) + 2 * insetY;
}

void InteractionButton::resizeEvent(QResizeEvent*) {
    const int inner = std::max(1, width() - 2 * insetX);
    label_->setGeometry(insetX, insetY, inner, label_->heightForWidth(inner));
}

void InteractionButton::paintEvent(QPaintEvent*) {
    const AppTheme& theme = environmentOf(this).theme;
    QPainter painter(this);
    painter.setOpacity(isEnabled() ? 1.0 : 0.5);
    // Filled before the border is painted, so the frame stays visible while the button is down.
    if (isDown())
        painter.fillRect(rect(), ThemeColors::color(theme, ThemeToken::paperRule));
    PixelBorder::paint(painter, rect(), theme, ThemeColors::color(theme, ThemeToken::paperCompanionText),
                       borderWidth);
    if (hasFocus()) {
        // The keyboard's place: a dotted inner frame that the pointer never draws.
        painter.setPen(QPen(ThemeColors::color(theme, ThemeToken::paperText), 1, Qt::DotLine));
        // Clears the border by two pixels. The further -1 is there because drawRect with a 1-pixel
        // pen covers one pixel more than the rectangle's width: at 100 wide the frame runs from 4
        // to 95, leaving 4 free on both sides.
        const int inset = borderWidth + 2;
        painter.drawRect(rect().adjusted(inset, inset, -inset - 1, -inset - 1));
    }
}

// Reparents whichever widgets are given. At least one is required, since `place` turns to the
// button as soon as there is no picture.
InteractionRow::InteractionRow(QWidget* picture, QWidget* button, QWidget* parent)
    : QWidget(parent), picture_(picture), button_(button) {
    if (picture_ != nullptr)
        picture_->setParent(this);
    if (button_ != nullptr)
        button_->setParent(this);
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
}

// True as well when one of the two is missing, as there is nothing to stack. A picture of 120 and
// a button of 85 need 120 + 12 + 85 = 217: at 217 they share a line, at 216 they don't.
bool InteractionRow::sideBySide(int width) const {
    return button_ == nullptr || picture_ == nullptr ||
           picture_->sizeHint().width() + spacing + button_->sizeHint().width() <= width;
}

// Returns the height needed at `width` and moves the widgets only when `apply` is set, so
// heightForWidth can call it without side effects.
int InteractionRow::place(int width, bool apply) const {
    const QSize picture = picture_ != nullptr ? picture_->sizeHint() : QSize(0, 0);
    if (picture_ == nullptr) {
        const int buttonWidth = std::min(button_->sizeHint().width(), width);
        const int buttonHeight = button_->heightForWidth(buttonWidth);
        if (apply)
            button_->setGeometry(0, 0, buttonWidth, buttonHeight);
        return buttonHeight;
    }
    if (button_ == nullptr) {
        if (apply)
            picture_->setGeometry(QRect(QPoint(0, 0), picture));
        return picture.height();
    }
    if (sideBySide(width)) {
        const int buttonWidth = button_->sizeHint().width();
        const int buttonHeight = button_->heightForWidth(buttonWidth);
        const int height = std::max(picture.height(), buttonHeight);
        if (apply) {
            // Both are set down on the row's bottom edge: beside a picture 80 high, a button 30
            // high starts at 50. If the button is the taller one, the picture moves down instead.
            picture_->setGeometry(0, height - picture.height(), picture.width(), picture.height());
            button_->setGeometry(picture.width() + spacing, height - buttonHeight, buttonWidth, buttonHeight);
        }
        return height;
    }
    // Stacked, the button may shrink to the row and wrap its title, while the picture keeps its
    // fixed size.
    const int buttonWidth = std::min(button_->sizeHint().width(), width);
    const int buttonHeight = button_->heightForWidth(buttonWidth);
    if (apply) {
        picture_->setGeometry(QRect(QPoint(0, 0), picture));
        button_->setGeometry(0, picture.height() + spacing, buttonWidth, buttonHeight);
    }
    return picture.height() + spacing + buttonHeight;
}

QSize InteractionRow::sizeHint() const {
    // Exactly the width at which sideBySide turns true, so a row that gets its hint doesn't stack.
    const int width = (picture_ != nullptr ? picture_->sizeHint().width() : 0) +
                      (picture_ != nullptr && button_ != nullptr ? spacing : 0) +
                      (button_ != nullptr ? button_->sizeHint().width() : 0);
    return {width, heightForWidth(width)};
}

int InteractionRow::heightForWidth(int width) const {
    return place(width, false);
}

void InteractionRow::resizeEvent(QResizeEvent*) {
    place(width(), true);
}

// The position is in the coordinates of the widget that received the event. The second press of a
// double click comes as another event type and gives none.
std::optional<QPointF> pointerStroke(const QEvent* event) {
    const bool press = event->type() == QEvent::MouseButtonPress;
    if (!press && event->type() != QEvent::MouseMove)
        return std::nullopt;
    const auto* mouse = static_cast<const QMouseEvent*>(event);
    // A press is judged by the button that caused it, a move by the buttons held, because Qt
    // reports no causing button for moves. A right press while the left is held therefore gives
    // none, and so does hovering with no button down.
    if (press ? mouse->button() != Qt::LeftButton : (mouse->buttons() & Qt::LeftButton) == 0)
        return std::nullopt;
    return mouse->position();
}

}  // namespace roam::app
