#include "TallyRoam/Views/Dashboard/DashboardControls.hpp"

#include <utility>

#include "TallyRoam/Views/Pixel/PixelBorder.hpp"

#include <QBoxLayout>
#include <QFontMetrics>
#include <QPainter>

namespace roam::app {

PixelLabel* dashboardLabel(const std::string& text, ThemeToken color, bool wraps, int points) {
    // Usage data names tools and models as the outside tool wrote them: shown as it is, never as markup.
    auto* label = new PixelLabel(PixelLabel::text(text), {.token = color, .points = points, .wraps = wraps});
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

// What both chips share: the text, the pixel font, the hand cursor and the action on a click.
void prepareChip(QAbstractButton& chip, const QString& text, QSizePolicy::Policy horizontal,
                 std::function<void()> action) {
    chip.setText(text);
    chip.setFont(dashboardFont());
    chip.setCursor(Qt::PointingHandCursor);
    chip.setSizePolicy(horizontal, QSizePolicy::Fixed);
    QObject::connect(&chip, &QAbstractButton::clicked, &chip, [action = std::move(action)] {
        if (action)
            action();
    });
}

QSize chipSize(const QAbstractButton& chip, int paddingX) {
    const QFontMetrics metrics(chip.font());
    return {metrics.horizontalAdvance(chip.text()) + 2 * paddingX, metrics.height() + 2 * chipPaddingY};
}

}  // namespace

Chip::Chip(const DashboardEnvironment& env, const std::string& title, bool isOn, std::function<void()> action,
           QWidget* parent)
    : QAbstractButton(parent), env_(env), isOn_(isOn) {
    env_.recordBody();
    prepareChip(*this, QString::fromStdString(title), QSizePolicy::Fixed, std::move(action));
}

QSize Chip::sizeHint() const {
    return chipSize(*this, chipPaddingX);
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
    prepareChip(*this, QString::fromStdString((*env_.l10n)("filter.chip", title)), QSizePolicy::Maximum,
                std::move(action));
    setAccessibleName(QString::fromStdString((*env_.l10n)("filter.clear", title)));
}

QSize ClearChip::sizeHint() const {
    return chipSize(*this, clearChipPaddingX);
}

void ClearChip::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    PixelBorder::paint(painter, rect(), env_.theme, env_.color(ThemeToken::border), borderWidth);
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
    header_->addWidget(dashboardLabel(title, ThemeToken::text));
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
    PixelBorder::paint(painter, rect(), env_.theme, env_.color(ThemeToken::surfaceRaised), borderWidth);
}

}  // namespace roam::app
