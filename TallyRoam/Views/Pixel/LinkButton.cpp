/*
 * Sizes and paints a one-line underlined text button, measuring and drawing the same drawnText in
 * the same font so that the two agree.
 */
#include "TallyRoam/Views/Pixel/LinkButton.hpp"

#include "TallyRoam/Views/Pixel/PixelFont.hpp"
#include "TallyRoam/Views/Pixel/ThemeColors.hpp"
#include "TallyRoam/Views/Pixel/ViewEnvironment.hpp"

#include <QPainter>

namespace roam::app {

namespace {

QFont linkFont() {
    QFont font = PixelFont::font(12);
    font.setUnderline(true);
    return font;
}

}  // namespace

LinkButton::LinkButton(ThemeToken token, QWidget* parent) : QAbstractButton(parent), token_(token) {
    // The font is stored on the widget because sizeHint() and paintEvent() both read it back
    // through font().
    setFont(linkFont());
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::StrongFocus);
}

void LinkButton::setLinkText(const QString& text) {
    setText(text);
    setAccessibleName(text);
    updateGeometry();
    update();
}

QSize LinkButton::sizeHint() const {
    const QFontMetrics metrics(font());
    // The 2 extra pixels match the one-pixel inset on each side in paintEvent: a text 40 wide asks
    // for 42 and is drawn in 40, clear of the focus frame.
    return {metrics.horizontalAdvance(PixelFont::drawnText(text())) + 2, metrics.height() + 2};
}

void LinkButton::paintEvent(QPaintEvent*) {
    const AppTheme& theme = environmentOf(this).theme;
    QPainter painter(this);
    painter.setFont(font());
    QColor colour = ThemeColors::color(theme, token_);
    // A disabled link keeps its theme colour at half opacity.
    if (!isEnabled())
        colour.setAlphaF(0.5);
    painter.setPen(colour);
    painter.drawText(rect().adjusted(1, 1, -1, -1), Qt::AlignLeft | Qt::AlignVCenter,
                     PixelFont::drawnText(text()));
    if (hasFocus()) {
        painter.setPen(ThemeColors::color(theme, ThemeToken::border));
        painter.drawRect(rect().adjusted(0, 0, -1, -1));
    }
}

}  // namespace roam::app
