// The core's headers (through the environment) first: they must come before Qt's keyword macros.
#include "TallyRoam/Views/Pixel/ViewEnvironment.hpp"

#include <algorithm>

#include "TallyRoam/Views/Pixel/PixelBorder.hpp"
#include "TallyRoam/Views/Pixel/PixelFont.hpp"
#include "TallyRoam/Views/Pixel/PixelLabel.hpp"
#include "TallyRoam/Views/Pixel/PopupPalette.hpp"
#include "TallyRoam/Views/Pixel/ThemeColors.hpp"
#include "TallyRoam/Views/Settings/SettingsBlocks.hpp"

#include <QActionGroup>
#include <QFontMetrics>
#include <QHBoxLayout>
#include <QPainter>
#include <QResizeEvent>

namespace roam::app {

namespace {

constexpr int borderWidth = 2;

// Looks the token up in the theme of the view at the time of the call, so a repaint after a theme
// change picks up the new colour without anything stored in the widget.
QColor colour(const QWidget* view, ThemeToken token) {
    return ThemeColors::color(environmentOf(view).theme, token);
}

}  // namespace

// `host` must already have a layout. `current` is a QPointer, so a widget destroyed elsewhere
// reads as null and `next` is simply added at the end.
void swapContent(QWidget* host, QPointer<QWidget>& current, QWidget* next) {
    if (current) {
        delete host->layout()->replaceWidget(current, next);  // the old item, not its widget
        // deleteLater leaves the old widget alive until control is back in the event loop. Hiding
        // it now keeps it from showing over its replacement until then.
        current->hide();
        current->deleteLater();
    } else {
        host->layout()->addWidget(next);
    }
    current = next;
}

// ---- card

SettingsCard::SettingsCard(Style style, QWidget* parent) : QWidget(parent), style_(style) {
    column_ = new QVBoxLayout(this);
    column_->setContentsMargins(style_.inset, style_.inset, style_.inset, style_.inset);
    column_->setSpacing(style_.spacing);
    column_->setAlignment(Qt::AlignTop);
    // The card takes the width it is offered but keeps the height of its contents, so spare height
    // on a page does not stretch it.
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

void SettingsCard::add(QWidget* widget, int indent) {
    // An action keeps its own width at the leading edge: in the column itself it would narrow the
    // wrapping texts below it.
    const bool action = dynamic_cast<FramedAction*>(widget) != nullptr;
    // Plain widgets without an indent go straight into the column and take its full width. Actions
    // and indented widgets need the holder row built below.
    if (indent <= 0 && !action) {
        column_->addWidget(widget);
        return;
    }
    auto* holder = new QWidget;
    auto* row = new QHBoxLayout(holder);
    row->setContentsMargins(std::max(indent, 0), 0, 0, 0);
    row->addWidget(widget);
    // The stretch takes up the rest of the row, so an action stays at its own width while an
    // indented text or row still fills the line.
    if (action)
        row->addStretch(1);
    column_->addWidget(holder);
}

void SettingsCard::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    if (style_.fill)
        painter.fillRect(rect(), colour(this, *style_.fill));
    // The border goes on after the fill, which covers the whole rectangle and would otherwise hide
    // it.
    PixelBorder::paint(painter, rect(), environmentOf(this).theme, colour(this, style_.border), borderWidth);
}

// ---- action

FramedAction::FramedAction(std::string title, QWidget* parent)
    : FramedAction(std::move(title), Style{}, parent) {}

FramedAction::FramedAction(std::string title, Style style, QWidget* parent)
    : QAbstractButton(parent), title_(std::move(title)), style_(style) {
    setText(QString::fromStdString(title_));
    // Maximum lets the button shrink below its hint and wrap, but not grow past it. The
    // height-for-width flag makes layouts ask for the taller box that wrapping needs.
    QSizePolicy policy(QSizePolicy::Maximum, QSizePolicy::Fixed);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
    setCursor(Qt::PointingHandCursor);
}

QSize FramedAction::sizeHint() const {
    const QFontMetrics metrics(PixelFont::font());
    // Text, padding and border on both sides: a text 100 pixels wide gives 100 + 16 + 4 = 120 with
    // the default style. heightForWidth takes the same 20 off again, so at this width the text has
    // exactly its natural width.
    const int width =
        metrics.horizontalAdvance(PixelFont::drawnText(text())) + 2 * style_.horizontal + 2 * borderWidth;
    return {width, heightForWidth(width)};
}

QSize FramedAction::minimumSizeHint() const {
    const QFontMetrics metrics(PixelFont::font());
    return {std::min(sizeHint().width(), metrics.averageCharWidth() * 6 + 2 * style_.horizontal),
            metrics.height() + 2 * style_.vertical};
}

int FramedAction::heightForWidth(int width) const {
    const QFontMetrics metrics(PixelFont::font());
    // Kept at 1 or more, since a layout may try widths smaller than the padding and the border
    // together.
    const int inner = std::max(1, width - 2 * style_.horizontal - 2 * borderWidth);
    // The height of 100000 is just room to wrap in. The returned rectangle is as tall as the
    // wrapped lines need.
    const QRect box =
        metrics.boundingRect(QRect(0, 0, inner, 100000), Qt::TextWordWrap, PixelFont::drawnText(text()));
    return box.height() + 2 * style_.vertical + 2 * borderWidth;
}

void FramedAction::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setOpacity(isEnabled() ? 1.0 : 0.5);
    // The pressed look comes before the style's own fill. With neither, the parent's background
    // shows through.
    if (isDown())
        painter.fillRect(rect(), colour(this, ThemeToken::surfaceRaised));
    else if (style_.fill)
        painter.fillRect(rect(), colour(this, *style_.fill));
    painter.setFont(PixelFont::font());
    painter.setPen(colour(this, ThemeToken::text));
    // The same insets as heightForWidth uses. If the two differ, the text wraps at another width
    // than the one measured and may be cut off.
    const int h = style_.horizontal + borderWidth;
    const int v = style_.vertical + borderWidth;
    painter.drawText(rect().adjusted(h, v, -h, -v), Qt::AlignLeft | Qt::AlignVCenter | Qt::TextWordWrap,
                     PixelFont::drawnText(text()));
    PixelBorder::paint(painter, rect(), environmentOf(this).theme, colour(this, ThemeToken::border),
                       borderWidth);
}

