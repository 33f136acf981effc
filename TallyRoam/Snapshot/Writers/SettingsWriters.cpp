// The model first: its core headers must come before Qt's keyword macros.
#include "TallyRoam/Model/AppModel.hpp"

#include "RoamCore/Records/Memory/LocalMetrics.hpp"
#include "RoamCore/Support/Calendar.hpp"
#include "TallyRoam/Services/Dashboard/DashboardSelectionBinding.hpp"
#include "TallyRoam/Services/Quota/QuotaLink.hpp"
#include "TallyRoam/Snapshot/Fixtures/FixtureStates.hpp"
#include "TallyRoam/Snapshot/Fixtures/SettingsFixtures.hpp"
#include "TallyRoam/Snapshot/SnapshotOverrides.hpp"
#include "TallyRoam/Snapshot/Snapshots.hpp"
#include "TallyRoam/Snapshot/Writers/SettingsWriters.hpp"
#include "TallyRoam/Views/Accounts/AccountsView.hpp"
#include "TallyRoam/Views/Main/MainWindowView.hpp"
#include "TallyRoam/Views/Pixel/ThemeColors.hpp"
#include "TallyRoam/Views/Pixel/ViewEnvironment.hpp"
#include "TallyRoam/Views/Settings/AboutUpdates.hpp"
#include "TallyRoam/Views/Settings/LocalMetricsPanel.hpp"
#include "TallyRoam/Views/Settings/SettingsBlocks.hpp"

#include <QPainter>
#include <QVBoxLayout>

namespace roam::app::Snapshots {

namespace {

// One settings section shown on its own: inside the page's framed card (16 points in from its 2-point
// border, on the raised surface), 12 points in from the edge of the window's background.
class SectionSheet final : public QWidget {
  public:
    explicit SectionSheet(QWidget* section) {
        auto* column = new QVBoxLayout(this);
        column->setContentsMargins(12, 12, 12, 12);
        auto* card =
            new SettingsCard({.fill = ThemeToken::surfaceRaised, .border = ThemeToken::border, .inset = 16});
        card->add(section);
        column->addWidget(card);
        column->addStretch(1);
    }

  protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.fillRect(rect(), ThemeColors::background(environmentOf(this).theme));
    }
};

MainWindowView* mainView(Run& run, SettingsRuntime* settings) {
    return new MainWindowView(&run.model,
                              {.quota = run.quota, .dashboard = run.dashboard, .settingsRuntime = settings});
}

MainWindowView* mainView(Run& run) {
    return mainView(run, run.settings);
}

}  // namespace

void writeUpdatePreviews(Run& run, const UpdatePreview& preview) {
    if (!preview)
        return;
    for (const bool critical : {false, true})
        preview({.version = "0.3.13", .critical = critical}, [&] {
            render(mainView(run), {760, 780}, critical ? "update-badge-critical" : "update-badge", run.folder,
                   run.model);
            if (critical)
                return;
            const SettingsRuntime runtime = run.settings ? *run.settings : SettingsRuntime{};
            const L10n l10n(run.model.language());
            render(new SectionSheet(
                       new AboutUpdates(l10n, runtime.updates ? runtime.updates() : UpdatesState{}, runtime)),
                   {600, 210}, "settings-about-update", run.folder, run.model);
        });
}

void writeUpdates(Run&) {}

// A journey started today from Shanghai that has not departed: the one state in which the settings page
// still lets the home city move.
void writeHomePicker(Run& run) {
    const std::optional<CityCatalog>& catalog = run.model.catalog();
    withSnapshotState(
        run.model,
        [&](JourneyState& journey) {
            if (!catalog)
                return;
            journey = freshJourney(*catalog, run.model.now());
            journey.phase = JourneyState::Phase::pending;
        },
        [&] {
            render(mainView(run), {760, 2600}, "settings-home-picker", run.folder, run.model);
        });
}

// The settings page while the desktop's notification service refuses the letters: the desktop keeps
// no permission of its own to ask for, so its refusal is the one state the page can show.
void writeNotificationsDenied(Run& run) {
    SettingsRuntime refused = run.settings ? *run.settings : SettingsRuntime{};
    refused.notificationsRefused = true;
    render(mainView(run, &refused), {760, 2300}, "settings-denied", run.folder, run.model);
}

// The quota page and the accounts sheet with three linked sources; the page stays on the data tab's
// quota section the dispatcher left it on.
void writeQuotaAccounts(Run& run) {
    std::unique_ptr<QuotaLink> own;
    QuotaLink* quota = run.quota;
    if (quota == nullptr) {
        own = std::make_unique<QuotaLink>(run.model);
        quota = own.get();
    }
    quota->quotaRuntime().withSnapshotAccounts(quotaExamples(run.model.now()), [&] {
        run.model.navigate(MainTab::data);
        // The data tab's quota section with the month selected, as the dispatcher draws the data tab.
        auto* month = new DashboardSelectionBinding(DashboardSelection{});
        auto* page = new MainWindowView(
            &run.model, {.quota = quota, .dashboard = run.dashboard, .dashboardSelection = month});
        month->setParent(page);
        render(page, {760, 780}, "quota-linked", run.folder, run.model);

        auto* sheet = new QWidget;
        auto* column = new QVBoxLayout(sheet);
        column->setContentsMargins(12, 12, 12, 12);
        column->addWidget(new AccountsView(run.model, *quota));
        render(sheet, {760, 850}, "accounts", run.folder, run.model);
    });
}

// The metrics panel open on eight weeks of made-up days; no recorder, so "metrics.json" is never read.
void writeLocalMetrics(Run& run) {
    const Calendar calendar = Calendar::current();
    const Instant now = run.model.now();
    const LocalMetricsExample example = localMetricsExamples(now, calendar);
    const LocalMetricsSummary summary =
        LocalMetrics::summarize(example.days, example.hatchedAt, now, calendar);
    const L10n l10n(run.model.language());
    const std::string rides = l10n("rides.progress", std::int64_t{12}, std::int64_t{77});
    render(new SectionSheet(new LocalMetricsPanel(nullptr, example.hatchedAt, now, rides, summary, {})),
           {600, 1024}, "settings-metrics", run.folder, run.model);
}

}  // namespace roam::app::Snapshots
