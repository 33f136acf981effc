#include <gtest/gtest.h>

#include <array>

#include "RoamCore/Engines/Care/CareEngine.hpp"
#include "RoamCore/Records/Pets/WeeklyEngine.hpp"
#include "RoamCore/Support/DayKey.hpp"
#include "tests/RoamCore/Support/SaveValidity.hpp"

namespace roam {
namespace {

const Calendar utc = Calendar::gregorian("UTC");

std::string plusDays(const std::string& day, std::int64_t days) {
    return DayKey::string(*DayKey::ordinal(day, utc) + days, utc);
}

TEST(WeeklyEngine, WeeksStartOnMondayAndEveryFourthWeekFromTheThirdIsABagWeek) {
    EXPECT_EQ(WeeklyEngine::weekStart("2026-03-02", utc), "2026-03-02");  // a Monday
    EXPECT_EQ(WeeklyEngine::weekStart("2026-03-08", utc), "2026-03-02");  // the Sunday after
    EXPECT_EQ(WeeklyEngine::weekStart("2026-3-08", utc), std::nullopt);
    EXPECT_EQ(WeeklyEngine::weekStart("2026-03-8", utc), std::nullopt);

    // Hatched on any day of the week whose Monday is M = 2026-03-02.
    for (int weekday = 0; weekday < 7; ++weekday) {
        const std::string hatched = plusDays("2026-03-02", weekday);
        struct Case {
            std::int64_t daysAfterMonday;
            bool bag;
        };
        constexpr std::array cases{Case{20, false}, Case{21, true},  Case{27, true}, Case{28, false},
                                   Case{35, false}, Case{42, false}, Case{49, true}, Case{55, true},
                                   Case{56, false}, Case{77, true}};
        for (const Case& c : cases)
            EXPECT_EQ(WeeklyEngine::isBagWeek(plusDays("2026-03-02", c.daysAfterMonday), hatched, utc), c.bag)
                << hatched << " +" << c.daysAfterMonday;
    }
    EXPECT_FALSE(WeeklyEngine::isBagWeek("2026-04-06", "not-a-day", utc));
}

TEST(CareEngineCompanion, MarksStampTheWeekAndTheFourthAndSixthStampEarnABox) {
    CareState care("Tripp", PetID{"pigeon"}, "2026-03-02", utc);
    ASSERT_EQ(care.weekly.weekStart, "2026-03-02");
    struct Mark {
        std::string day;
        bool marked;
        std::size_t stamps;
        std::vector<std::string> boxes;
    };
    const std::vector<Mark> marks{
        {"2026-03-02", true, 1, {}},
        {"2026-03-02", false, 1, {}},  // already marked
        {"2026-03-01", false, 1, {}},  // before hatching
        {"2026-3-03", false, 1, {}},   // not canonical
        {"2026-03-03", true, 2, {}},
        {"2026-03-04", true, 3, {}},
        {"2026-03-05", true, 4, {"2026-03-02#4"}},
        {"2026-03-04", false, 4, {"2026-03-02#4"}},  // before the latest companion day
        {"2026-03-06", true, 5, {"2026-03-02#4"}},
        {"2026-03-07", true, 6, {"2026-03-02#4", "2026-03-02#6"}},
        {"2026-03-08", true, 7, {"2026-03-02#4", "2026-03-02#6"}},
        {"2026-03-10", true, 1, {"2026-03-02#4", "2026-03-02#6"}},  // a new week keeps unopened boxes
    };
    for (const Mark& m : marks) {
        EXPECT_EQ(CareEngine::markCompanion(m.day, care, utc), m.marked) << m.day;
        EXPECT_EQ(care.weekly.stamps.size(), m.stamps) << m.day;
        EXPECT_EQ(care.weekly.boxes, m.boxes) << m.day;
    }
    EXPECT_EQ(care.weekly.weekStart, "2026-03-09");
    EXPECT_EQ(care.companionDays.size(), 8u);
    EXPECT_TRUE(CareEngine::markCompanion(*DayKey::date("2026-03-11", utc), care, utc));
}

TEST(CareEngineCompanion, ADayIsMarkedOnlyAfterTheLatestStoredDayInWhateverOrderTheyAreStored) {
    // An older record may hold its days out of order: the latest, not the last, decides.
    CareState care("Tripp", PetID{"pigeon"}, "2026-03-02", utc);
    care.companionDays = {"2026-03-05", "2026-03-20", "2026-03-10"};
    struct Mark {
        std::string day;
        bool marked;
    };
    const std::array marks{
        Mark{"2026-03-15", false},  // after the last stored day, before the latest
        Mark{"2026-03-20", false},  // the latest itself
        Mark{"2026-03-21", true},  Mark{"2026-03-21", false}, Mark{"2026-03-22", true},
    };
    for (const Mark& m : marks)
        EXPECT_EQ(CareEngine::markCompanion(m.day, care, utc), m.marked) << m.day;

    // A copy keeps counting where the record stands; a list given anew is read afresh.
    CareState copy = care;
    EXPECT_FALSE(CareEngine::markCompanion("2026-03-22", copy, utc));
    EXPECT_TRUE(CareEngine::markCompanion("2026-03-23", copy, utc));
    care.companionDays = {"2026-03-30"};
    EXPECT_FALSE(CareEngine::markCompanion("2026-03-29", care, utc));
    care.companionDays = {"2026-03-24", "2026-03-01", "2026-03-02", "2026-03-03", "2026-03-04"};
    EXPECT_FALSE(CareEngine::markCompanion("2026-03-23", care, utc));
    EXPECT_TRUE(CareEngine::markCompanion("2026-03-25", care, utc));
    EXPECT_EQ(care.companionDays.back(), "2026-03-25");
}

TEST(CareEngineCompanion, AYearOfCompanyStampsEveryWeekAndRecordsTheHundredthDay) {
    // A pet kept company on five days of every week of 2026 (Monday to Friday), hatched on Thursday 1
    // January.
    CareState care("Tripp", PetID{"pigeon"}, "2026-01-01", utc);
    std::size_t marked = 0;
    std::optional<std::string> hundredth;
    for (std::string day = "2026-01-01"; day < "2027-01-01"; day = *DayKey::next(day, utc)) {
        const int weekday = utc.weekday(*DayKey::date(day, utc));
        if (weekday == 1 || weekday == 7)
            continue;
        ASSERT_TRUE(CareEngine::markCompanion(day, care, utc)) << day;
        ++marked;
        const bool recorded = !care.specialDays.empty();
        EXPECT_EQ(recorded, marked >= 100) << day;
        if (marked == 100)
            hundredth = day;
        if (weekday == 5) {  // Thursday: the fourth stamp of the week, or the first week's second
            EXPECT_EQ(care.weekly.boxes.empty(), care.weekly.stamps.size() < 4) << day;
        }
    }
    ASSERT_EQ(care.specialDays.size(), 1u);
    EXPECT_EQ(care.specialDays[0].kind, CareState::SpecialDay::Kind::hundredDays);
    EXPECT_EQ(care.specialDays[0].date, *hundredth);
    EXPECT_EQ(care.specialDays[0].date, "2026-05-20");
    EXPECT_EQ(care.specialDays[0].letterId, std::nullopt);
    // Five stamps a week never earn the sixth-stamp box; each full week earned its fourth-stamp one.
    EXPECT_EQ(care.weekly.boxes.size(), 52u);
    EXPECT_TRUE(std::none_of(care.weekly.boxes.begin(), care.weekly.boxes.end(),
                             [](const std::string& box) { return box.ends_with("#6"); }));
    EXPECT_EQ(care.weekly.boxes.front(), "2026-01-05#4");
    EXPECT_EQ(care.weekly.boxes.back(), "2026-12-28#4");
}

struct BoxFixture {
    CareState care{"Tripp", PetID{"pigeon"}, "2026-03-02", utc};
    ItemLibrary library = ItemLibrary::build({}, BoxContents{{"shell", "pin", "stone"}, {"kite"}}, {});
    JourneyState journey;

