/*
 * Checks what the floating pet says and does when clicked: its cycle of lines, the hop and
 * reaction that time out, the daily gift, the hatch anniversary and the road shows. FloatingWorld
 * joins a travelled journey to the speech and the reactions built on its model. A click shows its
 * effect in the model's jump and reaction flags and, when a stage is passed, in the line and cues
 * recorded there. Two times are in play and are moved separately: the timers' clock ends hops and
 * reactions, while the world's time and the model's now decide which day it is and whether a show
 * is ready.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <array>

#include "RoamCore/Support/Calendar.hpp"
#include "RoamCore/Support/DayKey.hpp"
#include "TallyRoam/Flows/Bond/BondFlows.hpp"
#include "TallyRoam/Flows/Presence/FloatingReactions.hpp"
#include "TallyRoam/Flows/Presence/FloatingSpeech.hpp"
#include "TallyRoam/Localization/L10n.hpp"
#include "TallyRoam/Snapshot/SnapshotModel.hpp"
#include "tests/TallyRoam/Flows/FlowFixture.hpp"
#include "tests/TallyRoam/Scanning/SteppedClock.hpp"

namespace roam::app {
namespace {

using namespace testsupport;

// A stand-in for the floating pet's pointer state: the one-off line and the cues it was asked to play.
class RecordingStage final : public ReactionStage {
  public:
    const std::optional<FloatingLine>& specialLine() const override { return line; }
    // An empty value clears the line, so a test can tell that a later click brought nothing
    // special.
    void setSpecialLine(std::optional<FloatingLine> value) override { line = std::move(value); }
    void emitCue(PetCue::Kind kind) override { cues.push_back(kind); }

    std::optional<FloatingLine> line;
    // Cues pile up over several clicks, whereas the line holds only the latest value; counting the
    // cues therefore reveals a repeat.
    std::vector<PetCue::Kind> cues;
};

// The floating pet's speech and clicks over a travelled journey, with the reaction timers on a clock
// the test moves.
struct FloatingWorld {
    explicit FloatingWorld(int days = 6) : world(days), timers(world.time) {}

    // Replaces the whole bond, so points already earned per day are forgotten along with the old
    // total, and the next click can earn its point.
    void give(std::int64_t points) {
        CareState care = *world.model->care();
        care.bond = BondState{.points = points, .earnedByDay = {}};
        world.model->setCare(care);
    }
    // Each call builds a new object and destroys the one before, so a reference from an earlier
    // call must not be used afterwards. Without a reading factor a reaction lasts the plain three
    // seconds.
    FloatingReactions& reactions(std::function<double(const std::string&)> readingFactor = {}) {
        made = std::make_unique<FloatingReactions>(*world.model, speech,
                                                   FloatingReactions::Options{.clock = world.clock,
                                                                              .timers = &timers,
                                                                              .bond = world.bond.get(),
                                                                              .journey = nullptr,
                                                                              .readingFactor = std::move(readingFactor),
                                                                              .reducesMotion = {}});
        return *made;
    }

    // The order of these members matters. The timers and the speech are initialised from the
    // world, and the reactions, which point to all three, are declared last so that they are
    // destroyed first.
    FlowWorld world;
    SteppedClock timers;
    FloatingSpeech speech{*world.model, {}};
    std::unique_ptr<FloatingReactions> made;
};

TEST(FloatingSpeech, TheListIsNeverEmptyAndTheSameForTheSameState) {
    FloatingWorld floating;
    const std::vector<FloatingLine> lines = floating.speech.floatingLines();
    ASSERT_FALSE(lines.empty());
    // Asking for the lines must not change them, since the click tests fetch the list once and
    // compare later clicks with it.
    EXPECT_EQ(floating.speech.floatingLines(), lines);

    // Without a journey the pet is home: its three home lines remain.
    floating.world.model->setState(std::nullopt);
    const L10n l10n(floating.world.model->language());
    const std::vector<FloatingLine> home = floating.speech.floatingLines();
    const std::vector<FloatingLine> expected{
        {l10n("floating.home.0"), {}}, {l10n("floating.home.1"), {}}, {l10n("floating.home.2"), {}}};
    EXPECT_EQ(home, expected);
}

TEST(FloatingSpeech, AWorkBreakGiftSpeaksFirst) {
    FloatingWorld floating;
    WorkBreakObserver& observer = floating.world.model->workBreak();
    // A stretch of work long enough, then a proper rest, puts a gift on offer.
    const Instant start = floating.world.time;
    // Movement is reported every 300 seconds. The loop leaves worked one step past the last
    // movement, so the check below comes restSeconds plus 300 after it, which is a full rest.
    double worked = 0;
    for (; worked <= WorkBreakObserver::stretchSeconds; worked += 300)
        observer.moved(start.advanced(worked));
    observer.check(start.advanced(worked + WorkBreakObserver::restSeconds),
                   floating.world.model->state()->seed, Calendar::current());
    ASSERT_TRUE(observer.gift());
    const std::optional<std::string> line = floating.speech.workBreakLine();
    ASSERT_TRUE(line);
    EXPECT_EQ(floating.speech.floatingLines().front().text, *line);
}

TEST(FloatingReactions, PlainClicksStepThroughTheLinesFromTheFirstAndWrapAround) {
    FloatingWorld floating;
    FloatingReactions& reactions = floating.reactions();
    const std::vector<FloatingLine> lines = floating.speech.floatingLines();
    RecordingStage stage;
    for (std::size_t click = 0; click < lines.size() + 1; ++click) {
        reactions.reactToFloatingClick(std::nullopt, nullptr, false);
        // The stage is empty and was not given to the click, so the line shown comes from the
        // cycle and not from a special line.
        EXPECT_EQ(reactions.shownLine(&stage), lines[click % lines.size()]) << click;
    }
    EXPECT_TRUE(floating.world.model->floatingReaction());
}

TEST(FloatingReactions, TheHopEndsFirstAndOnlyTheLatestClickEndsTheReaction) {
    FloatingWorld floating;
    FloatingReactions& reactions = floating.reactions();
    AppModel& model = *floating.world.model;
    // The return value is the length of the reaction in seconds.
    const double first = reactions.reactToFloatingClick(std::nullopt, nullptr, false);
    EXPECT_DOUBLE_EQ(first, 3);
    EXPECT_TRUE(model.floatingJump());
    // The hop has its own shorter timer and is over after 0.2 seconds, while the reaction goes on.
    floating.timers.advance(0.2);
    EXPECT_FALSE(model.floatingJump());
    EXPECT_TRUE(model.floatingReaction());

    floating.timers.advance(2);  // 2.2 s in: a second click restarts the time
    reactions.reactToFloatingClick(std::nullopt, nullptr, false);
    // The clock now stands at 3.2 s. The first click would have ended the reaction at 3 s, but the
    // second, made at 2.2 s, moved the end to 5.2 s.
    floating.timers.advance(1);  // past the first click's end
    EXPECT_TRUE(model.floatingReaction());
    // This brings the clock to 5.3 s, just past the second click's end.
    floating.timers.advance(2.1);
    EXPECT_FALSE(model.floatingReaction());

    reactions.reactToFloatingClick(std::nullopt, nullptr, false);
    // Ending by hand clears the hop and the reaction at once and leaves no end still pending.
    reactions.endFloatingReaction();
    EXPECT_FALSE(model.floatingReaction());
    EXPECT_FALSE(model.floatingJump());
    EXPECT_FALSE(reactions.reactionPending());
}

TEST(FloatingReactions, TheReactionLastsTheBaseTimesTheLinesReadingFactor) {
    FloatingWorld floating;
    FloatingReactions& reactions = floating.reactions([](const std::string&) { return 2.5; });
    // The base of 3 seconds times 2.5 gives 7.5, so the reaction still runs at 7.4 s and is over
    // at 7.6 s.
    EXPECT_DOUBLE_EQ(reactions.reactToFloatingClick(std::nullopt, nullptr, false), 7.5);
    floating.timers.advance(7.4);
    EXPECT_TRUE(floating.world.model->floatingReaction());
    floating.timers.advance(0.2);
    EXPECT_FALSE(floating.world.model->floatingReaction());
}

// The gift needs the pet's pointer state, five hearts and a day not yet given; the click's bond point
// is recorded whatever the pet says.
TEST(FloatingReactions, TheGiftComesOnceADayFromFiveHeartsAndOnlyWithAStage) {
    struct Case {
        const char* name;
        std::int64_t points;
        bool withStage;
        bool gift;
    };
    // The second and third rows differ only in the stage, so the missing gift in the third is due
    // to that alone; the first differs from the second only in its points.
    const std::array cases{Case{"four hearts", 108, true, false}, Case{"five hearts", 168, true, true},
                           Case{"no stage", 168, false, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new world for each case keeps a gift given in one from using up the day in the next.
        FloatingWorld floating;
        floating.give(c.points);
        FloatingReactions& reactions = floating.reactions();
        RecordingStage stage;
        const std::int64_t before = bondState(*floating.world.model->care()).points;
        reactions.reactToFloatingClick(std::nullopt, c.withStage ? &stage : nullptr, true);
        EXPECT_EQ(stage.line.has_value(), c.gift);
        EXPECT_EQ(floating.world.model->floatingJump(), !c.gift);  // a gift is handed over, not hopped
        EXPECT_EQ(bondState(*floating.world.model->care()).points, before + 1);
        if (c.gift) {
            // The first gift is still on the stage here, so the empty line afterwards shows that
            // the click cleared it as well as giving no second one.
            reactions.reactToFloatingClick(std::nullopt, &stage, true);
            EXPECT_FALSE(stage.line) << "a second gift the same day";
        }
    }
}

TEST(FloatingReactions, TheSameJourneyAndDayAlwaysGiveTheSameGift) {
    FloatingWorld floating;
    JourneyState journey = *floating.world.model->state();
    // The seed is changed in a local copy only. The gift is worked out from the journey and day
    // passed in, so the model need not be updated.
    journey.seed = 7;
    const FloatingReactions& reactions = floating.reactions();
    const L10n l10n(floating.world.model->language());
    const FloatingLine gift = reactions.floatingGiftLine(journey, "2025-03-14", floating.world.time);
    // Pins the gift drawn for seed 7 on this day. A change to the way gifts are drawn shows up
    // here, and would also change what existing journeys receive.
    EXPECT_EQ(gift, (FloatingLine{l10n("bondPerformance.gift.leaf"), {}}));
    EXPECT_EQ(reactions.floatingGiftLine(journey, "2025-03-14", floating.world.time), gift);
}

TEST(FloatingReactions, TheAnniversaryPlaysOnTheHatchingDateFromTenHearts) {
    FloatingWorld floating;
    floating.give(900);
    CareState care = *floating.world.model->care();
    const std::string today = DayKey::string(floating.world.time, Calendar::current());
    // Keeps today's month and day and moves the year back by two: 2026-03-14 would become
    // 2024-03-14. The line expected below therefore names two years.
    care.hatchedAt = std::to_string(std::stoi(today.substr(0, 4)) - 2) + today.substr(4);
    floating.world.model->setCare(care);
    FloatingReactions& reactions = floating.reactions();
    RecordingStage stage;

    reactions.reactToFloatingClick(std::nullopt, &stage, false);  // the pet is out of sight: a gift instead
    EXPECT_TRUE(stage.cues.empty());
    // The click before this one did not use up the anniversary, so it still plays once the pet is
    // in sight.
    reactions.reactToFloatingClick(std::nullopt, &stage, true);
    ASSERT_EQ(stage.cues, std::vector{PetCue::Kind::hatchAnniversary});
    const L10n l10n(floating.world.model->language());
    ASSERT_TRUE(stage.line);
    EXPECT_EQ(stage.line->text, l10n("bondPerformance.anniversary.years", "2"));
    reactions.reactToFloatingClick(std::nullopt, &stage, true);
    EXPECT_EQ(stage.cues.size(), 1U) << "once a day";
}

// The click follows the bond's anniversary rule: a pet hatched on 29 February celebrates on
// 28 February in common years and on the 29th in leap years, never on 1 March.
TEST(FloatingReactions, ALeapDayPetsAnniversaryPlaysOnTheLastDayOfFebruary) {
    const Calendar calendar = Calendar::current();
    struct Case {
        int year, month, day;
        std::optional<std::int64_t> years;
    };
    // The years are counted from 2024, so 2027 gives 3. In 2028 the 29th exists, which is why the
    // 28th must not play that year.
    for (const Case& c : {Case{2025, 2, 28, 1}, Case{2025, 3, 1, std::nullopt}, Case{2027, 2, 28, 3},
                          Case{2028, 2, 29, 4}, Case{2028, 2, 28, std::nullopt}}) {
        SCOPED_TRACE(std::to_string(c.year) + "-" + std::to_string(c.month) + "-" + std::to_string(c.day));
        FloatingWorld floating;
        floating.give(900);
        CareState care = *floating.world.model->care();
        care.hatchedAt = "2024-02-29";
        floating.world.model->setCare(care);
        const Instant at = *calendar.date(c.year, c.month, c.day, 15);
        RecordingStage stage;
        // The moment is passed in with the click, so the world's time can stay where it is.
        floating.reactions().reactToFloatingClick(at, &stage, true);
        const bool played = std::find(stage.cues.begin(), stage.cues.end(), PetCue::Kind::hatchAnniversary) !=
                            stage.cues.end();
        EXPECT_EQ(played, c.years.has_value());
        // The bond's own rule is asked about the same moment, so that the click and the rule
        // cannot drift apart unnoticed.
        EXPECT_EQ(hatchAnniversaryYears(*floating.world.model->care(), at, calendar),
                  c.years ? std::optional<int>(static_cast<int>(*c.years)) : std::nullopt);
        if (c.years) {
            const L10n l10n(floating.world.model->language());
            ASSERT_TRUE(stage.line);
            // The first anniversary has a text of its own; later ones share a text that takes the
            // number.
            EXPECT_EQ(stage.line->text,
                      *c.years == 1 ? l10n("bondPerformance.anniversary.first", "1")
                                    : l10n("bondPerformance.anniversary.years", std::to_string(*c.years)));
        }
    }
}

// Finds a travel day with a cat show for the journey, searching forward from its last day.
std::optional<Instant> catDay(const JourneyState& journey, Instant from) {
    // Tries today and the 59 days after it in steps of 24 hours and returns the first match, or
    // nothing, which the caller has to check. What is on stage depends on the seed, the day, the
    // phase and the day the phase began, so the journey must already be in the phase the test
    // wants.
    for (int day = 0; day < 60; ++day) {
        const Instant at = from.advanced(day * 86400.0);
        if (RoadPerformances::onStage(journey.seed, DayKey::string(at, Calendar::current()), journey.phase,
                                      DayKey::string(journey.phaseSince, Calendar::current())) ==
            RoadPerformance::cat)
            return at;
    }
    return std::nullopt;
}

TEST(FloatingReactions, ARoadShowIsTakenOnceADayAndAStaleRequestIsRefused) {
    FloatingWorld floating;
    JourneyState journey = *floating.world.model->state();
    journey.phase = JourneyPhase::outbound;
    floating.world.model->setState(journey);
    const std::optional<Instant> day = catDay(journey, floating.world.time);
    ASSERT_TRUE(day);
    // The world's time and the model's now are moved together, so both stand on the day found.
    floating.world.time = *day;
    floating.world.model->setNow(*day);
    FloatingReactions& reactions = floating.reactions();
    const std::optional<RoadShowRequest> request = reactions.roadShowRequest();
    ASSERT_TRUE(request);
    EXPECT_EQ(request->performance, RoadPerformance::cat);
    // A cat show has no time to wait for, unlike the snack show, and can be taken at once.
    EXPECT_FALSE(request->readyAt);
    RoadShowRequest stale = *request;
    // Only the day differs from the valid request, so it is the day that gets it refused. The
    // refusal does not use up the show, as the valid request is still accepted next.
    stale.day = "2000-01-01";
    EXPECT_FALSE(reactions.takeRoadShow(stale));
    EXPECT_TRUE(reactions.takeRoadShow(*request));
    EXPECT_FALSE(reactions.takeRoadShow(*request));

    floating.world.model->setFloatingEnabled(false);
    EXPECT_FALSE(reactions.roadShowRequest());
}

TEST(FloatingReactions, ASnackShowWaitsTwoMinutesAfterTheArrivalAndExpiresAfterSix) {
    FloatingWorld floating;
    JourneyState journey = *floating.world.model->state();
    journey.phase = JourneyPhase::staying;
    journey.phaseSince = floating.world.time.advanced(-3600 * 10);  // 11:00 on the same day
    floating.world.model->setState(journey);
    FloatingReactions& reactions = floating.reactions();
    const Instant arrived = journey.phaseSince;

    const std::optional<RoadShowRequest> early = reactions.roadShowRequest(arrived.advanced(60));
    ASSERT_TRUE(early);
    EXPECT_EQ(early->performance, RoadPerformance::snack);
    // The request already exists one minute after the arrival, but names the moment from which it
    // may be taken, 120 seconds after it.
    EXPECT_EQ(early->readyAt, arrived.advanced(120));
    EXPECT_EQ(early->snackCityID, journey.currentCityId);
    // 21,600 seconds is exactly six hours, so the end of the window is already outside it.
    EXPECT_FALSE(reactions.roadShowRequest(arrived.advanced(21600)));

    // Taking a show has no time argument, so the world and the model have to be moved. At 60 s the
    // request is refused; at 180 s, past the 120 s wait, the same request is accepted.
    floating.world.time = arrived.advanced(60);
    floating.world.model->setNow(floating.world.time);
    EXPECT_FALSE(reactions.takeRoadShow(*early)) << "not ready yet";
    floating.world.time = arrived.advanced(180);
    floating.world.model->setNow(floating.world.time);
    ASSERT_TRUE(reactions.takeRoadShow(*early));
    // The day's snack line now names the city of the show.
    EXPECT_EQ(snackCities(journey, floating.world.defaults).at(early->day), journey.currentCityId);
}

TEST(FloatingReactions, TheShowsTimelines) {
    double snack = 0;
    for (const auto& [frame, seconds] : FloatingReactions::roadShowSteps(RoadPerformance::snack))
        snack += seconds;
    // The step lengths are added as floating-point numbers, so the total is compared with a small
    // tolerance.
    EXPECT_NEAR(snack, 3.41, 1e-9);
    const auto cat = FloatingReactions::roadShowSteps(RoadPerformance::cat);
    ASSERT_EQ(cat.size(), 9U);
    EXPECT_EQ(cat.front().first, (RoadShowFrame{RoadShowFrame::Kind::cat, 1}));
    // The show ends on frame 0, held for 4.15 seconds.
    EXPECT_EQ(cat.back(), (std::pair{RoadShowFrame{RoadShowFrame::Kind::cat, 0}, 4.15}));
}

TEST(FloatingReactions, NoRoadShowInASnapshot) {
    MemoryUserDefaults defaults;
    // The model comes from the snapshot options instead of FloatingWorld, because being a snapshot
    // is what must rule out the show.
    AppModel model(
        snapshotModelOptions({.defaults = &defaults, .catalog = shippedCatalog(), .now = fixedNow}));
    FloatingSpeech speech(model, {});
    SteppedClock timers(fixedNow());
    FloatingReactions reactions(model, speech, {.clock = fixedNow, .timers = &timers});
    EXPECT_FALSE(reactions.roadShowRequest());
}

}  // namespace
}  // namespace roam::app
