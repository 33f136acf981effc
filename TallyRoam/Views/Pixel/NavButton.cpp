// The core's headers (through the environment) first: they must come before Qt's keyword macros.
#include "TallyRoam/Views/Pixel/ViewEnvironment.hpp"

#include "TallyRoam/Views/Pixel/NavButton.hpp"
#include "TallyRoam/Views/Pixel/PixelBorder.hpp"
#include "TallyRoam/Views/Pixel/PixelFont.hpp"
#include "TallyRoam/Views/Pixel/ThemeColors.hpp"

#include <QEvent>
#include <QFontMetrics>
#include <QPainter>

namespace roam::app {

NavButton::NavButton(std::string labelKey, QWidget* parent)
    : QAbstractButton(parent), labelKey_(std::move(labelKey)) {
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    setFocusPolicy(Qt::StrongFocus);
    setCursor(Qt::PointingHandCursor);
    relabel();
}

// Selection changes only colours, so a repaint is enough here; setMarked() must also call
// updateGeometry(), because the mark widens the hint.
void NavButton::setSelected(bool selected) {
    if (selected_ == selected)
        return;
    selected_ = selected;
    update();
}

void NavButton::setMarked(bool marked) {
    if (marked_ == marked)
        return;
    marked_ = marked;
    updateGeometry();
    update();
}

// The text is looked up on each call and not stored, so measuring and painting both follow the
// language in force.
QString NavButton::label() const {
    return QString::fromStdString(environmentOf(this).l10n()(labelKey_));
}

QSize NavButton::sizeHint() const {
    const QFontMetrics metrics(PixelFont::font());
    // The mark and its gap count only while the button is marked. paintEvent adds the same sum to
    // its content width, and the two must stay equal for the content to fit.
    const int markWidth = marked_ ? markGap + mark : 0;
    return {metrics.horizontalAdvance(PixelFont::drawnText(label())) + markWidth + 2 * padX,
            metrics.height() + 2 * padY};
}

void NavButton::paintEvent(QPaintEvent*) {
    const AppTheme& theme = environmentOf(this).theme;
    QPainter painter(this);
    painter.fillRect(
        rect(), ThemeColors::color(theme, selected_ ? ThemeToken::selectedFill : ThemeToken::surfaceRaised));
    painter.setFont(PixelFont::font());
    painter.setPen(ThemeColors::color(theme, selected_ ? ThemeToken::selectedText : ThemeToken::text));
    const QFontMetrics metrics(painter.font());
    const QString text = PixelFont::drawnText(label());
    const int textWidth = metrics.horizontalAdvance(text);
    const int contentWidth = textWidth + (marked_ ? markGap + mark : 0);
    // The text and its mark are centred as one group: a text of 40 in a width of 100 starts at 30
    // without a mark, and further left by half of the mark and its gap with one.
    const int left = (width() - contentWidth) / 2;
    painter.drawText(QRect(left, 0, textWidth, height()),
                     Qt::AlignVCenter | Qt::AlignLeft | Qt::TextSingleLine, text);
    if (marked_)
        painter.fillRect(QRect(left + textWidth + markGap, (height() - mark) / 2, mark, mark),
                         ThemeColors::color(theme, ThemeToken::newMailFill));
    // Painted last, so the focus border lies over the fill.
    if (hasFocus())
        PixelBorder::paint(painter, rect(), theme, ThemeColors::color(theme, ThemeToken::border), 2);
}

void NavButton::changeEvent(QEvent* event) {
    QAbstractButton::changeEvent(event);
    if (event->type() == QEvent::LanguageChange)
        relabel();
}

void NavButton::showEvent(QShowEvent* event) {
    QAbstractButton::showEvent(event);
    relabel();  // the root's language is known once the button sits in it
}

// Run at construction, on each show and on a language change. The accessible name is a stored copy
// of the label and must be set again each time, and a translation may differ in width, so the
// layout is asked to measure anew.
void NavButton::relabel() {
    setAccessibleName(label());
    updateGeometry();
    update();
}

}  // namespace roam::app
