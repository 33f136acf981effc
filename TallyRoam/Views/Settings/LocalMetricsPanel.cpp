// The core's headers (through the recorder) first: they must come before Qt's keyword macros.
#include "TallyRoam/Model/LocalMetricsRecorder.hpp"

#include <cmath>

#include "RoamCore/Records/Memory/LocalMetrics.hpp"
#include "RoamCore/Support/Calendar.hpp"
#include "TallyRoam/Views/Pixel/PixelControls.hpp"
#include "TallyRoam/Views/Pixel/PixelLabel.hpp"
#include "TallyRoam/Views/Pixel/ViewEnvironment.hpp"
#include "TallyRoam/Views/Settings/LocalMetricsPanel.hpp"
#include "TallyRoam/Views/Settings/SettingsBlocks.hpp"

#include <QEvent>
#include <QFrame>
#include <QHBoxLayout>
#include <QLocale>
#include <QVBoxLayout>

namespace roam::app {

namespace {

// Shown for a value that is missing and for an empty table of trips.
constexpr const char* dash = "\u2014";

// Each language other than English gets the Chinese number format.
QLocale localeOf(Language language) {
    return language == Language::en ? QLocale(QLocale::English, QLocale::UnitedStates)
                                    : QLocale(QLocale::Chinese, QLocale::China);
}

// Rounds first and then asks whether a fraction is left, so 49.97 becomes 50.0 and shows as "50",
// not "50.0", while 33.333 becomes 33.3 and keeps its digit. The small tolerance absorbs what
// binary fractions leave over.
std::string oneDigit(double value, Language language) {
    const double rounded = std::round(value * 10) / 10;
    const bool whole = std::fabs(rounded - std::round(rounded)) < 1e-9;
    return localeOf(language).toString(rounded, 'f', whole ? 0 : 1).toStdString();
}

// Pairs the text with a flag for "missing", the order `line` below relies on. `show` is called
// only with a value present.
template <class T, class Show>
std::pair<std::string, bool> shown(const std::optional<T>& value, Show show) {
    if (!value)
        return {dash, true};
    return {show(*value), false};
}

}  // namespace

namespace MetricTexts {

std::string percentage(double fraction, Language language) {
    return oneDigit(fraction * 100, language) + localeOf(language).percent().toStdString();
}

std::string number(double value, Language language) {
    return oneDigit(value, language);
}

// Three open days in an unfinished week read as in progress. Four days, or three in a finished
// week, use the plain wording.
std::string openWeek(const LocalMetricsSummary::OpenWeek& week, const L10n& l10n) {
    const char* key = week.openDays <= 3 && !week.isComplete ? "metrics.openDaysInProgress" : "metrics.openDays";
    return l10n(key, week.openDays);
}

std::string outbound(const std::map<std::int64_t, std::int64_t>& tripsByUsefulDays, const L10n& l10n) {
    if (tripsByUsefulDays.empty())
        return dash;
    std::string joined;
    // The map is sorted by its key, which gives the fewest-days-first order. {1: 4, 3: 2} becomes
    // the one-day phrase with 1 and 4, the separator, then the multi-day phrase with 3 and 2.
    for (const auto& [days, trips] : tripsByUsefulDays) {
        if (!joined.empty())
            joined += "  \u00B7  ";
        joined += l10n(days == 1 ? "metrics.oneDayTrips" : "metrics.multiDayTrips", days, trips);
    }
    return joined;
}

// The order is a contract with `fill()`, which picks rows by position: 0 to 9, 10 to 12, 13 and
// 14. A line added or moved here needs those bounds changed as well.
std::vector<MetricLine> lines(const LocalMetricsSummary& s, const L10n& l10n) {
    const Language language = l10n.language();
    const auto rate = [&](const std::optional<double>& value) {
        return shown(value, [&](double v) { return percentage(v, language); });
    };
    const auto week = [&](const std::optional<LocalMetricsSummary::OpenWeek>& value) {
        return shown(value, [&](const LocalMetricsSummary::OpenWeek& w) { return openWeek(w, l10n); });
    };
    // The share aims carry their number as an argument, so the percent sign is written by the formatter.
    const auto aim = [&](const char* target) -> std::optional<std::string> {
        if (target == nullptr)
            return std::nullopt;
        // Compared as text: comparing two `const char*` would compare addresses.
        if (std::string_view(target) == "metrics.target80")
            return l10n(target, std::int64_t{80});
        if (std::string_view(target) == "metrics.target50")
            return l10n(target, std::int64_t{50});
        return l10n(target);
    };
    // Without a target the line carries none, and `metricRow` leaves out the second label.
    const auto line = [&](const char* title, std::pair<std::string, bool> value, const char* target = nullptr) {
        return MetricLine{l10n(title), value.first, aim(target), value.second};
    };
    // With no fuel figures both stay empty, and their two lines show the dash instead of dropping
    // out, which keeps the positions fixed.
    std::optional<double> recent, previous;
    if (s.fuel) {
        recent = s.fuel->recent;
        previous = s.fuel->previous;
    }
    const auto amount = [&](const std::optional<double>& value) {
        return shown(value, [&](double v) { return number(v, language); });
    };
    return {
        line("metrics.weekdayOpen", rate(s.weekdayOpenRate), "metrics.target80"),
        line("metrics.promptLetter", rate(s.promptLetterRate), "metrics.target80"),
        line("metrics.response", rate(s.responseRate), "metrics.target50"),
        line("metrics.day21", week(s.day21), "metrics.targetOpenDays"),
        line("metrics.day30", week(s.day30), "metrics.targetOpenDays"),
        line("metrics.day45", week(s.day45), "metrics.targetOpenDays"),
        line("metrics.ritual",
             shown(s.ritualMinutes, [&](double v) { return l10n("metrics.minutes", number(v, language)); }),
             "metrics.targetRitual"),
        line("metrics.interaction", rate(s.interactionDayRate)),
        line("metrics.roadStrip", rate(s.roadStripRate)),
        line("metrics.captures",
             shown(s.captures, [&](std::int64_t v) { return localeOf(language).toString(qlonglong(v)).toStdString(); })),
        line("metrics.longHaulOpen", rate(s.longHaulOpenRate)),
        line("metrics.longHaulWeeks", rate(s.longHaulWeekRate)),
        line("metrics.driverReplies", rate(s.driverReplyRate)),
        line("metrics.fuelRecent", amount(recent)),
        line("metrics.fuelPrevious", amount(previous)),
    };
}

}  // namespace MetricTexts

namespace {

PixelLabel* label(std::string text, ThemeToken token = ThemeToken::text) {
    return new PixelLabel(PixelLabel::text(std::move(text)), {.token = token, .wraps = true});
}

// The title and target share the stretching column and wrap there; the value keeps its own width
// at the top right.
QWidget* metricRow(const MetricLine& metric, const L10n& l10n) {
    auto* row = new QWidget;
    auto* line = new QHBoxLayout(row);
    line->setContentsMargins(0, 0, 0, 0);
    line->setSpacing(12);
    auto* naming = new QVBoxLayout;
    naming->setSpacing(3);
    naming->setAlignment(Qt::AlignTop);
    naming->addWidget(label(metric.title));
    if (metric.target)
        naming->addWidget(label(*metric.target, ThemeToken::textMuted));
    line->addLayout(naming, 1);
    line->setAlignment(Qt::AlignTop);
    auto* value = new PixelLabel(PixelLabel::text(metric.value), {});
    // A bare dash tells a screen reader nothing, so a missing value is announced in words.
    value->setAccessibleName(QString::fromStdString(metric.missing ? l10n("metrics.unavailable") : metric.value));
    line->addWidget(value, 0, Qt::AlignTop);
    return row;
}

// A card with no fill or inset, held to a height of 2 so that it reads as a rule in the border
// colour.
QWidget* divider() {
    auto* rule = new SettingsCard({.fill = std::nullopt, .border = ThemeToken::border, .inset = 0, .spacing = 0});
    rule->setFixedHeight(2);
    return rule;
}

}  // namespace

LocalMetricsPanel::LocalMetricsPanel(LocalMetricsRecorder* recorder, std::optional<std::string> hatchedAt,
                                     Instant date, std::optional<std::string> rideProgress,
                                     std::optional<LocalMetricsSummary> sample, Confirm confirm, QWidget* parent)
    : QWidget(parent),
      recorder_(recorder),
      hatchedAt_(std::move(hatchedAt)),
      date_(date),
      rideProgress_(std::move(rideProgress)),
      sample_(std::move(sample)),
      confirm_(std::move(confirm)),
      body_(new QWidget) {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    // A layout made with a widget as its parent installs itself there; `fill()` gets it back
    // through `body_->layout()`.
    new QVBoxLayout(body_);
    body_->layout()->setContentsMargins(0, 8, 0, 0);
    body_->layout()->setSpacing(10);
    disclosure_ = new PixelDisclosure("metrics.title", body_);
    layout->addWidget(disclosure_);
    // `fill()` asks the disclosure for its state, so this is connected after the disclosure is
    // built: Qt runs a signal's slots in the order they were connected.
    connect(disclosure_->header(), &QAbstractButton::clicked, this, [this] { fill(); });
    setExpanded(sample_.has_value());
}

// The labels hold finished strings, so a new language means building the lines again.
void LocalMetricsPanel::changeEvent(QEvent* event) {
    QWidget::changeEvent(event);
    if (event->type() == QEvent::LanguageChange)
        fill();
}

void LocalMetricsPanel::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // Made before it had a window, the open section may have been worded in another language.
    if (isExpanded() && environmentOf(this).language != builtLanguage_)
        fill();
}

