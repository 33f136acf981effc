/*
 * Makes labels in the pixel font and paints them by hand, so the glyphs drawn may differ from the
 * string a label holds. plainText chains the two helpers: plainLabel sets format, font, wrapping
 * and alignment, then paintLabel stores the token's colour in the palette that paintEvent draws
 * with.
 */
#include "TallyRoam/Views/Pixel/PlainText.hpp"

#include "TallyRoam/Views/Pixel/PixelFont.hpp"
#include "TallyRoam/Views/Pixel/ThemeColors.hpp"

#include <QPainter>
#include <QStyle>

namespace roam::app {

void PlainLabel::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    drawFrame(&painter);
    const int inset = margin();
    const QRect inside = contentsRect().adjusted(inset, inset, -inset, -inset);
    // visualAlignment mirrors the sides in a right-to-left layout, so AlignLeft is drawn as
    // AlignRight there.
    const int flags = static_cast<int>(QStyle::visualAlignment(layoutDirection(), alignment())) |
                      (wordWrap() ? Qt::TextWordWrap : 0);
    const bool pixelFont = font().families().value(0) == QLatin1String(PixelFont::family);
    style()->drawItemText(&painter, inside, flags, palette(), isEnabled(),
                          pixelFont ? PixelFont::drawnText(text()) : text(), foregroundRole());
}

QLabel* plainLabel(int points, bool wraps) {
    auto* label = new PlainLabel;
    label->setTextFormat(Qt::PlainText);
    label->setFont(PixelFont::font(points));
    label->setWordWrap(wraps);
    label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    return label;
}

void paintLabel(QLabel* label, const AppTheme& theme, ThemeToken token) {
    // Works on a copy of the label's own palette, so the other roles keep their colours. The
    // colour is fixed here: after a theme change the label keeps the old one until this is called
    // again.
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, ThemeColors::color(theme, token));
    label->setPalette(palette);
}

QLabel* plainText(const std::string& text, const AppTheme& theme, ThemeToken token, int points, bool wraps) {
    QLabel* label = plainLabel(points, wraps);
    paintLabel(label, theme, token);
    label->setText(QString::fromStdString(text));
    return label;
}

}  // namespace roam::app
