// The core's headers (through the model) first: they must come before Qt's keyword macros.
#include "TallyRoam/Views/Pixel/HomeCard.hpp"

#include "TallyRoam/Views/Pixel/PixelBorder.hpp"
#include "TallyRoam/Views/Pixel/PixelFont.hpp"
#include "TallyRoam/Views/Pixel/PixelLabel.hpp"
#include "TallyRoam/Views/Pixel/ThemeColors.hpp"
#include "TallyRoam/Views/Pixel/ViewEnvironment.hpp"

#include <QEvent>
#include <QFontMetrics>
#include <QPainter>
#include <QVBoxLayout>

namespace roam::app {

namespace {
// The card and the button's optional border share this width.
constexpr int borderWidth = 2;
}

HomeCard::HomeCard(QWidget* parent) : QWidget(parent), column_(new QVBoxLayout(this)) {
    column_->setContentsMargins(12, 12, 12, 12);
    column_->setSpacing(10);
}

void HomeCard::add(QWidget* child) {
    column_->addWidget(child);
}

void HomeCard::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    const AppTheme& theme = environmentOf(this).theme;
    painter.fillRect(rect(), ThemeColors::color(theme, ThemeToken::surfaceRaised));
    PixelBorder::paint(painter, rect(), theme, ThemeColors::color(theme, ThemeToken::border), borderWidth);
}

HomeButton::HomeButton(Style style, QWidget* parent) : QAbstractButton(parent), style_(style) {
    setCursor(Qt::PointingHandCursor);
    // Maximum stops a button at the width of its hint, while Preferred lets a stretching one grow
    // with its layout.
    QSizePolicy policy(style.stretches ? QSizePolicy::Preferred : QSizePolicy::Maximum, QSizePolicy::Fixed);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
}

void HomeButton::setStyle(Style style) {
    style_ = style;
    update();
}

void HomeButton::setLabel(const std::string& text) {
    const QString label = QString::fromStdString(text);
    // An unchanged label returns before updateGeometry(), so setting the same text again asks for
    // no new layout.
    if (label == this->text())
        return;
    setText(label);
    setAccessibleName(label);
    updateGeometry();
}

QRect HomeButton::textRect(const QRect& bounds) const {
    return bounds.adjusted(across(), style_.padding, -across(), -style_.padding);
}

QSize HomeButton::sizeHint() const {
    // The huge rectangle and the absence of a wrap flag keep each line whole, so this is the
    // unwrapped size. A text 50 wide with 8 of padding across gives 50 + 16 + 2 = 68. An empty
    // text still gets the height of one line.
    const QFontMetrics metrics(PixelFont::font(12));
    const QRect lines = metrics.boundingRect(QRect(0, 0, 10000, 10000), 0, PixelFont::drawnText(text()));
    return {lines.width() + 2 * across() + 2,
            std::max(lines.height(), metrics.height()) + 2 * style_.padding};
}

QSize HomeButton::minimumSizeHint() const {
    const QFontMetrics metrics(PixelFont::font(12));
    // The text can wrap, so the button may shrink to 48 pixels, or to its own hint if that is
    // smaller: a hint of 120 gives 48, one of 30 stays 30.
    return {std::min(sizeHint().width(), 48), metrics.height() + 2 * style_.padding};
}

// Measures the wrapped text in the width left between the paddings: 100 with 12 across leaves 76.
// The floor of 1 keeps the rectangle valid when the padding takes up the whole width.
int HomeButton::heightForWidth(int width) const {
    const QFontMetrics metrics(PixelFont::font(12));
    const QRect text = metrics.boundingRect(QRect(0, 0, std::max(1, width - 2 * across()), 10000),
                                            Qt::TextWordWrap | Qt::AlignHCenter, this->text());
    return text.height() + 2 * style_.padding;
}

void HomeButton::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    const AppTheme& theme = environmentOf(this).theme;
    if (style_.fill)
        painter.fillRect(rect(), ThemeColors::color(theme, *style_.fill));
    // The pressed colour covers the normal fill but comes before the border and text, so both stay
    // visible while the button is held.
    if (isDown())
        painter.fillRect(rect(), ThemeColors::color(theme, ThemeToken::surface));
    if (style_.border)
        PixelBorder::paint(painter, rect(), theme, ThemeColors::color(theme, *style_.border), borderWidth);
    painter.setFont(PixelFont::font(12));
    painter.setPen(ThemeColors::color(theme, style_.text));
    const Qt::Alignment align = style_.stretches ? Qt::AlignCenter : (Qt::AlignLeft | Qt::AlignVCenter);
    painter.drawText(textRect(rect()), static_cast<int>(align) | Qt::TextWordWrap,
                     PixelFont::drawnText(text()));
}

}  // namespace roam::app