bool LocalMetricsPanel::isExpanded() const {
    return disclosure_->isExpanded();
}

// Fills even when the state is unchanged, so calling it on an open section also refreshes the
// figures.
void LocalMetricsPanel::setExpanded(bool expanded) {
    disclosure_->setExpanded(expanded);
    fill();
}

// A sample wins over the recorder. With neither, an empty table is summarised, so the lines still
// appear. `date_` is the moment given at construction; it does not advance while the panel stays
// open.
LocalMetricsSummary LocalMetricsPanel::summary() const {
    if (sample_)
        return *sample_;
    const LocalMetrics::DayTable empty;
    return LocalMetrics::summarize(recorder_ ? recorder_->days() : empty, hatchedAt_, date_, Calendar::current());
}

// Rebuilds the body from nothing. It empties the column first, so closing the section also drops
// its lines, and only an open section goes on to work out the summary. Opening, a language change
// and clearing all end here.
void LocalMetricsPanel::fill() {
    QLayout* column = body_->layout();
    // `takeAt` hands the item over and returns null once the column is empty, which ends the loop.
    // The item and its widget are freed separately.
    while (QLayoutItem* item = column->takeAt(0)) {
        // Hidden at once: until it is deleted the old line would still be drawn under the new one.
        if (item->widget() != nullptr) {
            item->widget()->hide();
            // Not deleted directly: after a clear this runs inside the click of the clear button,
            // which is one of these widgets and must outlive its own signal.
            item->widget()->deleteLater();
        }
        delete item;
    }
    if (!isExpanded())
        return;  // closed: nothing is summarised
    // Remembered so that `showEvent` can tell whether the lines were worded in another language.
    builtLanguage_ = environmentOf(this).language;
    const L10n l10n = environmentOf(this).l10n();
    const std::vector<MetricLine> metrics = MetricTexts::lines(summary(), l10n);
    column->addWidget(label(l10n("metrics.privacy"), ThemeToken::textMuted));
    // Positions 0 to 9 of `MetricTexts::lines`, the first block; the loops below take 10 to 12 and
    // the two fuel lines, 13 and 14.
    for (std::size_t i = 0; i < 10; ++i)
        column->addWidget(metricRow(metrics[i], l10n));
    column->addWidget(divider());
    if (rideProgress_)
        column->addWidget(label(*rideProgress_));
    column->addWidget(label(l10n("metrics.outboundDays")));
    column->addWidget(label(MetricTexts::outbound(summary().outboundTripsByUsefulDays, l10n), ThemeToken::textMuted));
    for (std::size_t i = 10; i < 13; ++i)
        column->addWidget(metricRow(metrics[i], l10n));
    column->addWidget(divider());
    column->addWidget(label(l10n("metrics.fuel")));
    for (std::size_t i = 13; i < 15; ++i)
        column->addWidget(metricRow(metrics[i], l10n));
    column->addWidget(label(l10n("metrics.targetFuel"), ThemeToken::textMuted));
    auto* clearButton = new FramedAction(l10n("metrics.clear"));
    clearButton->setObjectName("metrics.clear");
    // A sample enables the button too; with no recorder behind it, confirming deletes nothing and
    // just rebuilds the lines.
    clearButton->setEnabled(recorder_ != nullptr || sample_.has_value());
    connect(clearButton, &QAbstractButton::clicked, this, [this] { clear(); });
    // The button sits in a row with a stretch after it, so it keeps its natural width instead of
    // filling the column.
    auto* holder = new QWidget;
    auto* line = new QHBoxLayout(holder);
    line->setContentsMargins(0, 0, 0, 0);
    line->addWidget(clearButton);
    line->addStretch(1);
    column->addWidget(holder);
    // The flag lasts until the next confirmed clear, so the message survives folding and language
    // changes.
    if (clearFailed_) {
        PixelLabel* failed = label(l10n("metrics.clearFailed"), ThemeToken::quotaLowText);
        failed->setObjectName("metrics.clearFailed");
        column->addWidget(failed);
    }
}

// Deletes only after a yes: an unset `confirm_` counts as a refusal, and a refusal leaves the
// records and any earlier failure message as they were.
void LocalMetricsPanel::clear() {
    const L10n l10n = environmentOf(this).l10n();
    if (!confirm_ || !confirm_(l10n("metrics.confirmClear"), l10n("metrics.clear"), l10n("metrics.cancel")))
        return;
    clearFailed_ = false;
    if (recorder_ != nullptr) {
        // A failed deletion becomes a message in the panel instead of an exception leaving the
        // click handler.
        try {
            recorder_->clear();
        } catch (const std::exception&) {
            clearFailed_ = true;
        }
    }
    // Runs after success and failure alike, to show the new figures or the message.
    fill();
}

}  // namespace roam::app
