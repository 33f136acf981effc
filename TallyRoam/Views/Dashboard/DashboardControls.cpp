#include "TallyRoam/Views/Dashboard/DashboardControls.hpp"

#include <utility>

#include <QBoxLayout>
#include <QFontMetrics>
#include <QPainter>

namespace roam::app {

QLabel* dashboardLabel(const DashboardEnvironment& env, const std::string& text, ThemeToken color, bool wraps,
                       int points) {
    auto* label = new QLabel(QString::fromStdString(text));
    // Usage data names tools and models as the outside tool wrote them: never rich text.
    label->setTextFormat(Qt::PlainText);
    label->setFont(dashboardFont(points));
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, env.color(color));
    label->setPalette(palette);
    label->setWordWrap(wraps);
    if (!wraps)
        label->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    return label;
}

void clearLayout(QLayout* layout) {
    while (QLayoutItem* item = layout->takeAt(0)) {
        if (QWidget* widget = item->widget()) {
            widget->hide();
            widget->deleteLater();
        }
        if (QLayout* inner = item->layout())
            clearLayout(inner);
        delete item;
    }
}

namespace {

constexpr int chipPaddingX = 10;
constexpr int clearChipPaddingX = 8;
constexpr int chipPaddingY = 4;
constexpr int borderWidth = 2;

}  // namespace

Chip::Chip(const DashboardEnvironment& env, const std::string& title, bool isOn, std::function<void()> action,
           QWidget* parent)
    : QAbstractButton(parent), env_(env), isOn_(isOn) {
    env_.recordBody();
    setText(QString::fromStdString(title));
    setFont(dashboardFont());
    setCursor(Qt::PointingHandCursor);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    connect(this, &QAbstractButton::clicked, this, [action = std::move(action)] {
        if (action)
            action();
    });
}

QSize Chip::sizeHint() const {
    const QFontMetrics metrics(font());
    return {metrics.horizontalAdvance(text()) + 2 * chipPaddingX, metrics.height() + 2 * chipPaddingY};
}

void Chip::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.fillRect(rect(), env_.color(isOn_ ? ThemeToken::selectedFill : ThemeToken::surfaceRaised));
    painter.setFont(font());
    painter.setPen(env_.color(isOn_ ? ThemeToken::selectedText : ThemeToken::text));
    painter.drawText(rect(), Qt::AlignCenter, text());
}

ClearChip::ClearChip(const DashboardEnvironment& env, const std::string& title, std::function<void()> action,
                     QWidget* parent)
    : QAbstractButton(parent), env_(env) {
    env_.recordBody();
    setText(QString::fromStdString((*env_.l10n)("filter.chip", title)));
    setAccessibleName(QString::fromStdString((*env_.l10n)("filter.clear", title)));
    setFont(dashboardFont());
    setCursor(Qt::PointingHandCursor);
    setSizePolicy(QSizePolicy::Maximum, QSizePolicy::Fixed);
    connect(this, &QAbstractButton::clicked, this, [action = std::move(action)] {
        if (action)
            action();
    });
}

QSize ClearChip::sizeHint() const {
    const QFontMetrics metrics(font());
    return {metrics.horizontalAdvance(text()) + 2 * clearChipPaddingX, metrics.height() + 2 * chipPaddingY};
}

void ClearChip::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    drawPixelBorder(painter, rect(), env_.color(ThemeToken::border), borderWidth);
    painter.setFont(font());
    painter.setPen(env_.color(ThemeToken::text));
    const QRect inside = rect().adjusted(clearChipPaddingX, 0, -clearChipPaddingX, 0);
    painter.drawText(inside, Qt::AlignVCenter | Qt::AlignLeft,
                     QFontMetrics(font()).elidedText(text(), Qt::ElideRight, inside.width()));
}

Card::Card(const DashboardEnvironment& env, const std::string& title, QWidget* parent)
    : QWidget(parent), env_(env) {
    env_.recordBody();
    setFont(dashboardFont());
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(10, 10, 10, 10);
    column->setSpacing(10);
    header_ = new QHBoxLayout;
    header_->setSpacing(4);
    header_->addWidget(dashboardLabel(env_, title, ThemeToken::text));
    header_->addStretch(1);
    header_->addSpacing(8);
    column->addLayout(header_);
    content_ = new QVBoxLayout;
    content_->setSpacing(10);
    content_->setContentsMargins(0, 0, 0, 0);
    column->addLayout(content_);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
}

void Card::setAccessory(QWidget* accessory) {
    header_->addWidget(accessory);
}

void Card::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.fillRect(rect(), env_.color(ThemeToken::surfaceRaised, 0.45));
    drawPixelBorder(painter, rect(), env_.color(ThemeToken::surfaceRaised), borderWidth);
}

}  // namespace roam::app
