// Every letter of a run read against what the journey did: two seeds and two homes (one outside
// China), each day through the day step, the mail workflow, the saves and a reload. The run is short
// by default; TALLYROAM_LONG_RUNS=1 (scripts/test --long) makes each one two years.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <set>
#include <utility>
#include <functional>
#include <string>

#include "tools/support/Letters/LetterTruth.hpp"
#include "tools/support/Letters/MailFixture.hpp"

namespace roam {
namespace {

using test::LetterTruth;

struct TruthRun {
    std::uint32_t seed;
    const char* home;
    const char* zone;
};

int runDays() {
    const char* longRuns = std::getenv("TALLYROAM_LONG_RUNS");
    return longRuns != nullptr && std::string(longRuns) == "1" ? 730 : 150;
}

std::string listed(const std::vector<LetterTruth::Finding>& findings) {
    std::string text;
    for (std::size_t at = 0; at < findings.size() && at < 25; ++at)
        text += findings[at].rule + "  " + findings[at].date + "  #" + std::to_string(findings[at].letterId) +
                "  " + findings[at].detail + "\n";
    return text;
}

class LettersTellTheTruth : public testing::TestWithParam<TruthRun> {};

TEST_P(LettersTellTheTruth, EveryLetterFitsTheJourneysOwnRecords) {
    const TruthRun run = GetParam();
    fixtures::MailSimulationOptions options;
    options.journey.seed = run.seed;
    options.journey.startCityId = run.home;
    options.journey.timeZone = run.zone;
    options.journey.days = runDays();
    const test::ScratchFolder scratch;
    options.saveFolder = scratch.path() / "data";
    fixtures::MailSimulation simulation(test::bundledCatalog(), options);
    LetterTruth truth(test::bundledCatalog(), simulation.care().petName);
    simulation.run(truth.dayHook(), truth.syncHook(simulation.calendar()));

    ASSERT_GT(simulation.journey().letters.size(), static_cast<std::size_t>(options.journey.days / 3));
    const std::vector<LetterTruth::Finding> findings = truth.check(simulation.journey(), simulation.calendar());
    EXPECT_TRUE(findings.empty()) << findings.size() << " findings:\n" << listed(findings);
}

INSTANTIATE_TEST_SUITE_P(TwoSeedsTwoHomes, LettersTellTheTruth,
                         testing::Values(TruthRun{20250101, "shanghai", "Asia/Shanghai"},
                                         TruthRun{7, "shanghai", "Asia/Shanghai"},
                                         TruthRun{20250101, "lisbon", "Europe/Lisbon"},
                                         TruthRun{7, "lisbon", "Europe/Lisbon"}),
                         [](const testing::TestParamInfo<TruthRun>& info) {
                             return std::string(info.param.home) + "Seed" + std::to_string(info.param.seed);
                         });

// The checks are not empty: each fault planted in a clean run is found under its own rule.
TEST(LetterTruth, AFaultPlantedInACleanRunIsFoundUnderItsRule) {
    fixtures::MailSimulationOptions options;
    options.journey.days = 100;
    options.saves = false;
    fixtures::MailSimulation simulation(test::bundledCatalog(), options);
    LetterTruth truth(test::bundledCatalog(), simulation.care().petName);
    simulation.run(truth.dayHook(), truth.syncHook(simulation.calendar()));
    const JourneyState& clean = simulation.journey();
    std::set<std::pair<std::string, std::int64_t>> baseline;
    for (const LetterTruth::Finding& finding : truth.check(clean, simulation.calendar()))
        baseline.insert({finding.rule, finding.letterId});

    // The first letter that fits and that the clean run finds nothing wrong with under `rule`.
    const char* rule = "";
    const auto firstLetter = [&](JourneyState& journey, const std::function<bool(const Letter&)>& fits) -> Letter* {
        for (Letter& letter : journey.letters)
            if (fits(letter) && !baseline.contains({rule, letter.id}))
                return &letter;
        return nullptr;
    };
    const auto arrival = [](const Letter& letter) {
        return letter.kind == Letter::Kind::daily && !letter.transitTargetId && !letter.arrivals.empty() &&
               letter.texts && !letter.shortNote;
    };

    struct Plant {
        const char* rule;
        std::function<Letter*(JourneyState&)> plant;  // the letter planted in, or none
    };
    const std::vector<Plant> plants{
        {"bodyCity",
         [&](JourneyState& journey) {
             Letter* letter = firstLetter(journey, arrival);
             if (letter != nullptr)
                 (*letter->texts)["en"] = "I bought a postcard of Buenos Aires at the harbour.";
             return letter;
         }},
        {"earlierStops",
         [&](JourneyState& journey) {
             Letter* letter = firstLetter(journey, [&](const Letter& l) { return arrival(l) && l.arrivals.size() == 1; });
             if (letter != nullptr)
                 letter->arrivals.insert(letter->arrivals.begin(), "buenosaires");
             return letter;
         }},
        {"title",
         [&](JourneyState& journey) {
             Letter* letter = firstLetter(journey, arrival);
             if (letter != nullptr)
                 letter->cityId = "auckland";
             return letter;
         }},
        {"person",
         [&](JourneyState& journey) {
             Letter* letter = firstLetter(journey, arrival);
             if (letter != nullptr)
                 (*letter->texts)["en"] = "Mochi found a shell on the path, and I kept it.";
             return letter;
         }},
        {"weeklySpan",
         [&](JourneyState& journey) {
             Letter* letter = firstLetter(journey, [](const Letter& l) { return l.weeklySummary.has_value(); });
             if (letter != nullptr)
                 letter->weeklySummary->weekStart = letter->weeklySummary->weekEnd;
             return letter;
         }},
        {"slot",
         [&](JourneyState& journey) {
             Letter* letter = firstLetter(journey, arrival);
             if (letter != nullptr)
                 (*letter->texts)["zh-Hans"] = "我在{city}等你。";
             return letter;
         }},
    };
    for (const Plant& plant : plants) {
        JourneyState journey = clean;
        rule = plant.rule;
        const Letter* planted = plant.plant(journey);
        ASSERT_NE(planted, nullptr) << plant.rule << ": no letter to plant it in";
        const std::int64_t id = planted->id;
        const auto findings = truth.check(journey, simulation.calendar());
        EXPECT_TRUE(std::any_of(findings.begin(), findings.end(), [&](const LetterTruth::Finding& finding) {
            return finding.rule == plant.rule && finding.letterId == id;
        })) << plant.rule << " planted in letter " << id;
    }
}

}  // namespace
}  // namespace roam
