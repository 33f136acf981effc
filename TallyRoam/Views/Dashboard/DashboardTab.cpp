/*
 * Builds the scrolling dashboard page once and then keeps it in step with the store and the
 * selection. Control runs in two halves: refresh asks the store for data when its key has changed,
 * and render shows whatever result the store holds now. Period and clear chips edit the selection
 * binding, whose changed signal runs both halves; a new result runs render alone. The result can
 * therefore lag behind the selection, and render takes care which of the two it reads for each
 * card.
 */
#include "TallyRoam/Views/Dashboard/DashboardTab.hpp"

#include <utility>

#include "RoamCore/Records/Usage/RazizuziGraph.hpp"
#include "RoamCore/Records/Usage/ToolIdentity.hpp"
#include "TallyRoam/Views/Dashboard/ActivityCard.hpp"
#include "TallyRoam/Views/Dashboard/BreakdownRow.hpp"
#include "TallyRoam/Views/Dashboard/DashboardControls.hpp"
#include "TallyRoam/Views/Dashboard/DashboardDisplay.hpp"
#include "TallyRoam/Views/Dashboard/DetailTable.hpp"
#include "TallyRoam/Views/Dashboard/MetricsGrid.hpp"
#include "TallyRoam/Views/Dashboard/TrendCard.hpp"
#include "TallyRoam/Views/Pixel/PixelControls.hpp"

#include <QBoxLayout>
#include <QPalette>

