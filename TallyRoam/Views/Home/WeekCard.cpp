/*
 * Shows a week as seven painted cells and keeps them in step with the model's pet record and
 * clock. The widgets are built once; after that a single refresh reads the record, lets
 * WeekDisplay work out the days, the progress and the waiting boxes, and hands plain strings to
 * the cells, which paint what they were last given. Model signals, being shown and a language
 * change all end in that refresh. Without a model or a record it returns early and leaves the
 * widgets as they were.
 */
#include "TallyRoam/Views/Home/WeekCard.hpp"

#include "RoamCore/Support/Calendar.hpp"
#include "TallyRoam/Flows/Inventory/InventoryFlows.hpp"
#include "TallyRoam/Views/Home/HomeDisplay.hpp"
#include "TallyRoam/Views/Pixel/PixelFont.hpp"
#include "TallyRoam/Views/Pixel/PixelLabel.hpp"
#include "TallyRoam/Views/Pixel/ThemeColors.hpp"
#include "TallyRoam/Views/Pixel/ViewEnvironment.hpp"

#include <QEvent>
#include <QFontMetrics>
#include <QHBoxLayout>
#include <QPainter>

namespace roam::app {

DayCell::DayCell(QWidget* parent) : QWidget(parent) {
    // Two text lines plus the 4 pixels that paintEvent leaves between them; sizeHint uses the same
    // sum, so the three must change together.
    setMinimumHeight(2 * QFontMetrics(PixelFont::font(12)).height() + 4);
}

void DayCell::show(std::string label, std::string narrow, std::string mark, ThemeToken token) {
    label_ = std::move(label);
    narrow_ = std::move(narrow);
    mark_ = std::move(mark);
    token_ = token;
    update();
}

// The width comes from the full label plus 2. For a label 20 pixels wide the hint is 22, while
// paintEvent wants 26, so a cell held at its hint shows the narrow name if it has one.
QSize DayCell::sizeHint() const {
    const QFontMetrics metrics(PixelFont::font(12));
    return {metrics.horizontalAdvance(PixelFont::drawnText(QString::fromStdString(label_))) + 2,
            2 * metrics.height() + 4};
}

void DayCell::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setFont(PixelFont::font(12));
    painter.setPen(ThemeColors::color(environmentOf(this).theme, token_));
    const QFontMetrics metrics(painter.font());
    const int line = metrics.height();
    // Neighbouring names must not touch: below a clear gap the narrow name is shown.
    const QString label = PixelFont::drawnText(QString::fromStdString(label_));
    // Without a narrow name the label is drawn even where it is too wide, as there is nothing to
    // put in its place.
    const bool fits = metrics.horizontalAdvance(label) + 6 <= width() || narrow_.empty();
    painter.drawText(QRect(0, 0, width(), line), Qt::AlignCenter,
                     fits ? label : PixelFont::drawnText(QString::fromStdString(narrow_)));
    painter.drawText(QRect(0, line + 4, width(), line), Qt::AlignCenter, QString::fromStdString(mark_));
}

WeekCard::WeekCard(AppModel* model, QWidget* parent) : HomeCard(parent), model_(model) {
    auto* heading = new QHBoxLayout;
    heading->setSpacing(8);
    heading->addWidget(new PixelLabel(PixelLabel::key("home.week")), 0, Qt::AlignTop);
    // Takes the width the title leaves, so a long text wraps there and stays against the right
    // edge.
    progress_ = new PixelLabel(
        PixelLabel::text(""),
        {.token = ThemeToken::textMuted, .wraps = true, .alignment = Qt::AlignRight | Qt::AlignTop});
    heading->addWidget(progress_, 1, Qt::AlignTop);
    column()->addLayout(heading);
    days_ = new QHBoxLayout;
    days_->setSpacing(0);
    for (int i = 0; i < 7; ++i) {
        auto* cell = new DayCell;
        days_->addWidget(cell, 1);
        cells_.push_back(cell);
    }
    column()->addLayout(days_);
    add(new PixelLabel(PixelLabel::key("home.week.noStreak"),
                       {.token = ThemeToken::textMuted, .wraps = true}));
    openBoxes_ = new HomeButton({.text = ThemeToken::text,
                                 .fill = ThemeToken::surface,
                                 .border = ThemeToken::border,
                                 .padding = 8,
                                 .stretches = true});
    add(openBoxes_);
    connect(openBoxes_, &QAbstractButton::clicked, this, [this] {
        if (model_)
            InventoryFlows(*model_, [m = model_] { return m->now(); }).showBoxes();
    });
    if (model_)
        for (auto signal : {&AppModel::careChanged, &AppModel::nowChanged})
            connect(model_, signal, this, [this] {
                // Hidden, it catches up when next shown.
                if (isVisible())
                    refresh();
            });
    // Signals are ignored while the card is hidden, so this first fill is what marks() reports
    // until the card is shown or refreshed by its owner.
    refresh();
}

// Read back from the cells rather than from the record, so the result is what was last handed over
// for display; the marks are empty strings until a refresh has found a record.
std::vector<std::string> WeekCard::marks() const {
    std::vector<std::string> shown;
    for (const DayCell* cell : cells_)
        shown.push_back(cell->mark());
    return shown;
}

void WeekCard::showEvent(QShowEvent* event) {
    HomeCard::showEvent(event);
    refresh();  // the window's language is known once shown
}

void WeekCard::changeEvent(QEvent* event) {
    HomeCard::changeEvent(event);
    if (event->type() == QEvent::LanguageChange)
        refresh();
}

void WeekCard::refresh() {
    if (!model_ || !model_->care())
        return;
    const L10n l10n = environmentOf(this).l10n();
    const WeekDisplay week = WeekDisplay::make(*model_->care(), model_->now(), l10n, Calendar::current());
    const std::optional<std::string> progress = week.progressText(l10n);
    progress_->setContent(PixelLabel::text(progress.value_or("")));
    progress_->setVisible(progress.has_value());
    const std::vector<std::string> narrow = l10n.weekdays();
    // Bounded by both sizes, so neither list is read past its end. A missing narrow name becomes
    // an empty string, which makes the cell keep its full label.
    for (std::size_t i = 0; i < week.days.size() && i < cells_.size(); ++i) {
        const WeekDisplay::Day& day = week.days[i];
        // Today gets the strong colour even without a stamp; another unstamped day has the same
        // dot, but muted.
        cells_[i]->show(day.label, i < narrow.size() ? narrow[i] : std::string(), day.stamped ? "●" : "·",
                        day.stamped || day.today ? ThemeToken::text : ThemeToken::textMuted);
        // The cell paints its own text, which assistive tools cannot read, so the day and its
        // stamp are given again here. The cells are reused, so the description must be emptied
        // when a day has no stamp.
        cells_[i]->setAccessibleName(QString::fromStdString(l10n.day(day.id, true)));
        cells_[i]->setAccessibleDescription(day.stamped ? QString::fromStdString(l10n("home.week.stamped"))
                                                        : QString());
    }
    openBoxes_->setVisible(week.pendingBoxes >= 1);
    openBoxes_->setLabel(l10n("home.week.openBoxes", week.pendingBoxes));
}

}  // namespace roam::app
