/*
 * Measures how quickly the dashboard redraws by changing its selection step by step and timing
 * each change until a finished frame has been rendered. runIfAsked parses the arguments, builds a
 * model whose clock stands still and loads the usage data, then Script plays the scenarios. Script
 * edits one selection binding that the dashboard tab shows, and after each edit Frames runs the
 * event loop until the window has settled. The counters are shared by the store, the views and
 * Frames, which reads them to notice views still being evaluated. They are reset after the first
 * selection is computed and before the tab is built, so the totals at the end leave out the
 * loading. Results go to standard output and errors to standard error.
 */
#include "TallyRoam/Shell/DashboardMeasurement.hpp"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <functional>
#include <future>
#include <map>
#include <memory>
#include <set>
#include <thread>

#include "RoamCore/Records/Dashboard/DashboardMeasurementCounters.hpp"
#include "RoamCore/Support/DayKey.hpp"
#include "TallyRoam/Model/AppModel.hpp"
#include "TallyRoam/Platform/ApplicationResources.hpp"
#include "TallyRoam/Platform/UserDefaults.hpp"
#include "TallyRoam/Scanning/UsageSource.hpp"
#include "TallyRoam/Services/Dashboard/DashboardMeasurementOptions.hpp"
#include "TallyRoam/Services/Dashboard/DashboardSelectionBinding.hpp"
#include "TallyRoam/Services/Dashboard/DashboardStore.hpp"
#include "TallyRoam/Snapshot/SnapshotModel.hpp"
#include "TallyRoam/Views/Dashboard/DashboardTab.hpp"
#include "TallyRoam/Views/Pixel/ViewEnvironment.hpp"

#include <QApplication>
#include <QEventLoop>
#include <QLayout>
#include <QPixmap>
#include <QRandomGenerator>
#include <QScreen>
#include <QScrollBar>
#include <QTimer>
#include <QVBoxLayout>