namespace roam::app {

namespace {

constexpr int pagePadding = 12;

}  // namespace

DashboardTab::DashboardTab(DashboardEnvironment env, DashboardStore* store,
                           DashboardSelectionBinding* selection, QWidget* parent)
    : QScrollArea(parent), env_(std::move(env)), store_(store), selection_(selection) {
    setWidgetResizable(true);
    setFrameShape(QFrame::NoFrame);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    auto* page = new QWidget;
    page->setAutoFillBackground(true);
    QPalette palette = page->palette();
    palette.setColor(QPalette::Window, env_.color(ThemeToken::background));
    page->setPalette(palette);
    setPalette(palette);
    auto* column = new QVBoxLayout(page);
    column->setContentsMargins(pagePadding, pagePadding, pagePadding, pagePadding);
    column->setSpacing(12);

    const L10n& l10n = *env_.l10n;
    noRecords_ = dashboardLabel(l10n("usage.noRecords"), ThemeToken::textMuted, true);
    column->addWidget(noRecords_);

    content_ = new QWidget;
    auto* items = new QVBoxLayout(content_);
    items->setContentsMargins(0, 0, 0, 0);
    items->setSpacing(12);
    controls_ = new QHBoxLayout;
    controls_->setSpacing(4);
    items->addLayout(controls_);
    metrics_ = new MetricsGrid(env_);
    items->addWidget(metrics_);
    trend_ = new TrendCard(env_, selection_);
    items->addWidget(trend_);
    activity_ = new ActivityCard(env_, selection_);
    items->addWidget(activity_);
    breakdown_ = new BreakdownRow(env_, selection_);
    items->addWidget(breakdown_);
    details_ = new DetailTable(env_, selection_);
    items->addWidget(details_);
    items->addWidget(dashboardLabel(l10n("dashboard.source"), ThemeToken::textMuted, true));
    column->addWidget(content_);

    loading_ = dashboardLabel(l10n("dashboard.loading"), ThemeToken::textMuted, true);
    column->addWidget(loading_);
    failure_ = new QWidget;
    auto* failureColumn = new QVBoxLayout(failure_);
    failureColumn->setContentsMargins(0, 0, 0, 0);
    failureColumn->setSpacing(4);
    failureText_ = dashboardLabel("", ThemeToken::textMuted, true);
    failureColumn->addWidget(failureText_);
    failureColumn->addWidget(dashboardChip(env_, l10n("action.retry"), false,
                                           [this] {
                                               // Read at click time, so the chip runs the retry of
                                               // the latest page state even though it is built only
                                               // once.
                                               if (state_.retry)
                                                   state_.retry();
                                           }),
                             0, Qt::AlignLeft);
    column->addWidget(failure_);
    column->addStretch(1);
    // The scroll area takes ownership of the page, and with it of the widgets in its layouts.
    setWidget(page);

    // Rendering follows even when refresh finds nothing new to request, because the chips, the
    // breakdown's marks and the table's choice between tools and models come straight from the
    // selection.
    connect(selection_, &DashboardSelectionBinding::changed, this, [this] {
        refresh();
        render();
    });
    connect(store_, &DashboardStore::versionChanged, this, &DashboardTab::refresh);
    connect(store_, &DashboardStore::todayChanged, this, &DashboardTab::refresh);
    connect(store_, &DashboardStore::resultChanged, this, &DashboardTab::render);
    // The signals report only later changes, so the first request and the first drawing are
    // started by hand, after the connections are in place.
    refresh();
    render();
}

void DashboardTab::setPageState(PageState state) {
    state_ = std::move(state);
    render();
}

// Builds the request the current selection would make and compares it with the one the shown
// result answers. False without a result, and while an older result is still on display.
bool DashboardTab::showsCurrentSelection() const {
    const auto& result = store_->result();
    return result &&
           result->request == store_->request(selection_->value(),
                                              static_cast<std::int64_t>(env_.seriesCount()), env_.calendar);
}

void DashboardTab::refresh() {
    // The number of series colours in the theme is part of both the key and the request.
    const auto seriesLimit = static_cast<std::int64_t>(env_.seriesCount());
    DashboardRefresh key = store_->refresh(selection_->value(), seriesLimit, env_.calendar);
    // Several signals lead here, and an equal key means the data was already asked for.
    if (lastRefresh_ == key)
        return;
    // Stored before select, so a signal raised during that call finds the key already known and
    // does not request again.
    lastRefresh_ = std::move(key);
    store_->select(store_->request(selection_->value(), seriesLimit, env_.calendar));
}

void DashboardTab::renderControls() {
    clearLayout(controls_);
    const L10n& l10n = *env_.l10n;
    const DashboardSelection& selection = selection_->value();
    for (const DashboardPeriod period : allDashboardPeriods) {
        // A chosen day overrides the period, so no period chip is lit while one is set. Picking a
        // period therefore clears the day, while removing the day returns to the period still
        // stored. The click comes after the loop has ended, which is why `period` is captured by
        // value.
        controls_->addWidget(dashboardChip(env_, l10n(std::string("period.") + std::string(enumText(period))),
                                           !selection.day && selection.period == period, [this, period] {
                                               selection_->edit([&](DashboardSelection& s) {
                                                   s.period = period;
                                                   s.day.reset();
                                               });
                                           }));
    }
    controls_->addStretch(1);
    controls_->addSpacing(8);
    if (selection.day)
        controls_->addWidget(clearChip(env_, dayLabel(l10n, *selection.day, true), [this] {
            selection_->edit([](DashboardSelection& s) { s.day.reset(); });
        }));
    if (selection.client)
        controls_->addWidget(clearChip(env_, Vehicle::toolName(*selection.client), [this] {
            selection_->edit([](DashboardSelection& s) { s.client.reset(); });
        }));
    if (selection.model)
        controls_->addWidget(clearChip(env_, modelName(l10n, *selection.model), [this] {
            selection_->edit([](DashboardSelection& s) { s.model.reset(); });
        }));
}

void DashboardTab::render() {
    env_.recordBody();
    const auto& result = store_->result();
    const bool failed = state_.failure.has_value();
    noRecords_->setVisible(state_.noRecords);
    content_->setVisible(result.has_value());
    // Loading shows only when there is neither a result nor a failure. A failure leaves an earlier
    // result visible, so content and failure text can appear together.
    loading_->setVisible(!result && !failed);
    failure_->setVisible(failed);
    if (failed)
        failureText_->setContent(PixelLabel::text(*state_.failure));
    // Without a result the content is hidden, so its chips and cards are left as they were.
    if (!result)
        return;
    if (env_.counters)
        env_.counters->record(DashboardMeasurementCounters::Event::dashboardContent, std::nullopt);
    renderControls();
    const DashboardPresentation& p = *result;
    const DashboardSelection& selection = selection_->value();
    // The metric passed to the cards below is the one the result was requested with, not the
    // selection's, so figures are never formatted as a metric they do not hold. Cards built on
    // DashboardSection ignore an equal input, which makes repeated renders cheap.
    metrics_->show(p.stats);
    trend_->show({p.trend, p.request.metric, p.tools});
    activity_->show({.heat = p.heat,
                     .hours = p.hours,
                     .weekdays = p.weekdays,
                     .filtered = !p.request.filter.isEmpty(),
                     .rangeStart = p.board.start,
                     .rangeEnd = p.board.end,
                     .metric = p.request.metric});
    // The client and model come from the live selection, so their marks can move before the new
    // ledger arrives. The tools list is the one given to the trend, as its order decides the
    // colours.
    breakdown_->show({p.board.ledger, p.tools, selection.client, selection.model});
    details_->show({p.board.ledger, selection.showModels});
}

}  // namespace roam::app
