/*
 * Checks the values behind the home page without building widgets: the week's progress, the habit
 * line, the pet's bubble, the status lines and the floor. Most tests fill a small state by hand or
 * copy one from the fixture, run the display code on it and compare the result with texts from the
 * same English L10n, so a change of wording alone does not break those checks. The time and the
 * calendar are passed in, which keeps the results free of the machine's clock and time zone. The
 * remaining-time checks are the exception on wording, as they look for literal English text.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <array>

#include "RoamCore/Display/Memory/MemoryBookDisplay.hpp"
#include "RoamCore/Records/Usage/Format.hpp"
#include "RoamCore/Support/DayKey.hpp"
#include "TallyRoam/Localization/L10n.hpp"
#include "TallyRoam/Views/Home/HomeDisplay.hpp"
#include "tests/TallyRoam/Flows/FlowFixture.hpp"

namespace roam::app {
namespace {

using namespace testsupport;

const L10n en(Language::en);

// Four stamps bring the box and six the bonus, and the line counts down to whichever comes next.
// With 3 stamps 1 is missing for the box; with 4 the target moves on, so 2 are missing for the
// bonus. From 6 upwards there is no line.
TEST(WeekDisplay, TheProgressLineCountsToTheBoxThenToTheBonus) {
    struct Case {
        std::int64_t stamps;
        std::optional<std::string> expected;
    };
    const std::array<Case, 7> cases{{
        {0, en("home.week.untilBox", 4)},
        {3, en("home.week.untilBox", 1)},
        {4, en("home.week.untilExtra", 2)},
        {5, en("home.week.untilExtra", 1)},
        {6, std::nullopt},
        {7, std::nullopt},
        {2, en("home.week.untilBox", 2)},
    }};
    for (const Case& c : cases) {
        WeekDisplay week;
        // The line depends on the stamp count alone here; the other fields keep their defaults.
        week.stampCount = c.stamps;
        EXPECT_EQ(week.progressText(en), c.expected) << c.stamps;
    }
}

TEST(WeekDisplay, OnlyThisWeeksStampsCountAndSundayIsTheSeventhDay) {
    const Calendar utc = Calendar::gregorian("UTC");
    CareState care;
    // Sunday 15 March 2026; the week runs from Monday the 9th.
    care.weekly.stamps = {"2026-03-08", "2026-03-09", "2026-03-15"};
    // This box is dated a week before the Monday under test and still counts as pending: the limit
    // to the current week holds for stamps, not for boxes.
    care.weekly.boxes = {"2026-03-02#4"};
    const Instant sunday = marchEvening(15);
    const WeekDisplay week = WeekDisplay::make(care, sunday, en, utc);
    ASSERT_EQ(week.days.size(), 7u);
    EXPECT_EQ(week.days.front().id, "2026-03-09");
    EXPECT_TRUE(week.days.front().stamped);
    EXPECT_TRUE(week.days.back().today);
    // Weekday numbers start at 0 for Monday, so Sunday is 6.
    EXPECT_EQ(week.days.back().label, en.weekday(6));
    EXPECT_EQ(week.stampCount, 2);  // the 8th belongs to last week
    EXPECT_EQ(week.pendingBoxes, 1);
}

TEST(HomeDisplay, TheHabitLineNamesTheStrongerLeaning) {
    struct Case {
        std::int64_t talkative, observant;
        std::optional<std::string> expected;
    };
    // The larger count names the habit, so 2 against 5 gives the observant text. A tie gives the
    // text for both, except at 0 to 0, where there is no habit to speak of yet.
    const std::array<Case, 4> cases{{{0, 0, std::nullopt},
                                     {3, 3, en("habit.both")},
                                     {2, 5, en("habit.observant")},
                                     {6, 1, en("habit.talkative")}}};
    for (const Case& c : cases)
        EXPECT_EQ(habitSummary({.talkative = c.talkative, .observant = c.observant}, en), c.expected)
            << c.talkative << "/" << c.observant;
}

// Builds a letter that counts as delivered, since deliverAt keeps its default. A single empty
// reply option is enough to make it a question.
Letter letter(std::int64_t id, bool read, Letter::Kind kind = Letter::Kind::daily, bool asks = false) {
    Letter l;
    l.id = id;
    l.read = read;
    l.kind = kind;
    if (asks)
        l.replyOptions.push_back({});
    return l;
}

// The order is mail, then reply, then bag. The first case holds a read question and an unread
// letter together and expects mail.
TEST(PetBubble, UnreadPostWinsThenTheNewestQuestionThenAnEmptyBag) {
    CareState packed;
    packed.bag.todayItem = "sketchbook";
    CareState empty;
    empty.bag.todayItem.reset();
    const Instant now = Instant{1000};
    Letter later = letter(4, false);
    // Delivery lies 60 seconds after now. If these two were counted, the unread letter 4 would
    // give a mail bubble and question 6 would take the reply from letter 2.
    later.deliverAt = now.advanced(60);
    Letter laterQuestion = letter(6, true, Letter::Kind::daily, true);
    laterQuestion.deliverAt = now.advanced(60);
    struct Case {
        const char* name;
        std::vector<Letter> letters;
        const CareState* care;
        std::optional<PetBubble> expected;
    };
    // Only the newest delivered letter that is not a memory can ask for a reply, and the bubble
    // carries its id. With letters 2 and 5, where 5 is a memory, the answer is 2; with an ordinary
    // read letter 3 on top of question 1, nothing is asked.
    const std::vector<Case> cases{
        {"unread anywhere",
         {letter(1, true, Letter::Kind::daily, true), letter(2, false)},
         &packed,
         PetBubble{PetBubble::Mail{}}},
        {"newest read letter asks",
         {letter(1, true), letter(3, true, Letter::Kind::daily, true)},
         &packed,
         PetBubble{PetBubble::Reply{3}}},
        {"an older question does not nag",
         {letter(1, true, Letter::Kind::daily, true), letter(3, true)},
         &packed,
         std::nullopt},
        {"a memory letter is skipped",
         {letter(2, true, Letter::Kind::daily, true), letter(5, true, Letter::Kind::memory)},
         &packed,
         PetBubble{PetBubble::Reply{2}}},
        {"letters still on their way count for nothing",
         {letter(2, true, Letter::Kind::daily, true), later, laterQuestion},
         &packed,
         PetBubble{PetBubble::Reply{2}}},
        {"nothing packed today", {letter(1, true)}, &empty, PetBubble{PetBubble::Bag{}}},
    };
    for (const Case& c : cases) {
        JourneyState journey;
        journey.letters = c.letters;
        EXPECT_EQ(PetBubble::current(journey, now, *c.care), c.expected) << c.name;
    }
}

TEST(HomeStatusDisplay, EachPhaseSaysWhereThePetIsAndHowLongIsLeft) {
    FlowWorld world;
    const Calendar utc = Calendar::gregorian("UTC");
    const CityCatalog& catalog = *world.model->catalog();
    // A copy, so the phase, fund and homecoming can be changed here without touching the model.
    JourneyState journey = *world.model->state();
    const CareState& care = *world.model->care();
    journey.travelFund = 2'500'000;
    const Instant since = journey.phaseSince;
    // Shows the same journey at a chosen number of seconds after the phase began. The phase is
    // written into the captured journey and stays there until the next call.
    const auto status = [&](JourneyState::Phase phase, double after) {
        journey.phase = phase;
        return HomeStatusDisplay::make(
            {.journey = journey, .care = care, .now = since.advanced(after), .catalog = catalog, .l10n = en},
            utc);
    };
    // The fund is shown in millionths: 2,500,000 reads as 2.5 km.
    const std::string fund = en("home.status.fund", Format::km(2.5));

    // Minutes are rounded up: the wait is 1,800 s, and the 1,199 s left are just under 20 minutes.
    // At 31 minutes the wait is over and the text stops at 0 instead of going negative.
    const HomeStatusDisplay pending = status(JourneyState::Phase::pending, 601);  // 1,199 s to go
    EXPECT_NE(pending.detail.find("20 min"), std::string::npos) << pending.detail;
    EXPECT_FALSE(pending.fundLine);
    EXPECT_NE(status(JourneyState::Phase::pending, 31 * 60).detail.find("0 min"), std::string::npos);
    // A departure set for later in the day: past the first hour, hours and minutes.
    const std::string later = status(JourneyState::Phase::pending, 1800 - 687 * 60).detail;
    // The 687 minutes left make 11 h 27 min. Searching backwards from position 0 matches only at
    // the start, so the rest of the sentence is left open.
    EXPECT_EQ(later.rfind("Leaves in 11 h 27 min, taking ", 0), 0u) << later;

    // A stay lasts six hours and rounds up as well: one second in it still says 6 h 0 min, and
    // with 90 seconds left it says 2 min.
    const HomeStatusDisplay staying = status(JourneyState::Phase::staying, 1);
    EXPECT_NE(staying.headline.find("6 h 0 min"), std::string::npos) << staying.headline;
    EXPECT_EQ(staying.detail, fund);
    EXPECT_NE(status(JourneyState::Phase::staying, 5 * 3600 + 58 * 60 + 30).headline.find("0 h 2 min"),
              std::string::npos);

    EXPECT_EQ(status(JourneyState::Phase::returning, 0).detail, fund);
    // With no homecoming recorded, the headline is the plain text for being home, and the fund
    // moves from the detail to its own line.
    journey.homecoming.reset();
    const HomeStatusDisplay home = status(JourneyState::Phase::home, 0);
    EXPECT_EQ(home.headline, en("home.status.home"));
    EXPECT_EQ(home.fundLine, std::optional(fund));
}

TEST(HomeFloorDisplay, TheCrateLabelSaysHowManyStampsAreMissing) {
    struct Case {
        RoomFloor::Crate crate;
        std::string expected;
    };
    // One missing stamp has its own text key for the singular; a larger number such as 3 goes
    // through the general one.
    const std::array<Case, 4> cases{{
        {{RoomFloor::Crate::Nailed{1}}, en("floor.crate.nailedOne", 1)},
        {{RoomFloor::Crate::Nailed{3}}, en("floor.crate.nailed", 3)},
        {{RoomFloor::Crate::Ready{}}, en("floor.crate.ready")},
        {{RoomFloor::Crate::Opened{}}, en("floor.crate.opened")},
    }};
    for (const Case& c : cases) {
        HomeFloorDisplay display;
        display.floor.crate = c.crate;
        EXPECT_EQ(display.crateLabel(en), c.expected);
    }
}

}  // namespace
}  // namespace roam::app

namespace roam::app {
namespace {

// Under the loose board lies a memory from before the homecoming day, as the book stood on the return.
TEST(HomeFloorDisplay, TheLooseBoardHidesAMemoryFromBeforeTheHomecoming) {
    testsupport::FlowWorld world;
    world.readOnEvenings(3, 8);  // read letters make memories
    JourneyState journey = *world.model->state();
    const CareState& care = *world.model->care();
    const L10n en(Language::en);
    const Calendar utc = Calendar::gregorian("UTC");
    journey.phase = JourneyState::Phase::home;
    Homecoming homecoming;
    homecoming.returnedAt = world.time.advanced(-3600);
    homecoming.cityId = journey.homeCityId;
    // Uses the same calendar that is passed to the floor display, so both agree on where the
    // return day begins.
    const std::string returnDay = DayKey::string(homecoming.returnedAt, utc);
    // The book is built as of the return, an hour before the world's time, and serves as the
    // reference for what the board may hide.
    const MemoryBookDisplay book({.journey = journey,
                                  .care = care,
                                  .now = homecoming.returnedAt,
                                  .l10n = en,
                                  .catalog = *world.model->catalog(),
                                  .dayLabel = [&](const std::string& day) { return en.day(day, true); }});
    std::vector<std::string> earlier;
    for (const MemoryBookDisplay::Entry& entry : book.entries())
        if (entry.date < returnDay)
            earlier.push_back(entry.text);
    // Without an earlier memory the loop below would have nothing to compare with, so the test
    // stops here.
    ASSERT_FALSE(earlier.empty());
    int shown = 0;
    // Only the trip number changes between rounds. A trip may have no loose board, so many are
    // tried, and the count after the loop makes sure that at least one board was really checked.
    for (std::int64_t trip = 1; trip <= 60; ++trip) {
        homecoming.tripNumber = trip;
        journey.homecoming = homecoming;
        const HomeFloorDisplay floor = HomeFloorDisplay::make({.journey = journey,
                                                               .care = care,
                                                               .now = world.time,
                                                               .catalog = *world.model->catalog(),
                                                               .l10n = en},
                                                              utc);
        if (!floor.looseBoard)
            continue;
        ++shown;
        // The text must come from the list of earlier memories, and the date is checked
        // separately, so a memory from the return day itself does not pass.
        EXPECT_NE(std::find(earlier.begin(), earlier.end(), floor.looseBoard->text), earlier.end())
            << floor.looseBoard->text;
        EXPECT_LT(floor.looseBoard->date, returnDay);
    }
    EXPECT_GT(shown, 0);
    // Away from home there is no board to lift.
    journey.phase = JourneyState::Phase::outbound;
    // The homecoming from the last trip is still set, so its absence cannot be the reason that no
    // board shows.
    EXPECT_FALSE(HomeFloorDisplay::make({.journey = journey,
                                         .care = care,
                                         .now = world.time,
                                         .catalog = *world.model->catalog(),
                                         .l10n = en},
                                        utc)
                     .looseBoard);
}

}  // namespace
}  // namespace roam::app
