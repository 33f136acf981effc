/*
 * Runs the journey simulation on the bundled content and checks it in three ways: against the
 * invariants at each observed change of state, against a second run with the same seed, and
 * against a run whose journey is written to JSON and read back along the way. The tests share one
 * catalog, while each simulation is built afresh from its options. An observer given to run
 * receives the state before and after with the instant; it gathers violations as text, so they are
 * reported once the run is over.
 */
#include <gtest/gtest.h>

#include <set>

#include "RoamCore/Support/DayKey.hpp"
#include "RoamCore/Support/Json.hpp"
#include "RoamCore/Engines/Simulation/JourneySimulation.hpp"
#include "tools/support/SourceDir.hpp"

namespace roam {
namespace {

using Phase = JourneyState::Phase;

// Loaded at the first call and kept until the program ends, so the simulations can be handed a
// reference and the content directory is read once.
const CityCatalog& bundledCatalog() {
    static const CityCatalog catalog =
        CityCatalog::load(std::filesystem::path(TALLYROAM_SOURCE_DIR) / "Resources/Content");
    return catalog;
}

struct YearSummary {
    std::string json;
    std::vector<OutboundObservation> observations;
};

// The seed is the one option changed, so two calls with the same seed start from equal input.
// Returning the journey as JSON text lets a single string comparison cover all that is serialized.
YearSummary runYear(std::uint32_t seed, std::vector<std::string>* violations = nullptr,
                    std::set<Phase>* phasesSeen = nullptr) {
    fixtures::SimulationOptions options;
    options.seed = seed;
    fixtures::JourneySimulation simulation(bundledCatalog(), options);
    simulation.run({}, [&](const JourneyState& before, const JourneyState& after, Instant now) {
        if (phasesSeen != nullptr) {
            phasesSeen->insert(after.phase);
        }
        if (violations == nullptr) {
            return;
        }
        const std::string today = DayKey::string(now, simulation.calendar());
        for (const std::string& broken : fixtures::journeyInvariantViolations(before, after, now, today)) {
            violations->push_back(today + ": " + broken);
        }
    });
    Json json = simulation.journey();
    return YearSummary{dumpJson(json), simulation.observations()};
}

TEST(JourneySimulation, AYearFromShanghaiKeepsEveryInvariantAndTravelsTheWorld) {
    fixtures::SimulationOptions options;
    fixtures::JourneySimulation simulation(bundledCatalog(), options);
    std::vector<std::string> violations;
    std::set<Phase> phases;
    std::int64_t homecomings = 0;
    simulation.run({}, [&](const JourneyState& before, const JourneyState& after, Instant now) {
        phases.insert(after.phase);
        // Summing the differences counts homecomings step by step; it equals the final tripCount
        // only if no trip is counted outside an observed step, which the comparison after the run
        // checks.
        homecomings += after.tripCount - before.tripCount;
        const std::string today = DayKey::string(now, simulation.calendar());
        for (const std::string& broken : fixtures::journeyInvariantViolations(before, after, now, today)) {
            violations.push_back(today + ": " + broken);
        }
    });
    for (const std::string& broken : violations) {
        ADD_FAILURE() << broken;
        // The difference of addresses is the entry's index. The failure is added before the test,
        // so output ends with index 21, after 22 messages.
        if (&broken - violations.data() > 20) {
            break;
        }
    }

    const JourneyState& journey = simulation.journey();
    EXPECT_EQ(journey.openDate, DayKey::next(simulation.days().back().date, simulation.calendar()));
    EXPECT_EQ(phases.size(), 5u) << "every phase was seen";
    EXPECT_GE(homecomings, 4) << "the pet left and came home several times";
    EXPECT_EQ(journey.tripCount, homecomings);
    EXPECT_GE(journey.route.size(), 4u);
    EXPECT_GE(journey.stamps.size(), 3u) << "the pet crossed borders";

    std::size_t plannedDays = 0;
    std::size_t rideDays = 0;
    std::size_t daily = 0;
    std::size_t postcards = 0;
    for (const auto& [day, record] : journey.days) {
        // The conditional binds more loosely than ||, so a day adds 1 if it has a scheduled
        // vehicle or a flight, and still only 1 if it has both. An absent hadFlight counts as no
        // flight.
        plannedDays += record.scheduledRideVehicleId || record.hadFlight.value_or(false) ? 1 : 0;
        rideDays += record.rideVehicleId ? 1 : 0;
    }
    std::size_t routeStamps = 0;
    for (const Letter& letter : journey.letters) {
        routeStamps += letter.routeStamp ? 1 : 0;
        daily += letter.kind == Letter::Kind::daily ? 1 : 0;
        postcards += letter.kind == Letter::Kind::postcard ? 1 : 0;
    }
    EXPECT_GT(plannedDays, 0u) << "the pet took scheduled segments";
    EXPECT_GT(rideDays, 0u) << "and was given rides on its walks";
    EXPECT_FALSE(journey.rideBook.empty());
    EXPECT_GT(daily, 200u);
    EXPECT_GT(postcards, 0u);
    EXPECT_GT(routeStamps, 0u) << "long trips were stamped";
    EXPECT_GT(journey.totalKm, 1000);
    // Written to the test report as figures to look at; they decide nothing about passing.
    RecordProperty("homecomings", static_cast<int>(homecomings));
    RecordProperty("rideTickets", static_cast<int>(journey.rideBook.size()));
    RecordProperty("syncs", static_cast<int>(simulation.syncCount()));
}

TEST(JourneySimulation, TheSameSeedGivesTheSameJourneyByteForByte) {
    const YearSummary first = runYear(7);
    const YearSummary second = runYear(7);
    EXPECT_EQ(first.json, second.json);
    EXPECT_EQ(first.observations, second.observations);
    EXPECT_NE(runYear(8).json, first.json) << "another seed travels elsewhere";
}

TEST(JourneySimulation, AJourneyReadBackFromItsJsonEveryDayTravelsOnTheSame) {
    fixtures::SimulationOptions options;
    options.days = 60;
    fixtures::JourneySimulation plain(bundledCatalog(), options);
    plain.run();
    fixtures::JourneySimulation reread(bundledCatalog(), options);
    // Replaces the live journey with its decoded copy while the run goes on. A field that JSON
    // drops or rounds would make later days differ from the plain run.
    reread.run([](fixtures::JourneySimulation& simulation, const std::string&) {
        const Json json = simulation.journey();
        simulation.journey() = decodeJsonText<JourneyState>(dumpJson(json));
    });
    EXPECT_EQ(dumpJson(Json(reread.journey())), dumpJson(Json(plain.journey())));
}

}  // namespace
}  // namespace roam
