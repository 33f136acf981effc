/*
 * Makes save folders for whole-application runs and checks them after a run. A journey comes fresh
 * or from one of two simulations played up to yesterday, and its phase, letters and times are set
 * so that the application has a known state to start from. Writing and checking both go through a
 * SaveStore with the same options and the same catalog. A check fills a summary that the caller
 * can hand to the next check as the earlier state, so losses between two checks show up as faults
 * in words.
 */
#include "tools/support/Desktop/SoakSaves.hpp"

#include <unistd.h>

#include <set>

#include "RoamCore/Content/Catalog/CityCatalog.hpp"
#include "RoamCore/Display/Simulation/MailSimulation.hpp"
#include "RoamCore/Engines/Journey/TravelFuel.hpp"
#include "RoamCore/Engines/Mail/MailWorkflow.hpp"
#include "RoamCore/Engines/Save/SaveStore.hpp"
#include "RoamCore/Engines/Simulation/JourneySimulation.hpp"
#include "RoamCore/Support/DayKey.hpp"
#include "tools/support/Saves/SaveStoreOptions.hpp"  // the store's options as the application's model makes them
#include "tools/support/SourceDir.hpp"

namespace roam::desktop {

namespace fs = std::filesystem;

namespace {

const CityCatalog& catalog() {
    // Loaded on the first call and shared by reference from then on. If the load throws, the next
    // call tries again.
    static const CityCatalog shipped =
        CityCatalog::load(fs::path(TALLYROAM_SOURCE_DIR) / "Resources/Content");
    return shipped;
}

template <class Record>
std::string stateInWords(const SaveLoadResult<Record>& result) {
    using State = typename SaveLoadResult<Record>::State;
    switch (result.state()) {
        case State::loaded:
            return "loaded";
        case State::corrupted:
            return "corrupted";
        case State::tooNew:
            return "written by a newer version " + std::to_string(result.tooNewVersion().value_or(0));
        case State::unreadable:
            return "unreadable (" + *result.reason() + ")";
        case State::missing:
            return "missing";
    }
    // Reached just when the state holds none of the values listed above.
    return "in an unknown state";
}

}  // namespace

void seedSaves(const fs::path& folder, Instant now) {
    const Calendar calendar = Calendar::current();
    const std::string today = DayKey::string(now, calendar);
    writeSaves(folder,
               JourneyState::newJourney(7, "shanghai", PetID{"snail"}, today, now, std::nullopt, std::nullopt,
                                        catalog()),
               CareState("Mochi", PetID{"snail"}, today, calendar));
}

LongJourney longJourney(int days) {
    fixtures::SimulationOptions options;
    options.days = days;
    // With `days` 3 on 10 March the start date is 7 March, so the days played are the 7th, 8th and
    // 9th.
    options.startDate = DayKey::string(Instant::now().advanced(-86400.0 * days), Calendar::current());
    fixtures::JourneySimulation simulation(catalog(), options);
    simulation.run();
    const Calendar calendar = Calendar::current();
    LongJourney played{
        .journey = simulation.journey(),
        .care = CareState("Mochi", simulation.journey().pet, simulation.journey().startDate, calendar),
        .end = simulation.journey().phaseSince};
    // With no letters, `end` stays at the start of the journey's last phase; otherwise the latest
    // delivery moves it on.
    for (const Letter& letter : played.journey.letters)
        played.end = std::max(played.end, letter.deliverAt);
    // Run at `end`, after the loop has settled it: at an earlier moment the last letters would not
    // be due yet.
    MailWorkflow::process(played.journey, played.care,
                          {.catalog = catalog(),
                           .at = played.end,
                           .calendar = calendar,
                           .weeklyMail = false,
                           .sponsorContentEnabled = false,
                           .deliveryTime = {}});
    return played;
}

LongJourney mailedJourney(int days, Instant now) {
    fixtures::MailSimulationOptions options = fixtures::MailSimulationOptions::inMemory(days);
    options.journey.startDate = DayKey::string(now.advanced(-86400.0 * days), Calendar::current());
    fixtures::MailSimulation simulation(catalog(), options);
    simulation.run();
    LongJourney played{.journey = simulation.journey(), .care = simulation.care(), .end = now};
    JourneyState& journey = played.journey;
    // The departure's wait, or the stay, is over a minute before `now`: the start's first step moves on.
    switch (journey.phase) {
        case JourneyPhase::home:
            // A pet at home has no departure under way, so it gets the phase and the leg's fuel
            // here and then shares the start time set for a pending one.
            journey.phase = JourneyPhase::pending;
            journey.legFuel = 40'000'000;
            [[fallthrough]];
        case JourneyPhase::pending:
            journey.phaseSince = now.advanced(-JourneyEngine::departureWait - 60);
            break;
        case JourneyPhase::staying:
            journey.phaseSince = now.advanced(-stayLength - 60);
            break;
        case JourneyPhase::outbound:
        case JourneyPhase::returning:
            break;
    }
    return played;
}

void writeSaves(const fs::path& folder, const JourneyState& journey, const CareState& care) {
    SaveStore store(folder, roam::test::storeOptions(catalog()));
    store.load();
    store.save(journey);
    store.save(care);
}

std::vector<std::string> checkSaves(const fs::path& folder, const SaveSummary* earlier,
                                    SaveSummary& summary) {
    std::vector<std::string> faults;
    // The process id keeps test processes that run side by side out of each other's copy; a second
    // check in the same process reuses the name, hence the removal first.
    const fs::path copy = fs::temp_directory_path() / ("tallyroam-saves-" + std::to_string(::getpid()));
    fs::remove_all(copy);
    fs::create_directories(copy);
    // A file that is not there is skipped, because copy_file would throw; the load then reports it
    // as a fault.
    for (const char* name : {"journey.json", "care.json"})
        if (fs::exists(folder / name))
            fs::copy_file(folder / name, copy / name);
    SaveStore store(copy, roam::test::storeOptions(catalog()));
    store.load();
    fs::remove_all(copy);
    // Points into `store`, which has to outlive it. The copy on disk is no longer needed by now.
    const JourneyState* journey = store.journey().record();
    if (!journey)
        faults.push_back("journey.json did not load: " + stateInWords(store.journey()));
    if (!store.care().record())
        faults.push_back("care.json did not load: " + stateInWords(store.care()));
    // Returns after the care check so that both files' faults are told; `summary` keeps what the
    // caller had in it.
    if (!journey)
        return faults;

    summary = SaveSummary{
        .deliverAt = {}, .days = journey->days.size(), .km = journey->totalKm, .trips = journey->tripCount};
    for (const Letter& letter : journey->letters) {
        // For an id that comes twice, emplace keeps the first letter's time, and that one is
        // compared below.
        if (!summary.deliverAt.emplace(letter.id, letter.deliverAt.unix()).second)
            faults.push_back("letter " + std::to_string(letter.id) + " is in the journey twice");
        if (letter.deliverAt.seconds == 0)
            faults.push_back("letter " + std::to_string(letter.id) + " has no delivery time");
    }
    if (!earlier)
        return faults;
    // Goes through the earlier letters alone, so new ones are no fault. Times are compared
    // exactly: a saved time must come back as the same double.
    for (const auto& [id, at] : earlier->deliverAt) {
        const auto found = summary.deliverAt.find(id);
        if (found == summary.deliverAt.end())
            faults.push_back("letter " + std::to_string(id) + " was saved before and is gone now");
        else if (found->second != at)
            faults.push_back("letter " + std::to_string(id) + " was to arrive at " + std::to_string(at) +
                             " and now arrives at " + std::to_string(found->second));
    }
    if (summary.days < earlier->days)
        faults.push_back("the journey had " + std::to_string(earlier->days) + " day records and now has " +
                         std::to_string(summary.days));
    // The margin absorbs rounding in the sum: 100 km before and 99.9999999 now passes, 99.9 is a
    // fault.
    if (summary.km + 1e-6 < earlier->km)
        faults.push_back("the journey had travelled " + std::to_string(earlier->km) + " km and now " +
                         std::to_string(summary.km));
    return faults;
}

}  // namespace roam::desktop