    std::optional<BoxResult> open(const std::string& id) {
        return CareEngine::openBox(id, care, {library, journey, utc});
    }
};

TEST(CareEngineCompanion, BoxesGiveTheBagItemOnBagWeeksThenSouvenirsThenClues) {
    using Result = BoxResult;
    BoxFixture f;
    // Week 3 after the hatching week is a bag week.
    f.care.weekly.boxes = {"2026-03-23#4", "2026-03-23#6", "2026-03-30#4", "2026-03-30#4", "2026-03-03#4",
                           "2026-03-02#5", "2026-03-02",   "2026-04-06#4", "2026-04-06#6"};
    f.care.souvenirs.push_back({"pin", 12, std::nullopt, false, std::nullopt});  // from a letter
    f.journey.currentCityId = "home";
    Letter newest;
    newest.id = 9;
    newest.cityId = "lisbon";
    Letter memory = newest;
    memory.id = 10;
    memory.kind = Letter::Kind::memory;
    f.journey.letters = {newest, memory};

    struct Step {
        std::string box;
        std::optional<Result> result;
    };
    const std::vector<Step> steps{
        {"2026-03-23#4", Result::item("kite", "bag")},
        {"2026-03-23#6", Result::item("shell", "souvenir")},
        {"2026-03-30#4", Result::item("stone", "souvenir")},  // skips the pin received from a letter
        {"2026-03-30#4", Result::clue("lisbon")},             // the list is used up
        {"2026-03-03#4", std::nullopt},                       // not a Monday
        {"2026-03-02#5", std::nullopt},
        {"2026-03-02", std::nullopt},
        {"2099-01-05#4", std::nullopt},  // not pending
    };
    for (const Step& step : steps)
        EXPECT_EQ(f.open(step.box), step.result) << step.box;
    EXPECT_EQ(f.care.bag.owned.back(), "kite");
    EXPECT_EQ(f.care.boxItemIndex, 3);
    EXPECT_EQ(f.care.boxesOpened, 4);
    EXPECT_EQ(f.care.trailClues.at("lisbon"), 1);

    // With every bag item owned a bag week's first box falls back to the list; with no letter the
    // clue goes to the current city.
    f.journey.letters.clear();
    f.care.weekly.boxes.push_back("2026-04-20#4");
    EXPECT_EQ(f.open("2026-04-20#4"), Result::clue("home"));
}

TEST(CareEngineCompanion, BoxCountsAtTheLimitStayThere) {
    constexpr std::int64_t limit = SaveArchiveChecks::counterLimit;
    BoxFixture f;
    f.care.weekly.boxes = {"2026-03-02#4", "2026-03-02#6"};
    // Every souvenir of the boxes is owned, so both boxes leave a clue for the home city.
    for (const char* id : {"shell", "pin", "stone"})
        f.care.souvenirs.push_back({id, 1, std::nullopt, false, std::nullopt});
    f.journey.currentCityId = "home";
    f.care.trailClues["home"] = limit;
    f.care.boxesOpened = limit;
    for (const char* box : {"2026-03-02#4", "2026-03-02#6"})
        ASSERT_EQ(f.open(box), BoxResult::clue("home")) << box;
    EXPECT_EQ(f.care.trailClues["home"], limit);
    EXPECT_EQ(f.care.boxesOpened, limit);
    EXPECT_TRUE(test::careStaysValid(f.care));
}

TEST(CareEngineCompanion, TheShelfHoldsFourSouvenirsAndTakesThemOutOfTheRoom) {
    CareState care("Tripp", PetID{"pigeon"}, "2026-03-02", utc);
    for (const char* id : {"a", "b", "c", "d", "e", "a"})
        care.souvenirs.push_back({id, std::nullopt, std::nullopt, false, std::nullopt});
    care.roomPlacements = std::vector<CareState::RoomPlacement>{{"wall", "a"}, {"desk", "e"}};
    struct Step {
        std::string id;
        bool shelved;
        bool ok;
    };
    const std::array steps{Step{"a", true, true},  Step{"b", true, true},  Step{"c", true, true},
                           Step{"d", true, true},  Step{"e", true, false},  // a fifth does not fit
                           Step{"a", true, true},                           // already on the shelf
                           Step{"z", true, false}, Step{"z", false, true},  // not owned
                           Step{"d", false, true}, Step{"e", true, true}};
    for (const Step& step : steps)
        EXPECT_EQ(CareEngine::setShelved(step.id, step.shelved, care), step.ok) << step.id << step.shelved;
    std::vector<bool> shelved;
    for (const CareState::Souvenir& s : care.souvenirs)
        shelved.push_back(s.shelved);
    EXPECT_EQ(shelved, (std::vector<bool>{true, true, true, false, true, false}));
    EXPECT_TRUE(care.roomPlacements->empty());
}

}  // namespace
}  // namespace roam
