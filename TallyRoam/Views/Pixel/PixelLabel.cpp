// The core's headers (through the environment) first: they must come before Qt's keyword macros.
#include "TallyRoam/Views/Pixel/ViewEnvironment.hpp"

#include "TallyRoam/Views/Pixel/PixelFont.hpp"
#include "TallyRoam/Views/Pixel/PixelLabel.hpp"
#include "TallyRoam/Views/Pixel/ThemeColors.hpp"
#include "TallyRoam/Views/Pixel/WrappedText.hpp"

#include <algorithm>
#include <cmath>

#include <QEvent>
#include <QFontMetrics>
#include <QPainter>
#include <QTextLayout>

namespace roam::app {

namespace {

// A wrapping label is measured at this width until a layout offers another.
constexpr int preferredWrapWidth = 240;

// Breaks the text into lines of at most `width` and places them `leading` apart from the top.
void layOut(QTextLayout& layout, int width, int leading) {
    QTextOption option;
    option.setWrapMode(QTextOption::WordWrap);
    layout.setTextOption(option);
    WrappedText::placeLines(layout, width, {0, 0}, leading);
}

// A text's own line breaks, as the layout reads them.
QString withLineSeparators(QString text) {
    text.replace(QLatin1Char('\n'), QChar::LineSeparator);
    return text;
}

}  // namespace

int PixelLabel::leading(int points) {
    return 2 * std::max(1, PixelFont::pixelSize(points) / PixelFont::glyphCell);
}

PixelLabel::PixelLabel(Content content, Style style, QWidget* parent)
    : QWidget(parent), content_(std::move(content)), style_(style) {
    QSizePolicy policy(QSizePolicy::Preferred, style_.wraps ? QSizePolicy::Preferred : QSizePolicy::Fixed);
    policy.setHeightForWidth(style_.wraps);
    setSizePolicy(policy);
}

PixelLabel::PixelLabel(Content content, QWidget* parent) : PixelLabel(std::move(content), Style{}, parent) {}

void PixelLabel::setContent(Content content) {
    if (content == content_)
        return;
    content_ = std::move(content);
    updateGeometry();
    update();
}

QString PixelLabel::shownText() const {
    if (!content_.isKey)
        return QString::fromStdString(content_.value);
    return QString::fromStdString(environmentOf(this).l10n()(content_.value));
}

int PixelLabel::flags() const {
    return static_cast<int>(style_.alignment) | (style_.wraps ? Qt::TextWordWrap : Qt::TextSingleLine);
}

QSize PixelLabel::sizeHint() const {
    const QFontMetrics metrics(PixelFont::font(style_.points));
    if (!style_.wraps)
        return {metrics.horizontalAdvance(PixelFont::drawnText(shownText())), metrics.height()};
    return {preferredWrapWidth, heightForWidth(preferredWrapWidth)};
}

QSize PixelLabel::minimumSizeHint() const {
    if (!style_.wraps)
        return sizeHint();
    const QFontMetrics metrics(PixelFont::font(style_.points));
    return {metrics.averageCharWidth() * 4, metrics.height()};
}

int PixelLabel::heightForWidth(int width) const {
    if (!style_.wraps)
        return sizeHint().height();
    QTextLayout layout(withLineSeparators(PixelFont::drawnText(shownText())), PixelFont::font(style_.points));
    layOut(layout, width, leading(style_.points));
    const int lines = layout.lineCount();
    if (lines == 0)
        return QFontMetrics(layout.font()).height();
    const QTextLine last = layout.lineAt(lines - 1);
    return static_cast<int>(std::ceil(last.y() + last.height()));
}

void PixelLabel::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setFont(PixelFont::font(style_.points));
    painter.setPen(ThemeColors::color(environmentOf(this).theme, style_.token));
    if (!style_.wraps) {
        QString text = PixelFont::drawnText(shownText());
        // A label its row lets shrink (the property "elides") ends in an ellipsis, not a cut letter.
        if (property("elides").toBool())
            text = QFontMetrics(painter.font()).elidedText(text, Qt::ElideRight, width());
        painter.drawText(rect(), flags(), text);
        return;
    }
    // QPainter wraps without leading, which sets Chinese lines edge to edge: the lines are placed here.
    QTextLayout layout(withLineSeparators(PixelFont::drawnText(shownText())), PixelFont::font(style_.points));
    layOut(layout, width(), leading(style_.points));
    const int height = heightForWidth(width());
    int top = 0;
    if (style_.alignment & Qt::AlignVCenter)
        top = (this->height() - height) / 2;
    else if (style_.alignment & Qt::AlignBottom)
        top = this->height() - height;
    for (int i = 0; i < layout.lineCount(); ++i) {
        const QTextLine line = layout.lineAt(i);
        const int free = width() - static_cast<int>(std::ceil(line.naturalTextWidth()));
        int left = 0;
        if (style_.alignment & Qt::AlignHCenter)
            left = free / 2;
        else if (style_.alignment & Qt::AlignRight)
            left = free;
        line.draw(&painter, QPointF(left, top));
    }
}

void PixelLabel::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    if (content_.isKey)
        updateGeometry();
}

void PixelLabel::changeEvent(QEvent* event) {
    QWidget::changeEvent(event);
    if (event->type() == QEvent::LanguageChange)
        updateGeometry();
}

}  // namespace roam::app
