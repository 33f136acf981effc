// The core's headers (through the environment) first: they must come before Qt's keyword macros.
#include "TallyRoam/Views/Pixel/ViewEnvironment.hpp"

#include "TallyRoam/Views/Pixel/PixelFont.hpp"
#include "TallyRoam/Views/Pixel/PixelLabel.hpp"
#include "TallyRoam/Views/Pixel/ThemeColors.hpp"

#include <QEvent>
#include <QFontMetrics>
#include <QPainter>

namespace roam::app {

namespace {

// A wrapping label is measured at this width until a layout offers another.
constexpr int preferredWrapWidth = 240;

}  // namespace

PixelLabel::PixelLabel(Content content, Style style, QWidget* parent)
    : QWidget(parent), content_(std::move(content)), style_(style) {
    QSizePolicy policy(QSizePolicy::Preferred, style_.wraps ? QSizePolicy::Preferred : QSizePolicy::Fixed);
    policy.setHeightForWidth(style_.wraps);
    setSizePolicy(policy);
}

PixelLabel::PixelLabel(Content content, QWidget* parent) : PixelLabel(std::move(content), Style{}, parent) {}

void PixelLabel::setContent(Content content) {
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
        return {metrics.horizontalAdvance(shownText()), metrics.height()};
    return {preferredWrapWidth, heightForWidth(preferredWrapWidth)};
}

QSize PixelLabel::minimumSizeHint() const {
    if (!style_.wraps)
        return sizeHint();
    const QFontMetrics metrics(PixelFont::font(style_.points));
    return {metrics.averageCharWidth() * 4, metrics.height()};
}

int PixelLabel::heightForWidth(int width) const {
    const QFontMetrics metrics(PixelFont::font(style_.points));
    return metrics.boundingRect(QRect(0, 0, std::max(1, width), 100000), flags(), shownText()).height();
}

void PixelLabel::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setFont(PixelFont::font(style_.points));
    painter.setPen(ThemeColors::color(environmentOf(this).theme, style_.token));
    painter.drawText(rect(), flags(), shownText());
}

void PixelLabel::changeEvent(QEvent* event) {
    QWidget::changeEvent(event);
    if (event->type() == QEvent::LanguageChange)
        updateGeometry();
}

}  // namespace roam::app
