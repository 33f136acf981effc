// The model first: its core headers must come before Qt's keyword macros.
#include "TallyRoam/Model/AppModel.hpp"

#include <cstdio>
#include <cstdlib>

#include "RoamCore/Engines/Journey/DayStep.hpp"
#include "RoamCore/Rules/Correspondence/WishEngine.hpp"
#include "RoamCore/Support/Calendar.hpp"
#include "RoamCore/Support/DayKey.hpp"
#include "TallyRoam/Scanning/UsageError.hpp"
#include "TallyRoam/Snapshot/SnapshotModel.hpp"
#include "TallyRoam/Snapshot/SnapshotOverrides.hpp"

namespace roam::app {

namespace {

// The journey, care, time and usage overrides call this before their first setter, so a model with
// real saves stops the program while its state is still untouched.
void requireSnapshot(const AppModel& model) {
    if (!isSnapshotModel(model)) {
        std::fputs("A snapshot override was called on a model outside snapshot mode.\n", stderr);
        std::abort();
    }
}

// Puts the saved value back however the render ends.
template <class Restore>
struct Restoring {
    Restore restore;
    // Runs on a normal return and when an exception unwinds through the override. Where the
    // callback reads a saved value by reference, that value has to be declared before the guard,
    // because locals are destroyed in reverse order.
    ~Restoring() { restore(); }
};
template <class Restore>
Restoring(Restore) -> Restoring<Restore>;

}  // namespace

void withSnapshotState(AppModel& model, const std::function<void(JourneyState&)>& update,
                       const std::function<void()>& render) {
    requireSnapshot(model);
    std::optional<JourneyState> saved = model.state();
    // Armed before the edit, so a throwing update is undone too. It also runs when there was no
    // journey, which removes one set during the render.
    const Restoring restore{[&] { model.setState(std::move(saved)); }};
    if (saved) {
        // The edit works on a second copy, because `saved` must still hold the first value when
        // the guard hands it back.
        JourneyState edited = *saved;
        update(edited);
        model.setState(std::move(edited));
    }
    render();
}

void withSnapshotCare(AppModel& model, const std::function<void(CareState&)>& update,
                      const std::function<void()>& render) {
    requireSnapshot(model);
    std::optional<CareState> saved = model.care();
    // Nested in another care override, this gives back the outer one's record, not the one the
    // model started with.
    const Restoring restore{[&] { model.setCare(std::move(saved)); }};
    if (saved) {
        CareState edited = *saved;
        update(edited);
        model.setCare(std::move(edited));
    }
    render();
}

void withSnapshotTime(AppModel& model, Instant at, const std::function<void()>& render) {
    requireSnapshot(model);
    const Instant saved = model.now();
    const Restoring restore{[&] { model.setNow(saved); }};
    model.setNow(at);
    render();
}

void withSnapshotUsage(AppModel& model, UsageDisplayState state, const std::function<void()>& render) {
    requireSnapshot(model);
    // Taken together before the first change: the two branches below touch different parts, and
    // one guard puts back all seven values whichever branch ran.
    struct Saved {
        std::optional<JourneyState> state;
        std::optional<Instant> lastScan;
        std::exception_ptr lastError;
        std::map<std::string, double> history;
        std::optional<UsageTotals> todayTotals;
        std::optional<std::vector<DayDetail>> dashboardDays;
        bool usageFailed = false;
    } saved{model.state(),
            model.scanBook().lastScan,
            model.lastError(),
            model.scanBook().history,
            model.scanBook().todayTotals,
            model.scanBook().dashboardDays,
            model.scanBook().usageFailed};
    const Restoring restore{[&] {
        model.setState(std::move(saved.state));
        model.updateScanBook([&](ScanBook& book) { book.lastScan = saved.lastScan; });
        model.setLastError(saved.lastError);
        model.updateScanBook([&](ScanBook& book) {
            book.history = std::move(saved.history);
            book.todayTotals = saved.todayTotals;
            book.dashboardDays = std::move(saved.dashboardDays);
            book.usageFailed = saved.usageFailed;
        });
    }};
    const bool failed = state == UsageDisplayState::failed;
    model.updateScanBook([&](ScanBook& book) { book.usageFailed = failed; });
    if (failed) {
        // A failure changes only the flag and the error; the journey, the history and the days
        // stay as the model had them.
        model.setLastError(std::make_exception_ptr(UsageError::missingBinary()));
    } else {
        const Instant now = model.now();
        if (const std::optional<CityCatalog>& catalog = model.catalog())
            model.setState(JourneyState::newJourney(7, "shanghai", std::nullopt,
                                                    DayKey::string(now, Calendar::current()), now, std::nullopt,
                                                    std::nullopt, *catalog));
        // The scan counts as finished at the model's present moment, with nothing found: the day
        // list below is set but empty, not absent.
        model.updateScanBook([&](ScanBook& book) { book.lastScan = now; });
        model.setLastError(nullptr);
        model.updateScanBook([&](ScanBook& book) {
            book.history = {};
            book.todayTotals = std::nullopt;
            book.dashboardDays = std::vector<DayDetail>{};
        });
    }
    render();
}

void withSnapshotEncountersAvailable(AppModel& model, const std::function<void()>& action) {
    // An ordinary model is let through here instead of stopping the program, and its hub book is
    // not written.
    if (!isSnapshotModel(model)) {
        action();
        return;
    }
    const Restoring restore{
        [&] { model.updateHubBook([&](HubBook& book) { book.snapshotEncountersAvailable = false; }); }};
    model.updateHubBook([&](HubBook& book) { book.snapshotEncountersAvailable = true; });
    action();
}

void syncWithToday(const AppModel& model, const std::optional<DayUsage>& today, JourneyState& journey) {
    const std::optional<CityCatalog>& catalog = model.catalog();
    if (!today || !catalog)
        return;
    // Read from the record in place at the moment of the call, so inside withSnapshotCare the tags
    // are those of the fixture's wish. Without a record the set stays empty.
    std::set<std::string> wishTags;
    if (const std::optional<CareState>& care = model.care())
        wishTags = WishEngine::target(*care).tags;
    // The step gets today's usage alone: no finalized days, no hourly split and no cities to
    // revisit.
    const std::vector<DayUsage> none;
    const JourneyEngine::HourlyUsage hourly;
    const std::set<std::string> noCities;
    const std::optional<WishTarget> noWish;
    const Calendar days = Calendar::current();
    try {
        JourneyEngine::sync(journey, {.today = *today,
                                      .finalized = none,
                                      .hourly = hourly,
                                      .now = model.now(),
                                      .calendar = days,
                                      .catalog = *catalog,
                                      .wishTags = wishTags,
                                      .wishTarget = noWish,
                                      .revisitCities = noCities,
                                      .deliveryTime = DeliveryTime::standard});
    } catch (const std::exception&) {
        // The journey stays as the edit left it.
    }
}

}  // namespace roam::app
