/*
 * Drives an onboarding flow through its five steps (eggs, home, hatch, logbook, depart) and checks
 * what each step demands, what the background usage read leaves behind and when saves exist. Tests
 * get their flow from makeFlow, which fixes the date, calendar, time zone and seed and takes the
 * usage reader as a function, or from the flow's own snapshot factory. They then move it with
 * advance or walkTo. A read begins only when a test calls startReading and finishes outside the
 * test's control, so the logbook is checked after waiting for isReadOver.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <fstream>
#include <future>
#include <memory>

#include "RoamCore/Engines/Journey/NewGame.hpp"
#include "RoamCore/Support/DayKey.hpp"
#include "TallyRoam/Flows/Onboarding/OnboardingFlow.hpp"
#include "TallyRoam/Localization/L10n.hpp"
#include "tests/TallyRoam/Model/ModelFixture.hpp"
#include "tests/TallyRoam/QtTestSupport.hpp"
#include "tests/TallyRoam/TestPrograms.hpp"

#include <QCoreApplication>

namespace roam::app {
namespace {

using namespace testsupport;
using Step = OnboardingFlow::Step;
using namespace std::chrono_literals;

const Calendar utc = Calendar::gregorian("UTC");

// The lambda keeps its own copy of the days, so the reader can be called after the argument is
// gone. It ignores the date range it is asked for and leaves the second part of the usage empty.
AppModel::OnboardingReader fixedReader(std::vector<DayDetail> days) {
    return [days](const std::string&, const std::string&) { return AppModel::OnboardingUsage{days, {}}; };
}

// Only input tokens are filled in, so the ranking of clients in a test follows from this one
// number. The active time is a fixed hour (3,600,000 ms).
DayDetail usedDay(const std::string& key, std::int64_t tokens, const std::string& client = "codex") {
    DayDetail day;
    day.date = key;
    UsageRow row;
    row.client = client;
    row.model = "gpt-5";
    row.tokens.input = tokens;
    day.rows.push_back(row);
    day.activeMs = 3'600'000;
    return day;
}

// The default time-out of two minutes is longer than the 30 seconds the tests wait, so a read can
// end by time-out within a test only when a shorter one is passed. Days are cut in UTC, while the
// separate time zone name is what suggests the home city.
std::unique_ptr<OnboardingFlow> makeFlow(AppModel::OnboardingReader reader = fixedReader({}),
                                         std::chrono::milliseconds timeout = 120'000ms) {
    ensureApplication();
    return std::make_unique<OnboardingFlow>(OnboardingFlow::Options{.catalog = shippedCatalog(),
                                                                    .seed = 7,
                                                                    .today = fixedNow(),
                                                                    .calendar = utc,
                                                                    .timeZoneID = "Asia/Shanghai",
                                                                    .region = "CN",
                                                                    .readTimeout = timeout,
                                                                    .readUsage = std::move(reader)});
}

// Walks the flow from the eggs to `step` with the catalog's default species.
void walkTo(OnboardingFlow& flow, Step step, const L10n& l10n) {
    flow.setSpecies(shippedCatalog().pets().defaultID());
    // Checking canContinue as well ends the loop when a step refuses to move on, instead of
    // spinning there. The target must be the current step or a later one, because the flow does
    // not go back.
    while (flow.step() != step && flow.canContinue())
        flow.advance(l10n);
    // A failed ASSERT returns from this helper only; the calling test carries on with its next
    // line.
    ASSERT_EQ(flow.step(), step);
}

TEST(OnboardingFlow, StepsHaveTheirNumbersAndNothingOutsideOneToFive) {
    for (int raw = 1; raw <= 5; ++raw)
        EXPECT_EQ(static_cast<int>(*OnboardingFlow::stepFromRaw(raw)), raw);
    // 0 and 6 are the nearest values on either side of the valid range, and both give an empty
    // optional.
    EXPECT_FALSE(OnboardingFlow::stepFromRaw(0));
    EXPECT_FALSE(OnboardingFlow::stepFromRaw(6));
}

TEST(OnboardingFlow, EachStepWaitsForItsChoiceAndThereIsNoWayBack) {
    auto flow = makeFlow();
    const L10n l10n(Language::en);
    EXPECT_EQ(flow->date(), "2026-03-14");
    EXPECT_EQ(flow->homeCityId(), "shanghai");  // the time zone's city
    flow->advance(l10n);
    EXPECT_EQ(flow->step(), Step::eggs);  // no egg yet

    // An id the catalog does not know is not stored, so the species stays empty and the step still
    // waits for an egg.
    flow->setSpecies(PetID{"no-such-pet"});
    EXPECT_FALSE(flow->species());
    const PetID pet = *shippedCatalog().pets().defaultID();
    flow->setSpecies(pet);
    flow->advance(l10n);
    ASSERT_EQ(flow->step(), Step::home);
    flow->setSpecies(PetID{"other"});
    EXPECT_EQ(flow->species(), pet);  // the egg is chosen once

    // The flow already held a usable city from the time zone. That canContinue turns false shows
    // that an unusable id takes its place and blocks the step, rather than being ignored in favour
    // of the old one.
    for (const char* unusable : {"no-such-city", ""}) {
        flow->setHomeCityId(unusable);
        EXPECT_FALSE(flow->canContinue()) << unusable;
        flow->advance(l10n);
        EXPECT_EQ(flow->step(), Step::home);
    }
    flow->setHomeCityId("shanghai");
    // Typed while still on the home step, this name must be gone once the hatch step is entered.
    flow->setPetName("typed before");
    flow->advance(l10n);
    ASSERT_EQ(flow->step(), Step::hatch);
    // The name starts as the species' name in the language, whatever was typed.
    const PetDefinition* definition = shippedCatalog().pets().find(pet);
    ASSERT_NE(definition, nullptr);
    EXPECT_EQ(flow->petName(), *LetterComposer::localized(definition->names, l10n));

    flow->advance(l10n);
    EXPECT_EQ(flow->step(), Step::logbook);
    EXPECT_EQ(flow->hatchFrame(), 2);  // shown hatched even before the animation ended
    flow->advance(l10n);
    EXPECT_EQ(flow->step(), Step::depart);
    // Depart is the last step, so advancing from it changes nothing.
    flow->advance(l10n);
    EXPECT_EQ(flow->step(), Step::depart);
}

TEST(OnboardingFlow, NamesFollowTheNameRules) {
    struct Case {
        std::string name;
        bool accepted;
    };
    const std::vector<Case> cases = {
        {"Mochi", true},
        {"  Mochi \n", true},
        {"abcdefghijkl", true},            // 12 after trimming
        {"abcdefghijklm", false},          // 13
        {"", false},
        {" \t\n ", false},                 // blanks only are empty
        {"🐣🐣🐣", true},                  // emoji count as characters
        {"\u202Eevil\u202C", true},        // overrides are kept as text; the pages show it as plain text
        {std::string(5000, 'x'), false},
        {"小团子", true},
    };
    // One flow serves all the cases: each setPetName replaces the name before it, and canContinue
    // at the hatch step judges the current name without moving the flow.
    auto flow = makeFlow();
    const L10n l10n(Language::en);
    walkTo(*flow, Step::hatch, l10n);
    for (const Case& c : cases) {
        flow->setPetName(c.name);
        EXPECT_EQ(flow->canContinue(), c.accepted) << c.name;
    }
}

// A toggle has three outcomes: an id that is not a starter item leaves the choice alone, a
// different starter replaces it, and the chosen one again clears it.
TEST(OnboardingFlow, OnlyStarterItemsBecomeTheItemOfTheDayAndASecondTapClearsIt) {
    auto flow = makeFlow();
    flow->toggleItem("raincoat");
    EXPECT_EQ(flow->todayItem(), "raincoat");
    flow->toggleItem("not-a-starter");
    EXPECT_EQ(flow->todayItem(), "raincoat");
    flow->toggleItem("sketchbook");
    EXPECT_EQ(flow->todayItem(), "sketchbook");
    flow->toggleItem("sketchbook");
    EXPECT_FALSE(flow->todayItem());
}

TEST(OnboardingFlow, TheReadFillsThirtyDaysAndTheLaterOfARepeatedDayWins) {
    // The reader fills this in while the read runs, so it is compared only after isReadOver has
    // turned true.
    std::vector<std::string> asked;
    auto flow = makeFlow([&asked](const std::string& since, const std::string& until) {
        asked = {since, until};
        // A report with gaps, a repeated day whose later entry is used, and a day outside the window.
        return AppModel::OnboardingUsage{{usedDay("2026-03-10", 1), usedDay("2026-03-10", 900'000, "claude"),
                                          usedDay("2026-03-12", 500'000), usedDay("2025-01-01", 9'000'000)},
                                         {}};
    });
    flow->startReading();
    EXPECT_TRUE(flow->isReading());
    ASSERT_TRUE(waitUntil([&] { return flow->isReadOver(); }, 30s));
    // The window counts both ends: 13 to 28 February is 16 days and 1 to 14 March is 14, which
    // makes 30.
    EXPECT_EQ(asked, (std::vector<std::string>{"2026-02-13", "2026-03-14"}));
    EXPECT_FALSE(flow->isReading());
    ASSERT_TRUE(flow->logbook());
    // Claude leads only if both rules hold. The later entry for 10 March gives it 900,000 tokens
    // against codex's 500,000; keeping the earlier entry would leave it none, and counting the day
    // in 2025 would add 9,000,000 to codex.
    EXPECT_EQ(flow->logbook()->topClients.front(), "claude");

    const L10n l10n(Language::en);
    walkTo(*flow, Step::depart, l10n);
    EXPECT_TRUE(flow->historyMedianKm());
}

TEST(OnboardingFlow, AReadThatFailsOrFindsNothingLeavesNoLogbookAndNoMedian) {
    // The throwing reader needs its explicit return type: a body that only throws would deduce
    // void and not fit the reader's signature.
    const std::vector<AppModel::OnboardingReader> readers = {
        [](const std::string&, const std::string&) -> AppModel::OnboardingUsage {
            throw std::runtime_error("no usage tool");
        },
        fixedReader({}),
    };
    for (const auto& reader : readers) {
        auto flow = makeFlow(reader);
        flow->startReading();
        // An exception in the reader has to end the read just as an empty result does; it must not
        // reach the test or leave the flow reading.
        ASSERT_TRUE(waitUntil([&] { return flow->isReadOver(); }, 30s));
        EXPECT_FALSE(flow->logbook());
        walkTo(*flow, Step::depart, L10n(Language::en));
        EXPECT_FALSE(flow->historyMedianKm());
        EXPECT_TRUE(flow->saves(fixedNow(), L10n(Language::en)));  // the pet still departs
    }
}

TEST(OnboardingFlow, AResultAfterTheTimeOutOrAfterLeavingTheLogbookIsDropped) {
    for (const bool leave : {false, true}) {
        std::promise<void> release;
        // A shared future can be copied, which the reader needs because std::function requires a
        // copyable callable. The flag is shared too, so the reader holds it for as long as it
        // runs.
        std::shared_future<void> released = release.get_future().share();
        auto done = std::make_shared<std::atomic<bool>>(false);
        auto flow = makeFlow(
            [released, done](const std::string&, const std::string&) {
                // Blocks until the test has seen the read end, so the result is certain to come
                // too late in both rounds.
                released.wait();
                done->store(true);
                return AppModel::OnboardingUsage{{usedDay("2026-03-13", 800'000)}, {}};
            },
            leave ? 120'000ms : 1ms);
        // In the first round the 1 ms time-out ends the read. In the second the time-out is two
        // minutes, so only walking past the logbook can end it within the 30 second wait.
        flow->startReading();
        if (leave) {
            walkTo(*flow, Step::depart, L10n(Language::en));
        }
        ASSERT_TRUE(waitUntil([&] { return flow->isReadOver(); }, 30s));
        EXPECT_FALSE(flow->isReading());
        release.set_value();
        ASSERT_TRUE(waitUntil([&] { return done->load(); }, 30s));
        // The flag is set just before the reader returns, so its result may still be on its way.
        // Running the event loop gives a queued result the chance to arrive, and the check below
        // would then notice if it were kept.
        QCoreApplication::processEvents();
        QCoreApplication::processEvents();
        EXPECT_FALSE(flow->logbook()) << leave;
        flow->startReading();  // never again
        EXPECT_FALSE(flow->isReading());
    }
}

TEST(OnboardingFlow, ThereAreSavesOnlyAtTheDepartureWithAUsableName) {
    auto flow = makeFlow();
    const L10n l10n(Language::zhHans);
    // The logbook is the step just before the departure, where everything has been chosen but
    // saves must still be refused.
    walkTo(*flow, Step::logbook, l10n);
    EXPECT_FALSE(flow->saves(fixedNow(), l10n));
    flow->advance(l10n);
    flow->toggleItem("note-slip");
    const auto saves = flow->saves(fixedNow().advanced(86400.0 * 2), l10n);  // past midnight: still the first day
    ASSERT_TRUE(saves);
    EXPECT_EQ(saves->journey.homeCityId, "shanghai");
    EXPECT_EQ(saves->care.bag.todayItem, "note-slip");
    // The first letter saved has the id of the one previewed, although the saves are asked for two
    // days later.
    EXPECT_EQ(saves->journey.letters.front().id, flow->preview().letters.front().id);
}

TEST(OnboardingFlow, TheSnapshotStandsAtItsStepWithOrWithoutALogbook) {
    ensureApplication();
    const L10n l10n(Language::en);
    for (int raw = 1; raw <= 5; ++raw) {
        const Step step = *OnboardingFlow::stepFromRaw(raw);
        // The last argument is true for step 4 alone and asks for a flow without a logbook; the
        // other four steps have one.
        auto flow = OnboardingFlow::snapshot(shippedCatalog(), fixedNow(), l10n, step, raw == 4);
        EXPECT_EQ(flow->step(), step);
        EXPECT_EQ(flow->hatchFrame(), 2);
        EXPECT_EQ(flow->logbook().has_value(), raw != 4);
        // A snapshot never begins a read, even when asked to.
        flow->startReading();
        EXPECT_FALSE(flow->isReading());
    }
}

TEST(OnboardingFlow, TheUsageToolsThirtyDayReadGivesTheLogbook) {
    TemporaryFolder folder;
    const auto log = folder.path() / "usage.log";
    // The stream is a temporary, so the file is flushed and closed at the end of this statement,
    // before the tool reads it.
    std::ofstream(log) << "2026-03-10T09 codex gpt-5 400000 100000 0 0 0\n"
                          "2026-03-11T10 claude sonnet 200000 50000 0 0 0\n";
    ScopedEnvironment tool{"TALLY_ROAM_RAZIZUZI", RAZIZUZI_DOUBLE_PATH};
    ScopedEnvironment usage{"RAZIZUZI_DOUBLE_USAGE", log.c_str()};
    ScopedEnvironment mode{"RAZIZUZI_DOUBLE_MODE", nullptr};
    const auto read = OnboardingFlow::readLocalUsage("2026-02-13", "2026-03-14");
    EXPECT_FALSE(read.days.empty());
    EXPECT_FALSE(read.hours.empty());

    // This overrides the variable set above for the rest of the test. Locals are destroyed in
    // reverse order, so it goes before the earlier override does.
    ScopedEnvironment missing{"TALLY_ROAM_RAZIZUZI", (folder.path() / "not-installed").c_str()};
    // A tool that cannot be found raises an exception rather than giving an empty report; the flow
    // turns such a failure into a read that is over without a logbook.
    EXPECT_ANY_THROW(OnboardingFlow::readLocalUsage("2026-02-13", "2026-03-14"));
}

}  // namespace
}  // namespace roam::app