namespace roam::app::DashboardMeasurement {

namespace {

using Counters = DashboardMeasurementCounters;
using Sample = Counters::Sample;
using Kind = DashboardMeasurementError::Kind;

// The limit applies to each draw separately, not to the whole script.
constexpr std::chrono::milliseconds frameTimeout{2000};
constexpr std::chrono::milliseconds passWait{1};
constexpr std::chrono::milliseconds idleWait{10'000};
constexpr int scrollSteps = 60;
// Both ends of the range count, so 29 days back gives 30 days: with today at ordinal 100 the range
// is 71 to 100.
constexpr std::int64_t monthDaysBack = 29;

// Flushes after each line, so that a reader on a pipe sees results while the script still runs and
// keeps them if it ends early.
void printLine(const std::string& line) {
    std::fwrite(line.data(), 1, line.size(), stdout);
    std::fputc('\n', stdout);
    std::fflush(stdout);
}

// The start must come from the same uptime clock. A start of 1,000,000 ns read at 3,500,000 ns
// gives 2.5 ms.
double millisecondsSince(std::uint64_t start) {
    return static_cast<double>(Counters::uptimeNanoseconds() - start) / 1'000'000.0;
}

// Gives the event loop the main thread for about `wait`.
void pass(std::chrono::milliseconds wait) {
    // A nested event loop: timers, paints and posted results of the whole application run inside
    // it, so state the caller read before may have changed on return. With the loop as its context
    // object, the timer cannot fire into a loop that is gone.
    QEventLoop loop;
    QTimer::singleShot(wait, &loop, &QEventLoop::quit);
    loop.exec();
}

// An event that has not been recorded may be absent from the snapshot and counts as zero.
std::int64_t bodyCount(const Counters& counters) {
    const auto samples = counters.snapshot();
    const auto found = samples.find(Counters::Event::body);
    return found == samples.end() ? 0 : found->second.count;
}

// Whether any layout under the widget had to be redone now.
bool relayout(QWidget* root) {
    // Asking does the work: activate() performs a pending layout and reports whether it had to.
    // There is no early return, so one call brings all layouts up to date, and a second call is
    // false unless something invalidated them again. findChildren leaves out the root itself,
    // hence the prepend.
    bool redone = false;
    QList<QWidget*> widgets = root->findChildren<QWidget*>();
    widgets.prepend(root);
    for (QWidget* widget : widgets)
        if (QLayout* layout = widget->layout(); layout && layout->activate())
            redone = true;
    return redone;
}

// "unavailable" means the window settled but rendering it gave no picture, while "timeout" means
// it did not settle in time.
enum class Outcome { drawn, timeout, unavailable };

const char* rawValue(Outcome outcome) {
    switch (outcome) {
        case Outcome::drawn:
            return "drawn";
        case Outcome::timeout:
            return "timeout";
        case Outcome::unavailable:
            return "unavailable";
    }
    return "unavailable";
}

// A frame counts as drawn after two passes in a row found the window settled, the content showing what
// the selection asks for and no dashboard view evaluated again in between; then the whole window is
// rendered once.
class Frames {
  public:
    // The host and the counters are borrowed and must outlive this object. The callback decides
    // whether the content matches the selection.
    Frames(QWidget* host, const Counters& counters, std::function<bool()> contentReady)
        : host_(host), counters_(counters), contentReady_(std::move(contentReady)) {}

    Outcome draw() {
        const auto deadline = std::chrono::steady_clock::now() + frameTimeout;
        // The baseline is taken before the first pass, so a view evaluated during that pass
        // already makes it unstable.
        std::int64_t previousBodies = bodyCount(counters_);
        bool previousStable = false;
        for (;;) {
            pass(passWait);
            // Delivers the layout requests posted so far, for all widgets, so that relayout sees
            // their effect in this round and not in the next.
            QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
            const bool settled = !relayout(host_);
            const std::int64_t bodies = bodyCount(counters_);
            // Content is asked for once the layout is settled. With a baseline of 5 and body
            // counts of 5, 6, 6, 6 in four passes, the second is unstable, the third and fourth
            // are stable, and the frame is drawn after the fourth.
            const bool stable = settled && contentReady_() && bodies == previousBodies;
            const auto now = std::chrono::steady_clock::now();
            if (stable && previousStable) {
                // A window that settles after the deadline is still a timeout, for example when
                // one slow handler held the event loop during the pass.
                if (now > deadline)
                    return Outcome::timeout;
                // grab() paints the window and its children into a pixmap, so the cost of painting
                // is part of the time the caller measures.
                const QPixmap frame = host_->grab();
                return frame.isNull() ? Outcome::unavailable : Outcome::drawn;
            }
            if (now >= deadline)
                return Outcome::timeout;
            previousBodies = bodies;
            previousStable = stable;
        }
    }

  private:
    QWidget* host_;
    const Counters& counters_;
    std::function<bool()> contentReady_;
};

// One error for data that could not be read, a locked model and an empty store, all raised before
// a window is shown.
DashboardMeasurementError unavailableData() {
    return DashboardMeasurementError(Kind::unavailable,
                                     "Dashboard data could not be loaded; no measurements were recorded.");
}

// The days reach back without a lower limit, while the hours cover the last 30 days.
struct Data {
    std::vector<DayDetail> days;
    std::vector<HourUsage> hours;
};

// The days and the month's hours, from the synthetic data or from the usage tool, read off the main
// thread while the event loop keeps running.
Data loadData(const std::optional<DashboardSyntheticData>& synthetic, Instant now, const Calendar& calendar) {
    // The filters below compare keys as text, which relies on day keys sorting in date order.
    const std::string today = DayKey::string(now, calendar);
    const std::string monthStart = DayKey::string(DayKey::ordinal(now, calendar) - monthDaysBack, calendar);
    if (synthetic) {
        Data data;
        for (const DayDetail& day : synthetic->days)
            if (day.date <= today)
                data.days.push_back(day);
        for (const HourUsage& hour : synthetic->hours)
            if (monthStart <= hour.date && hour.date <= today)
                data.hours.push_back(hour);
        return data;
    }
    // The task borrows the local keys by reference. They outlive it even if this function is left
    // early, because the future of std::async waits for its task when destroyed.
    auto reading = std::async(std::launch::async, [&] {
        UsageReadOptions read;
        read.resourcesFolder = ApplicationResources::folder();
        Data data;
        data.days = UsageSource::fetch(std::nullopt, today, read);
        data.hours = UsageSource::fetchHours(monthStart, today, read);
        return data;
    });
    // Alternates a short wait for the result with a turn of the event loop, so the window system
    // still gets answers during a long read.
    while (reading.wait_for(std::chrono::milliseconds(5)) != std::future_status::ready)
        pass(std::chrono::milliseconds(5));
    try {
        // get() rethrows here, on the main thread, whatever the task threw.
        return reading.get();
    } catch (const std::exception&) {
        // The usage tool's own error belongs to the loader; here it only means there is nothing to measure.
        throw unavailableData();
    }
}

// One play of the scenarios. Each scenario starts from the selection the one before left behind,
// so changing their order changes what is measured.
class Script {
  public:
    Script(AppModel& model, Counters& counters, Data data, Instant now)
        : model_(model),
          counters_(counters),
          data_(std::move(data)),
          calendar_(Calendar::current()),
          store_(DayKey::string(now, calendar_), {}, &counters),
          now_(now) {}

    void run() {
        if (model_.isLocked() && !model_.savesInMemory())
            throw unavailable();
        // The store has to be filled before hasInput is asked, and both come before any request
        // for a selection.
        store_.update(data_.days, data_.hours, now_);
        if (!store_.hasInput())
            throw unavailable();
        model_.setTab(MainTab::data);
        const AppTheme theme = model_.theme();
        // A theme without a definition gives a limit of zero series.
        const auto seriesLimit =
            static_cast<std::int64_t>(theme.definition ? theme.definition->series.size() : 0);
        // As the application's loader does after each read: the stored selection's presentation is asked
        // for before any window shows it.
        store_.select(store_.request(DashboardSelection{}, seriesLimit, calendar_));
        while (!store_.result())
            pass(passWait);

        // A binding of the script's own, separate from the model, with a known starting point for
        // the scenarios.
        DashboardSelectionBinding measured(DashboardSelection{
            .period = DashboardPeriod::month, .metric = DashboardMetric::total, .showModels = false});
        // The set removes repeats and sorts: rows of b, a, b give the tools a and b, hence two
        // samples under "filter.tool".
        std::set<std::string> clients;
        for (const DayDetail& day : data_.days)
            for (const UsageRow& row : day.rows)
                clients.insert(row.client);
        const std::vector<std::string> tools(clients.begin(), clients.end());

        const DashboardEnvironment env{
            .theme = theme,
            .l10n = std::make_shared<L10n>(model_.language(), L10n::bundleLookup, &counters_),
            .calendar = calendar_,
            .counters = &counters_};
        // Declared after the environment and the binding, so the window and the widgets in it are
        // destroyed before the objects they use.
        QWidget window;
        window.setWindowTitle(QStringLiteral("Dashboard measurement"));
        window.resize(940, 800);
        QPalette palette = window.palette();
        palette.setColor(QPalette::Window, env.color(ThemeToken::background));
        window.setPalette(palette);
        window.setAutoFillBackground(true);
        if (QScreen* screen = QGuiApplication::primaryScreen())
            window.move(screen->availableGeometry().center() - window.rect().center());

        // Drops the counts of the preparation above. The clock starts before the tab is
        // constructed, so the first display includes building the widgets.
        counters_.reset();
        const std::uint64_t firstStart = Counters::uptimeNanoseconds();
        auto* column = new QVBoxLayout(&window);
        column->setContentsMargins(0, 0, 0, 0);
        auto* tab = new DashboardTab(env, &store_, &measured);
        // Under the model's root, as in the main window: the page's pixel controls take their theme and
        // language from there.
        column->addWidget(new LocalizedRoot(&model_, tab));
        window.show();
        window.raise();
        window.activateWindow();

        Frames frames(&window, counters_, [&] { return tab->showsCurrentSelection(); });
        // A frame that fails prints its status line at once and returns false, which keeps its
        // time out of the samples.
        const auto drawFor = [&](const std::string& name) {
            const Outcome outcome = frames.draw();
            if (outcome == Outcome::drawn)
                return true;
            printLine(dashboardMeasurementLine(name, {}, std::string(" status=") + rawValue(outcome)));
            return false;
        };
        // The clock starts before the edit, so a sample covers the edit, the recomputation, at
        // least two passes of the event loop and the rendering.
        const auto measure = [&](const std::string& name,
                                 const std::function<void(DashboardSelection&)>& change) {
            const std::uint64_t start = Counters::uptimeNanoseconds();
            measured.edit(change);
            if (drawFor(name))
                samples_[name].add(millisecondsSince(start));
        };

        // First display.
        Sample first;
        if (drawFor("first_display")) {
            const double elapsed = millisecondsSince(firstStart);
            first = {.count = 1, .totalMilliseconds = elapsed, .maxMilliseconds = elapsed};
        }
        // Printed even when the first frame failed; the status line then comes first and this one
        // carries the default sample.
        printLine(dashboardMeasurementLine("first_display", first));

        // Ranges, five rounds over every period.
        for (int round = 0; round < 5; ++round)
            for (const DashboardPeriod period : allDashboardPeriods)
                measure("range." + std::string(enumText(period)), [&](DashboardSelection& s) {
                    s.period = period;
                    s.day.reset();
                });

        // Metrics; the one already shown is primed away first so that each change is a change.
        for (const DashboardMetric metric : allDashboardMetrics) {
            // If total is already shown, the view goes to messages untimed and the change back to
            // total is what gets measured.
            if (measured.value().metric == metric) {
                measured.edit([](DashboardSelection& s) { s.metric = DashboardMetric::messages; });
                drawFor("metric.prime");
            }
            measure("metric." + std::string(enumText(metric)),
                    [&](DashboardSelection& s) { s.metric = metric; });
        }

        if (!tools.empty()) {
            for (const std::string& tool : tools)
                measure("filter.tool", [&](DashboardSelection& s) { s.client = tool; });
            // Removes the last tool's filter, so the scenarios that follow show all tools again.
            measure("filter.clear", [](DashboardSelection& s) { s.client.reset(); });
        }

        // Starts from models shown, so that both timed switches below really change something:
        // first to tools, then back to models.
        measured.edit([](DashboardSelection& s) { s.showModels = true; });
        drawFor("detail.prime");
        measure("detail.tools", [](DashboardSelection& s) { s.showModels = false; });
        measure("detail.models", [](DashboardSelection& s) { s.showModels = true; });

        // Scrolling from the top of the page to its bottom in sixty steps.
        QScrollBar* bar = tab->verticalScrollBar();
        if (bar == nullptr) {
            printLine(dashboardMeasurementLine("scroll", {}, " status=unavailable"));
        } else {
            // The range is read once, after the detail switch has set the page's final height, and
            // all steps are computed from it.
            const int start = bar->minimum();
            const int end = bar->maximum();
            bar->setValue(start);
            drawFor("scroll.prime");
            for (int n = 1; n <= scrollSteps; ++n) {
                const std::uint64_t began = Counters::uptimeNanoseconds();
                // Multiplies before dividing so that the last step lands exactly on the end. For a
                // range of 0 to 1000, step 1 is 16 and step 60 is 1000; dividing first would stop
                // at 960.
                bar->setValue(start + (end - start) * n / scrollSteps);
                if (drawFor("scroll"))
                    samples_["scroll"].add(millisecondsSince(began));
            }
        }

        // Fixes the order of the report, which the sorted map of samples would not give.
        std::vector<std::string> summary;
        for (const DashboardPeriod period : allDashboardPeriods)
            summary.push_back("range." + std::string(enumText(period)));
        for (const DashboardMetric metric : allDashboardMetrics)
            summary.push_back("metric." + std::string(enumText(metric)));
        for (const char* name : {"filter.tool", "filter.clear", "detail.tools", "detail.models", "scroll"})
            summary.emplace_back(name);
        // Indexing the map adds a default sample for a missing name, so each scenario has its line
        // even if no tool exists or no frame was drawn.
        for (const std::string& name : summary)
            printLine(dashboardMeasurementLine(name, samples_[name]));

        // Idle: an unchanged dashboard must not evaluate its views again.
        const std::int64_t bodiesBefore = bodyCount(counters_);
        const std::uint64_t idleStart = Counters::uptimeNanoseconds();
        // The event loop keeps running meanwhile, so timers and late results can still trigger the
        // evaluations being counted.
        pass(idleWait);
        const double idle = millisecondsSince(idleStart);
        printLine(dashboardMeasurementLine(
            "idle", {.count = 1, .totalMilliseconds = idle, .maxMilliseconds = idle},
            " body_evaluations=" + std::to_string(bodyCount(counters_) - bodiesBefore)));

        // Taken after the idle wait, so the totals include it. Walking the list of events, not the
        // snapshot, prints a line for events that did not occur too.
        const auto final = counters_.snapshot();
        for (const Counters::Event event : Counters::allEvents) {
            const auto found = final.find(event);
            printLine(dashboardMeasurementLine("counter." + std::string(enumText(event)),
                                               found == final.end() ? Sample{} : found->second));
        }
        window.close();
        // The store's workers must be done before the store and the counters it points to go away.
        store_.waitForWorkers();
    }

  private:
    static DashboardMeasurementError unavailable() { return unavailableData(); }

    AppModel& model_;
    Counters& counters_;
    Data data_;
    // Must stay above store_: members are initialised in the order declared, and the store's first
    // argument is a day key made with this calendar.
    Calendar calendar_;
    DashboardStore store_;
    Instant now_;
    std::map<std::string, Sample> samples_;
};

// An unset variable becomes none, since a std::string must not be built from a null pointer.
std::optional<std::string> environmentValue(const char* name) {
    const char* value = std::getenv(name);
    return value != nullptr ? std::optional<std::string>(value) : std::nullopt;
}

}  // namespace

// Bad arguments, a failed setup and a failed script give 1, and a completed script gives 0. A
// frame that timed out does not change the status; it shows in the printed lines.
std::optional<int> runIfAsked(const std::vector<std::string>& arguments) {
    std::optional<DashboardMeasurementOptions> options;
    try {
        options = DashboardMeasurementOptions::parse(arguments, environmentValue("TALLY_ROAM_DATA_DIR"));
    } catch (const std::exception& error) {
        std::fprintf(stderr, "%s\n", error.what());
        return 1;
    }
    if (!options)
        return std::nullopt;

    // Declared first so that it outlives the script, whose store and views hold pointers to it.
    Counters counters(Counters::isMeasuring(arguments));
    // One instant serves the synthetic data, the model's clock and the day keys, so a run that
    // crosses midnight keeps a single "today".
    const Instant now = Instant::now();
    // Declared before the model, which receives a raw pointer to it, and therefore destroyed after
    // it.
    std::unique_ptr<FileUserDefaults> defaults;
    std::unique_ptr<AppModel> model;
    std::optional<DashboardSyntheticData> synthetic;
    try {
        if (options->syntheticDays)
            synthetic = DashboardSyntheticData::make(*options->syntheticDays, now, Calendar::current());
        defaults = std::make_unique<FileUserDefaults>(FileUserDefaults::standardFile());
        model = std::make_unique<AppModel>(
            snapshotModelOptions({.defaults = defaults.get(),
                                  .directory = options->directory,
                                  .now = [now] { return now; },
                                  .onboardingSeed = QRandomGenerator::global()->generate(),
                                  .runtimeEnabled = false}));
    } catch (const std::exception& error) {
        std::fprintf(stderr, "%s\n", error.what());
        return 1;
    }

    try {
        Data data = loadData(synthetic, now, Calendar::current());
        Script script(*model, counters, std::move(data), now);
        script.run();
    } catch (const std::exception& error) {
        std::fprintf(stderr, "Dashboard measurement failed: %s\n", error.what());
        return 1;
    }
    return 0;
}

}  // namespace roam::app::DashboardMeasurement