// ---- row

SettingsRow::SettingsRow(std::string title, QWidget* control, QWidget* parent)
    : QWidget(parent),
      title_(new PixelLabel(PixelLabel::text(std::move(title)), {.wraps = true}, this)),
      control_(control) {
    control_->setParent(this);
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
}

namespace {

// The cast relies on the constructor, which always makes the title a PixelLabel. The text is
// measured as it is drawn, on one unwrapped line.
int titleWidth(const QWidget* title) {
    return QFontMetrics(PixelFont::font())
        .horizontalAdvance(PixelFont::drawnText(static_cast<const PixelLabel*>(title)->shownText()));
}

}  // namespace

// A title of 100 and a control of 60 need 100 + 12 + 60 = 172 pixels: at 172 they share a line, at
// 171 they stack. heightForWidth and place both ask here, so the reserved height and the placement
// agree.
bool SettingsRow::oneLine(int width) const {
    return titleWidth(title_) + gap + control_->sizeHint().width() <= width;
}

QSize SettingsRow::sizeHint() const {
    // Exactly the least width at which oneLine holds, so the preferred size is the single-line
    // one.
    const int width = titleWidth(title_) + gap + control_->sizeHint().width();
    return {width, heightForWidth(width)};
}

QSize SettingsRow::minimumSizeHint() const {
    return {control_->sizeHint().width(), heightForWidth(control_->sizeHint().width())};
}

int SettingsRow::heightForWidth(int width) const {
    const QSize control = control_->sizeHint();
    if (oneLine(width))
        return std::max(QFontMetrics(PixelFont::font()).height(), control.height());
    return title_->heightForWidth(std::max(1, width)) + stacked + control.height();
}

void SettingsRow::resizeEvent(QResizeEvent*) {
    place();
}

// Sets the geometry by hand, as the row has no layout. Both branches must mirror heightForWidth,
// or the children would not fit the height the parent layout has given.
void SettingsRow::place() {
    const QSize control = control_->sizeHint();
    if (oneLine(width())) {
        const int tall = std::max(QFontMetrics(PixelFont::font()).height(), control.height());
        const int titleHeight = QFontMetrics(PixelFont::font()).height();
        title_->setGeometry(0, (tall - titleHeight) / 2, titleWidth(title_), titleHeight);
        // The control sits against the trailing edge, and the lower of the two is centred on the
        // taller.
        control_->setGeometry(width() - control.width(), (tall - control.height()) / 2, control.width(),
                              control.height());
        return;
    }
    const int titleHeight = title_->heightForWidth(width());
    title_->setGeometry(0, 0, width(), titleHeight);
    control_->setGeometry(0, titleHeight + stacked, control.width(), control.height());
}

// ---- picker

PixelPicker::PixelPicker(std::string title, std::string current, std::vector<std::string> options,
                         std::optional<std::size_t> selected, std::function<void(std::size_t)> chosen,
                         QWidget* parent)
    : QAbstractButton(parent), current_(std::move(current)), menu_(new QMenu(this)) {
    setAccessibleName(QString::fromStdString(title));
    setAccessibleDescription(QString::fromStdString(current_));
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    setCursor(Qt::PointingHandCursor);
    menu_->setFont(PixelFont::font());
    // The group makes the entries exclusive, so the menu shows one check at most. Without a
    // selected index none is checked.
    auto* group = new QActionGroup(menu_);
    for (std::size_t index = 0; index < options.size(); ++index) {
        QAction* action = menu_->addAction(QString::fromStdString(options[index]));
        action->setCheckable(true);
        action->setChecked(selected && *selected == index);
        group->addAction(action);
        // The callback and the index are copied into the connection, because the constructor's
        // arguments are gone by the time an entry is chosen.
        connect(action, &QAction::triggered, this, [chosen, index] {
            if (chosen)
                chosen(index);
        });
    }
    connect(this, &QAbstractButton::clicked, this, [this] {
        // The palette is set at each opening, so the menu follows a theme changed since the picker
        // was made.
        menu_->setPalette(popupPalette(environmentOf(this).theme));
        menu_->popup(mapToGlobal(QPoint(0, height())));
    });
}

QSize PixelPicker::sizeHint() const {
    const QFontMetrics metrics(PixelFont::font());
    // Text, a gap of 8, the mark, then 10 of padding and the border on both sides. A text of 60
    // and a mark of 8 give 60 + 8 + 8 + 20 + 4 = 100.
    const int width = metrics.horizontalAdvance(PixelFont::drawnText(QString::fromStdString(current_))) + 8 +
                      metrics.horizontalAdvance(QStringLiteral("▾")) + 2 * 10 + 2 * borderWidth;
    return {width, metrics.height() + 2 * 6 + 2 * borderWidth};
}

void PixelPicker::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.fillRect(rect(), ThemeColors::background(environmentOf(this).theme));
    painter.setFont(PixelFont::font());
    const QFontMetrics metrics(PixelFont::font());
    const QRect inner =
        rect().adjusted(10 + borderWidth, 6 + borderWidth, -10 - borderWidth, -6 - borderWidth);
    painter.setPen(colour(this, ThemeToken::text));
    const QString text = QString::fromStdString(current_);
    painter.drawText(inner, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, text);
    painter.setPen(colour(this, ThemeToken::textMuted));
    painter.drawText(inner, Qt::AlignRight | Qt::AlignVCenter | Qt::TextSingleLine, QStringLiteral("▾"));
    PixelBorder::paint(painter, rect(), environmentOf(this).theme, colour(this, ThemeToken::border),
                       borderWidth);
}

}  // namespace roam::app
