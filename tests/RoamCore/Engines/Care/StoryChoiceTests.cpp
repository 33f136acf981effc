#include "RoamCore/Content/Catalog/CityCatalog.hpp"
#include "RoamCore/Engines/Care/StoryChoice.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "tools/support/SourceDir.hpp"

namespace roam {
namespace {

City city(std::string id, double lat, std::vector<std::int64_t> rainyMonths = {}) {
    City c = City::placeholder(id);
    c.status = "active";
    c.countryCode = "JP";
    c.lat = lat;
    c.names = {{"en", id}, {"zh-Hans", id}};
    c.rainyMonths = std::move(rainyMonths);
    c.facts = {City::Fact{"noodles", "food", {{"en", "Noodles"}, {"zh-Hans", "面"}}, {}, std::nullopt}};
    return c;
}

Story story(std::string id, std::string kind = "arrival", std::optional<std::string> cityId = std::nullopt) {
    Story s;
    s.id = std::move(id);
    s.kind = std::move(kind);
    s.cityId = std::move(cityId);
    s.text = {{"en", s.id}, {"zh-Hans", s.id}};
    return s;
}

template <class Field, class Value>
Story::Requirements need(std::optional<Field> Story::Requirements::*field, Value value) {
    Story::Requirements needs;
    needs.*field = Field(value);
    return needs;
}

Story withNeeds(Story s, Story::Requirements needs) {
    s.requirements = std::move(needs);
    return s;
}

CityCatalog makeCatalog() {
    CityContent cities;
    City kobe = city("kobe", 34.7);
    kobe.tags = {"coast", "river"};
    cities.cities = {city("kyoto", 35.0, {6, 7}), city("sydney", -33.9), city("quito", 0.0),
                     city("osaka", 34.7), kobe};
    CityCatalog::Modules modules;
    FestivalContent::Festival lanterns;
    lanterns.id = "lanterns";
    lanterns.names = {{"en", "Lanterns"}, {"zh-Hans", "灯会"}};
    lanterns.cities = std::vector<std::string>{"kyoto"};
    lanterns.dates = {{"2026", FestivalContent::Window{"2026-08-01", "2026-08-05"}}};
    modules.festivals.festivals = {lanterns};
    return CityCatalog::build(std::move(cities), std::move(modules));
}

struct Fixture {
    CityCatalog catalog = makeCatalog();
    CareState care;
    Letter letter;
    std::vector<Story> stories;

    Fixture() {
        letter.id = 7;
        letter.date = "2026-08-02";
        letter.cityId = "kyoto";
        letter.arrivals = {"kyoto"};
    }

    CareEngine::ChoiceInput input(const StoryLibrary& library) const {
        return CareEngine::ChoiceInput{letter, care, library, catalog, {},    false, {}, {},
                                       false,  {},   0,       false,   false, false, {}, {},
                                       {},     {},   {},      {},      {},    {},    {}};
    }

    std::optional<std::string> choose(
        const std::function<void(CareEngine::ChoiceInput&)>& adjust = {}) const {
        const StoryLibrary library(stories, {});
        CareEngine::ChoiceInput in = input(library);
        if (adjust)
            adjust(in);
        const std::optional<Story> chosen = CareEngine::choose(in);
        return chosen ? std::optional<std::string>(chosen->id) : std::nullopt;
    }
};

TEST(StoryChoice, ConditionsFollowHabitSeasonRainToolAndItem) {
    struct Case {
        const char* what;
        Story::Requirements needs;
        const char* cityId;
        std::int64_t month;
        std::int64_t talkative;
        std::int64_t observant;
        bool expected;
    };
    const std::array cases{
        Case{"talkative at 10", need(&Story::Requirements::habit, "talkative"), "kyoto", 7, 10, 0, true},
        Case{"talkative at 9", need(&Story::Requirements::habit, "talkative"), "kyoto", 7, 9, 50, false},
        Case{"another habit name reads observant", need(&Story::Requirements::habit, "curious"), "kyoto", 7,
             0, 10, true},
        Case{"summer in a northern July", need(&Story::Requirements::season, "summer"), "kyoto", 7, 0, 0,
             true},
        Case{"summer in a southern January", need(&Story::Requirements::season, "summer"), "sydney", 1, 0, 0,
             true},
        Case{"winter in a southern July", need(&Story::Requirements::season, "winter"), "sydney", 7, 0, 0,
             true},
        Case{"no winter of the road on the equator", need(&Story::Requirements::season, "winter"), "quito",
             12, 0, 0, false},
        Case{"autumn in a northern November", need(&Story::Requirements::season, "autumn"), "kyoto", 11, 0, 0,
             true},
        Case{"spring is not summer", need(&Story::Requirements::season, "summer"), "kyoto", 4, 0, 0, false},
        Case{"rainy month", need(&Story::Requirements::rainySeason, true), "kyoto", 6, 0, 0, true},
        Case{"dry story in a rainy month", need(&Story::Requirements::rainySeason, false), "kyoto", 7, 0, 0,
             false},
        Case{"no rainy months: every month dry", need(&Story::Requirements::rainySeason, false), "osaka", 7,
             0, 0, true},
        Case{"the first tool counts", need(&Story::Requirements::tool, "claude"), "kyoto", 7, 0, 0, true},
        Case{"another first tool", need(&Story::Requirements::tool, "codex"), "kyoto", 7, 0, 0, false},
        Case{"the carried item", need(&Story::Requirements::item, "kite"), "kyoto", 7, 0, 0, true},
        Case{"another item", need(&Story::Requirements::item, "raincoat"), "kyoto", 7, 0, 0, false},
    };
    const CityCatalog catalog = makeCatalog();
    for (const Case& c : cases) {
        Letter letter;
        letter.carriedItem = "kite";
        letter.vehicles = {VehicleShare{"claude", 60}, VehicleShare{"codex", 40}};
        CareState care;
        care.habits = {c.talkative, c.observant};
        const City at = catalog.city(c.cityId);
        EXPECT_EQ(
            CareEngine::satisfies(c.needs, {letter, care, at, c.month, catalog.festivals(), std::nullopt}),
            c.expected)
            << c.what;
    }
    // A date that is no day key has no month: season and rain fail, nothing else does.
    Letter letter;
    CareState care;
    const City kyoto = catalog.city("kyoto");
    // A city's own story knows the year of its place: latitude 0 counts as northern.
    EXPECT_TRUE(CareEngine::satisfies(
        need(&Story::Requirements::season, "winter"),
        {letter, care, catalog.city("quito"), 12, catalog.festivals(), std::nullopt, true}));
    EXPECT_FALSE(
        CareEngine::satisfies(need(&Story::Requirements::season, "summer"),
                              {letter, care, kyoto, std::nullopt, catalog.festivals(), std::nullopt}));
    EXPECT_TRUE(
        CareEngine::satisfies({}, {letter, care, kyoto, std::nullopt, catalog.festivals(), std::nullopt}));
}

// A story that names the morning or the evening is told only of an arrival then or a stay of an hour or
// more at that time, and never where the arrival's time is not known.
TEST(StoryChoice, ATimeOfDayNeedsAnHourOfTheStayThen) {
    struct Case {
        const char* timeOfDay;
        std::optional<CareEngine::StayHours> stay;
        bool expected;
    };
    const std::array cases{
        Case{"morning", CareEngine::StayHours{7, 13}, true},
        Case{"morning", CareEngine::StayHours{3, 5}, true},           // 4:00 to 5:00 is an hour
        Case{"morning", CareEngine::StayHours{10.75, 16.75}, false},  // reached after 10:30
        Case{"morning", CareEngine::StayHours{10.5, 10.6}, true},     // passing through at 10:30
        Case{"morning", CareEngine::StayHours{21.9, 24}, false},      // reached at night
        Case{"morning", std::nullopt, false}, Case{"evening", CareEngine::StayHours{15, 21}, true},
        Case{"evening", CareEngine::StayHours{9, 15}, false},       // left by mid-afternoon
        Case{"evening", CareEngine::StayHours{16.5, 17.5}, false},  // half an hour after 17:00
        Case{"evening", CareEngine::StayHours{20.6, 20.7}, true},   // passing through at night
        Case{"evening", CareEngine::StayHours{23, 24}, true}, Case{"evening", std::nullopt, false},
        // The day keeps the hours of shops, studios and museums.
        Case{"daytime", CareEngine::StayHours{9, 10}, true},
        Case{"daytime", CareEngine::StayHours{6, 9.5}, true},     // an hour and a half after 8:00
        Case{"daytime", CareEngine::StayHours{19.5, 21}, false},  // reached at half past seven
        Case{"daytime", CareEngine::StayHours{22.6, 24}, false},  // a photo studio at 22:37 is shut
        // A whole afternoon is three hours of it spent in the city, however the city was reached.
        Case{"afternoon", CareEngine::StayHours{12.5, 16}, true},
        Case{"afternoon", CareEngine::StayHours{9, 18}, true},
        Case{"afternoon", CareEngine::StayHours{15.5, 21}, false},  // two and a half hours
        Case{"afternoon", CareEngine::StayHours{13, 13.1}, false},  // passing through at lunch
        Case{"afternoon", CareEngine::StayHours{22.6, 24}, false},  // Prague reached at 22:36
        Case{"noon", CareEngine::StayHours{9, 18}, false},          // no such time of day
    };
    const CityCatalog catalog = makeCatalog();
    const Letter letter;
    const CareState care;
    const City kyoto = catalog.city("kyoto");
    for (const Case& c : cases)
        EXPECT_EQ(CareEngine::satisfies(need(&Story::Requirements::timeOfDay, c.timeOfDay),
                                        {letter, care, kyoto, 7, catalog.festivals(), c.stay}),
                  c.expected)
            << c.timeOfDay << " " << (c.stay ? c.stay->from : -1) << "–" << (c.stay ? c.stay->to : -1);
}

// A story's light is the sky's over the city when the pet arrived, not the clock's: Tromsø at midnight
// in June is day, at noon in December twilight; without the arrival's moment no such story is told.
TEST(StoryChoice, ALightNeedsTheSkyOverTheCityAtTheArrival) {
    struct Case {
        const char* what;
        Sky::Need light;
        std::optional<double> arrivalUnix;
        bool expected;
    };
    constexpr double midsummerNight = 1782079200;  // 2026-06-21 22:00 UTC, 00:00 in Tromsø
    constexpr double midwinterNoon = 1797850800;   // 2026-12-21 11:00 UTC, 12:00 in Tromsø
    const std::array cases{
        Case{"midnight sun is day", Sky::Need::day, midsummerNight, true},
        Case{"midnight sun is not dark", Sky::Need::dark, midsummerNight, false},
        Case{"polar noon is lit", Sky::Need::lit, midwinterNoon, true},
        Case{"polar noon has no sun", Sky::Need::day, midwinterNoon, false},
        Case{"polar noon is not yet full night", Sky::Need::dark, midwinterNoon, false},
        Case{"no arrival moment", Sky::Need::day, std::nullopt, false},
    };
    const CityCatalog catalog = makeCatalog();
    const Letter letter;
    const CareState care;
    City tromso = city("tromso", 69.65);
    tromso.lon = 18.96;
    for (const Case& c : cases) {
        Story::Requirements needs;
        needs.light = c.light;
        CareEngine::StayHours stay{.from = 0, .to = 3};
        if (c.arrivalUnix)
            stay.arrival = Instant::fromUnix(*c.arrivalUnix);
        EXPECT_EQ(CareEngine::satisfies(needs, {letter, care, tromso, 6, catalog.festivals(), stay}),
                  c.expected)
            << c.what;
    }
}

// On the road there is no arrival: a night flight or a night at sea is told under the sky of one of the
// day's moves, never of a day whose moves were all in daylight, and not of a day no move was seen.
TEST(StoryChoice, ARoadStoryOfALightNeedsTheSkyOfTheDaysMoves) {
    constexpr double midsummerNight = 1782079200;  // 2026-06-21 22:00 UTC, 00:00 in Tromsø
    constexpr double midwinterNight = 1797886800;  // 2026-12-21 21:00 UTC, 22:00 in Tromsø
    const SkyPlace summer{{69.65, 18.96}, Instant::fromUnix(midsummerNight)};
    const SkyPlace winter{{69.65, 18.96}, Instant::fromUnix(midwinterNight)};
    struct Case {
        const char* what;
        std::vector<SkyPlace> moves;
        bool expected;
    };
    const std::array cases{
        Case{"under the midnight sun", {summer}, false},
        Case{"a winter night", {winter}, true},
        Case{"one of the two moves at night", {summer, winter}, true},
        Case{"no move seen", {}, false},
    };
    const CityCatalog catalog = makeCatalog();
    Letter letter;
    letter.transitTargetId = "kyoto";
    const CareState care;
    const City tromso = city("tromso", 69.65);
    Story::Requirements needs;
    needs.light = Sky::Need::dark;
    for (const Case& c : cases)
        EXPECT_EQ(CareEngine::satisfies(
                      needs, {letter, care, tromso, 6, catalog.festivals(), std::nullopt, false, c.moves}),
                  c.expected)
            << c.what;
    // An arrival reads its own moment, whatever the road's skies.
    const CareEngine::StayHours stay{.from = 0, .to = 3, .arrival = Instant::fromUnix(midsummerNight)};
    EXPECT_FALSE(
        CareEngine::satisfies(needs, {letter, care, tromso, 6, catalog.festivals(), stay, false, {winter}}));
}

// A story of stations and trains is told where a railway carries passengers: at a city reached, or on
// a land leg between two cities trains serve; never on the water, nor from an island with no line.
TEST(StoryChoice, AStoryOfTrainsIsToldOnlyWhereARailwayRuns) {
    CityContent cities;
    City kingstown = city("kingstown", 13.1);
    kingstown.countryCode = "VC";
    cities.cities = {city("kyoto", 35.0), city("osaka", 34.7), kingstown};
    const CityCatalog catalog = CityCatalog::build(std::move(cities), CityCatalog::Modules{});
    struct Case {
        const char* city;
        std::optional<std::string> target;
        TransitTerrain terrain;
        const char* chosen;
    };
    const Case cases[] = {
        {"kyoto", std::nullopt, TransitTerrain::land, "train"},
        {"kingstown", std::nullopt, TransitTerrain::land, "plain"},
        {"kyoto", std::string("osaka"), TransitTerrain::land, "train"},
        {"kyoto", std::string("osaka"), TransitTerrain::sea, "plain"},
        {"kingstown", std::string("osaka"), TransitTerrain::land, "plain"},
        {"osaka", std::string("kingstown"), TransitTerrain::land, "plain"},
    };
    for (const Case& c : cases) {
        Fixture f;
        f.catalog = catalog;
        const std::string kind = c.target ? "transit" : "arrival";
        Story::Requirements byRail;
        byRail.railway = true;
        f.stories = {withNeeds(story("train", kind), byRail), story("plain", kind)};
        f.letter.cityId = c.city;
        f.letter.arrivals = c.target ? std::vector<std::string>{} : std::vector<std::string>{c.city};
        f.letter.transitTargetId = c.target;
        if (c.target)
            f.letter.terrain = c.terrain;
        // Of two stories that both fit, the one of trains is drawn for some seed; it is never drawn
        // where no train runs.
        std::set<std::string> drawn;
        for (std::uint32_t seed = 1; seed <= 16; ++seed)
            drawn.insert(f.choose([seed](CareEngine::ChoiceInput& in) { in.seed = seed; }).value_or(""));
        EXPECT_EQ(drawn.contains("train"), std::string(c.chosen) == "train")
            << c.city << (c.target ? " to " + *c.target : "");
    }
}

// A story of a thing for travel abroad (the phrasebook) is told outside the home's country, or on a road
// that leads there; at home the plain story stands.
TEST(StoryChoice, AThingForAbroadTellsItsStoryOnlyAbroad) {
    Item phrasebook;
    phrasebook.id = "phrasebook";
    phrasebook.kind = "bag";
    phrasebook.icon = "phrasebook";
    phrasebook.habit = "talkative";
    phrasebook.names = {{"en", "Phrasebook"}, {"zh-Hans", "会话手册"}};
    phrasebook.abroad = true;
    CityContent cities;
    City seoul = city("seoul", 37.6);
    seoul.countryCode = "KR";
    cities.cities = {city("kyoto", 35.0), seoul};
    const CityCatalog catalog = CityCatalog::build(std::move(cities), CityCatalog::Modules{})
                                    .withItems(ItemLibrary::build({phrasebook}, {}, {}));
    struct Case {
        const char* city;
        std::optional<std::string> target;
        const char* chosen;
    };
    const Case cases[] = {{"kyoto", std::nullopt, "plain"},
                          {"seoul", std::nullopt, "phrases"},
                          {"kyoto", std::string("seoul"), "phrases"},
                          {"seoul", std::string("kyoto"), "plain"}};
    for (const Case& c : cases) {
        Fixture f;
        f.catalog = catalog;
        f.stories = {withNeeds(story("phrases", c.target ? "transit" : "arrival"),
                               need(&Story::Requirements::item, "phrasebook")),
                     story("plain", c.target ? "transit" : "arrival")};
        f.letter.cityId = c.city;
        f.letter.arrivals = c.target ? std::vector<std::string>{} : std::vector<std::string>{c.city};
        f.letter.transitTargetId = c.target;
        f.letter.carriedItem = "phrasebook";
        EXPECT_EQ(f.choose([](CareEngine::ChoiceInput& in) {
            in.itemTrigger = true;
            in.homeCountry = "JP";
        }),
                  c.chosen)
            << c.city << (c.target ? " to " + *c.target : "");
    }
}

// A city the catalog cannot name would leave "change in  and" in a story of {city}: the story waits for a
// city it can name, and one without the slot is told.
TEST(StoryChoice, AStoryOfACityItCannotNameIsNotTold) {
    Fixture f;
    Story coins = story("coins");
    coins.text = {{"en", "I got coins as change in {city}."}, {"zh-Hans", "我在{city}找回了几枚硬币。"}};
    f.stories = {coins};
    EXPECT_EQ(f.choose(), "coins");
    f.letter.cityId = "nowhere";
    f.letter.arrivals = {"nowhere"};
    EXPECT_EQ(f.choose(), std::nullopt);
    f.stories.push_back(story("plain"));
    EXPECT_EQ(f.choose(), "plain");
}

TEST(StoryChoice, FestivalStoriesNeedTheCityTheDayAndNoTransitTarget) {
    Fixture f;
    f.stories = {
        withNeeds(story("fest", "arrival", "kyoto"), need(&Story::Requirements::festival, "lanterns")),
        story("plain")};
    EXPECT_EQ(f.choose(), "fest");

    f.letter.date = "2026-08-09";  // after the window
    EXPECT_EQ(f.choose(), "plain");

    f.letter.date = "2026-08-02";
    f.letter.transitTargetId = "osaka";
    EXPECT_EQ(f.choose(), "plain");

    // A visit already told this year in this city keeps the story out; it is then in no other tier.
    f.letter.transitTargetId.reset();
    EXPECT_EQ(f.choose([](auto& in) { in.festivalsTold.keys = {"lanterns|2026|kyoto"}; }), "plain");
    f.stories = {
        withNeeds(story("fest", "arrival", "kyoto"), need(&Story::Requirements::festival, "lanterns"))};
    EXPECT_EQ(f.choose([](auto& in) { in.festivalsTold.keys = {"lanterns|2026|kyoto"}; }), std::nullopt);

    const StoryLibrary library(f.stories, {});
    const auto visit = CareEngine::festivalVisit(f.stories[0], "kyoto", "2026-08-03", f.catalog);
    ASSERT_TRUE(visit);
    EXPECT_EQ(*visit,
              (FestivalVisit{"lanterns", 2026, "kyoto", "fest", {{"en", "Lanterns"}, {"zh-Hans", "灯会"}}}));
    EXPECT_FALSE(CareEngine::festivalVisit(f.stories[0], "osaka", "2026-08-03", f.catalog));
    EXPECT_FALSE(CareEngine::festivalVisit(story("plain"), "kyoto", "2026-08-03", f.catalog));
}

TEST(StoryChoice, ADueReplyIsKeptByTheBestFittingPromiseStory) {
    Fixture f;
    Story cityKeeps = story("a-city-keeps", "arrival", "kyoto");
    cityKeeps.fulfills = {"r1"};
    Story roadKeeps = story("b-road-keeps", "arrival");
    roadKeeps.fulfills = {"r1"};
    Story ofHabit = story("c-of-habit", "fulfill");
    ofHabit.fulfillsHabit = "talkative";
    Story anyHabit = story("d-any-habit", "fulfill");
    anyHabit.fulfillsHabit = "observant";
    const StoryReply due{"r1", "talkative", {{"en", "yes"}, {"zh-Hans", "好"}}};
    const auto withReply = [&](auto& in) { in.dueReply = due; };

    // Each row removes the winner of the row before: the order of the promise tiers.
    const std::array<std::pair<std::vector<Story>, const char*>, 4> rows{{
        {{anyHabit, ofHabit, roadKeeps, cityKeeps, story("plain")}, "a-city-keeps"},
        {{anyHabit, ofHabit, roadKeeps, story("plain")}, "b-road-keeps"},
        {{anyHabit, ofHabit, story("plain")}, "c-of-habit"},
        {{anyHabit, story("plain")}, "d-any-habit"},
    }};
    for (const auto& [stories, winner] : rows) {
        f.stories = stories;
        EXPECT_EQ(f.choose(withReply), winner);
    }
    // No promise story at all: nothing, not a plain story.
    f.stories = {story("plain")};
    EXPECT_EQ(f.choose(withReply), std::nullopt);

    // A transit letter answered from another city looks for that city's promise story.
    Story osakaKeeps = story("osaka-keeps", "transit", "osaka");
    osakaKeeps.fulfills = {"r1"};
    f.stories = {roadKeeps, osakaKeeps};
    f.letter.arrivals.clear();
    EXPECT_EQ(f.choose([&](auto& in) {
        in.dueReply = due;
        in.replyCityId = "osaka";
    }),
              "osaka-keeps");
}

TEST(StoryChoice, AFollowUpOfNoParticularReplyFitsWhatTheReaderSaid) {
    Fixture f;
    const auto followUp = [](std::string id, std::string habit, std::optional<std::string> kind) {
        Story s = story(std::move(id), "fulfill");
        s.fulfillsHabit = std::move(habit);
        s.fulfillsReplyKind = std::move(kind);
        return s;
    };
    // Every follow-up is there; the reply alone decides which one keeps it.
    f.stories = {
        followUp("a-talked-over", "talkative", "question"), followUp("b-smiled-at", "talkative", "remark"),
        followUp("c-you-asked", "observant", "question"), followUp("d-copied-down", "observant", "remark")};
    struct Row {
        const char* habit;
        const char* en;
        const char* zh;
        const char* keptBy;
    };
    const std::array<Row, 6> rows{{
        {"talkative", "Days that long would suit me fine!", "那么长的白天，正合我意！", "b-smiled-at"},
        {"talkative", "I’d like to stand in that noon sun with you one day.",
         "真想哪天和你一起站在那样的正午太阳底下。", "b-smiled-at"},
        {"talkative", "Did you talk to the monk?", "你跟僧人说话了吗？", "a-talked-over"},
        {"observant", "What colour is the chandelier?", "那盏吊灯是什么颜色的？", "c-you-asked"},
        {"observant", "Did he really say “nobody lives here?”", "", "c-you-asked"},  // after a closing mark
        {"observant", "", "那盏吊灯，真好看。", "d-copied-down"},  // read in Chinese without English
    }};
    for (const Row& row : rows) {
        LocalizedText text;
        if (*row.en)
            text["en"] = row.en;
        if (*row.zh)
            text["zh-Hans"] = row.zh;
        const StoryReply due{"r1", row.habit, text};
        EXPECT_EQ(f.choose([&](auto& in) { in.dueReply = due; }), row.keptBy) << row.en << row.zh;
    }

    // With no follow-up of its own habit and kind, one of the other habit that fits still keeps it; one
    // that fits no kind in particular keeps any reply; a follow-up of the wrong kind is never told.
    const StoryReply wish{"r1", "talkative", {{"en", "Bring me a shell."}, {"zh-Hans", "给我带个贝壳。"}}};
    f.stories = {followUp("a-talked-over", "talkative", "question"),
                 followUp("d-copied-down", "observant", "remark")};
    EXPECT_EQ(f.choose([&](auto& in) { in.dueReply = wish; }), "d-copied-down");
    f.stories = {followUp("a-talked-over", "talkative", "question"),
                 followUp("e-any", "observant", std::nullopt)};
    EXPECT_EQ(f.choose([&](auto& in) { in.dueReply = wish; }), "e-any");
    f.stories = {followUp("a-talked-over", "talkative", "question"),
                 followUp("c-you-asked", "observant", "question")};
    EXPECT_EQ(f.choose([&](auto& in) { in.dueReply = wish; }), std::nullopt);
}

TEST(StoryChoice, OrdinaryTiersComeInTheirOrder) {
    Fixture f;
    f.letter.date = "2026-07-10";  // summer, rainy in Kyoto, no festival
    f.letter.carriedItem = "kite";
    Story wishCity = story("wish-city", "arrival", "kyoto");
    wishCity.tags = {"temples"};
    Story wishRoad = story("wish-road");
    wishRoad.tags = {"temples"};
    Story food = story("food-city", "arrival", "kyoto");
    food.factIds = {"noodles"};
    const Story itemCity =
        withNeeds(story("item-city", "arrival", "kyoto"), need(&Story::Requirements::item, "kite"));
    const Story itemRoad = withNeeds(story("item-road"), need(&Story::Requirements::item, "kite"));
    const Story seasonal = withNeeds(story("seasonal"), need(&Story::Requirements::season, "summer"));
    const Story habit = withNeeds(story("habit"), need(&Story::Requirements::habit, "observant"));
    const Story plainCity = story("plain-city", "arrival", "kyoto");
    const Story plainRoad = story("plain-road");
    f.care.habits.observant = 20;

    const auto wishFulfilled = [](auto& in) {
        in.wishTags = {"temples", "food"};
        in.fulfillsWish = true;
        in.itemTrigger = true;
    };
    const auto itemOnly = [](auto& in) { in.itemTrigger = true; };
    const auto wishNotYet = [](auto& in) { in.wishTags = {"temples"}; };
    struct Row {
        std::vector<Story> stories;
        std::function<void(CareEngine::ChoiceInput&)> adjust;
        const char* winner;
    };
    const std::vector<Row> rows{
        {{plainRoad, plainCity, habit, seasonal, itemRoad, itemCity, wishRoad, wishCity, food},
         wishFulfilled,
         "food-city"},
        {{plainRoad, plainCity, habit, seasonal, itemRoad, itemCity, wishRoad, wishCity},
         wishFulfilled,
         "wish-city"},
        {{plainRoad, plainCity, habit, seasonal, itemRoad, itemCity, wishRoad}, wishFulfilled, "wish-road"},
        {{plainRoad, plainCity, habit, seasonal, itemRoad, itemCity, wishRoad}, itemOnly, "item-city"},
        {{plainRoad, plainCity, habit, seasonal, itemRoad}, itemOnly, "item-road"},
        // Without the trigger an item story is never told, even with the item in the bag.
        {{plainRoad, plainCity, habit, seasonal, itemRoad, itemCity}, {}, "seasonal"},
        {{plainRoad, plainCity, habit, wishRoad, itemCity}, wishNotYet, "habit"},
        {{plainRoad, plainCity, wishRoad, itemCity}, wishNotYet, "wish-road"},
        {{plainRoad, plainCity, itemCity}, {}, "plain-city"},
        {{plainRoad, itemCity}, {}, "plain-road"},
        {{itemCity}, {}, nullptr},
    };
    for (const Row& row : rows) {
        f.stories = row.stories;
        const auto chosen = f.choose(row.adjust);
        if (row.winner)
            EXPECT_EQ(chosen, row.winner);
        else
            EXPECT_EQ(chosen, std::nullopt);
    }
}

TEST(StoryChoice, SeaAndAirStoriesOnlyTravelTheirOwnLegs) {
    Fixture f;
    const Story sea =
        withNeeds(story("sea", "transit"), need(&Story::Requirements::terrain, TransitTerrain::sea));
    const Story air =
        withNeeds(story("air", "transit"), need(&Story::Requirements::terrain, TransitTerrain::air));
    const Story land =
        withNeeds(story("land", "transit"), need(&Story::Requirements::terrain, TransitTerrain::land));
    const Story any = story("any", "transit");
    const Story arrivalSea =
        withNeeds(story("arrival-sea"), need(&Story::Requirements::terrain, TransitTerrain::sea));
    f.stories = {sea, air, land, any, arrivalSea, story("arrival-plain")};

    // An arrival letter never gets a sea or air story, whatever its leg crossed.
    f.letter.terrain = TransitTerrain::sea;
    EXPECT_EQ(f.choose(), "arrival-plain");

    f.letter.arrivals.clear();
    EXPECT_EQ(f.choose(), "sea");
    f.letter.terrain = TransitTerrain::air;
    EXPECT_EQ(f.choose(), "air");
    // Over land nothing is preferred: the plain and land stories share the tier.
    f.letter.terrain = TransitTerrain::land;
    for (std::int64_t id = 1; id <= 20; ++id) {
        f.letter.id = id;
        const auto chosen = f.choose();
        EXPECT_TRUE(chosen == "any" || chosen == "land") << *chosen;
    }

    // A land story is the road's: with none of the leg's own left, a sea or air leg tells a plain one.
    f.stories = {land, any};
    for (const TransitTerrain terrain : {TransitTerrain::sea, TransitTerrain::air}) {
        f.letter.terrain = terrain;
        for (std::int64_t id = 1; id <= 20; ++id) {
            f.letter.id = id;
            EXPECT_EQ(f.choose(), "any") << enumText(terrain);
        }
    }

    // The target city's own sea story joins a sea leg's candidates.
    f.letter.terrain = TransitTerrain::sea;
    f.letter.transitTargetId = "osaka";
    f.stories = {any, withNeeds(story("osaka-sea", "transit", "osaka"),
                                need(&Story::Requirements::terrain, TransitTerrain::sea))};
    EXPECT_EQ(f.choose(), "osaka-sea");
}

// A boat across Lake Victoria is on a lake, not at sea: neither the leg's stories of the sea nor the
// target city's are told, nor a story of the road; the sea itself still has its own.
TEST(StoryChoice, ABoatOnABigLakeTellsNoStoryOfTheSea) {
    Fixture f;
    const Story sea =
        withNeeds(story("sea", "transit"), need(&Story::Requirements::terrain, TransitTerrain::sea));
    const Story land =
        withNeeds(story("land", "transit"), need(&Story::Requirements::terrain, TransitTerrain::land));
    const Story osakaSea = withNeeds(story("osaka-sea", "transit", "osaka"),
                                     need(&Story::Requirements::terrain, TransitTerrain::sea));
    f.stories = {sea, land, story("any", "transit"), osakaSea};
    f.letter.arrivals.clear();
    f.letter.terrain = TransitTerrain::sea;
    f.letter.transitTargetId = "osaka";
    f.letter.below = LandModel::Below::lake;
    for (std::int64_t id = 1; id <= 20; ++id) {
        f.letter.id = id;
        EXPECT_EQ(f.choose(), "any") << id;
    }
    for (const LandModel::Below below : {LandModel::Below::both, LandModel::Below::sea}) {
        f.letter.below = below;
        for (std::int64_t id = 1; id <= 20; ++id) {
            f.letter.id = id;
            const auto chosen = f.choose();
            EXPECT_TRUE(chosen == "sea" || chosen == "osaka-sea") << *chosen;
        }
    }
}

TEST(StoryChoice, AFollowUpOfTheRoadIsToldOnlyOnALandLeg) {
    // The shipped follow-ups of no particular reply keep a talkative remark on the road: a bench shared
    // on the road is never told from a boat or a plane, where the follow-ups that hold anywhere keep it.
    const CityCatalog shipped =
        CityCatalog::load(std::filesystem::path(TALLYROAM_SOURCE_DIR) / "Resources/Content");
    Fixture f;
    for (const Story& story : shipped.stories().all())
        if (story.kind == "fulfill" && story.fulfills.empty() && story.fulfillsHabit)
            f.stories.push_back(story);
    const auto ofTheRoad = [&f](const std::string& id) {
        return std::any_of(f.stories.begin(), f.stories.end(), [&](const Story& story) {
            return story.id == id && story.requirements.terrain == TransitTerrain::land;
        });
    };
    ASSERT_TRUE(ofTheRoad("fulfill-talkative-bench"));
    const StoryReply due{"r1", "talkative", {{"en", "Days that long would suit me fine!"}}};
    f.letter.arrivals.clear();
    f.letter.transitTargetId = "osaka";
    for (const TransitTerrain terrain : {TransitTerrain::land, TransitTerrain::sea, TransitTerrain::air}) {
        f.letter.terrain = terrain;
        int roadTold = 0;
        for (std::int64_t id = 1; id <= 60; ++id) {
            f.letter.id = id;
            const std::optional<std::string> chosen = f.choose([&](auto& in) { in.dueReply = due; });
            ASSERT_TRUE(chosen) << enumText(terrain);
            roadTold += ofTheRoad(*chosen) ? 1 : 0;
        }
        if (terrain == TransitTerrain::land) {
            EXPECT_GT(roadTold, 0);
        } else {
            EXPECT_EQ(roadTold, 0) << enumText(terrain);
        }
    }
}

TEST(StoryChoice, AStoryOfAPlaceIsToldOnlyWhereThatPlaceIs) {
    Fixture f;
    Story coast = story("coast-walk");
    coast.tags = {"coast"};
    Story coastCapital = story("coast-square");
    coastCapital.tags = {"coast", "capital"};
    Story food = story("food-stall");
    food.tags = {"food"};  // not a place: told anywhere
    Story kyotoCoast = story("kyoto-coast", "arrival", "kyoto");
    kyotoCoast.tags = {"coast"};
    const Story plain = story("plain-road");

    const auto coastWish = [](auto& in) {
        in.wishTags = {"coast"};
        in.fulfillsWish = true;
    };
    struct Row {
        const char* what;
        const char* cityId;  // kyoto is inland; kobe is on the coast and a river, not a capital
        std::vector<Story> stories;
        std::function<void(CareEngine::ChoiceInput&)> adjust;
        std::set<std::string> told;  // every story the letters of this row may get
    };
    const std::vector<Row> rows{
        {"a coast story beside a plain one, inland", "kyoto", {coast, plain}, {}, {"plain-road"}},
        {"a coast story inland, even for a coast wish", "kyoto", {coast, plain}, coastWish, {"plain-road"}},
        {"a coast story alone, inland", "kyoto", {coast}, {}, {}},
        {"a city's own coast story in an inland city", "kyoto", {kyotoCoast, plain}, {}, {"plain-road"}},
        {"a coast story alone, on the coast", "kobe", {coast}, {}, {"coast-walk"}},
        {"a coast story for a coast wish, on the coast", "kobe", {coast, plain}, coastWish, {"coast-walk"}},
        {"both stories on the coast", "kobe", {coast, plain}, {}, {"coast-walk", "plain-road"}},
        {"a coast capital's story in kobe", "kobe", {coastCapital, plain}, {}, {"plain-road"}},
        {"a story with a tag of no place", "kyoto", {food}, {}, {"food-stall"}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        f.stories = row.stories;
        f.letter.cityId = row.cityId;
        f.letter.arrivals = {row.cityId};
        std::set<std::string> told;
        for (std::int64_t id = 1; id <= 40; ++id) {
            f.letter.id = id;
            if (const auto chosen = f.choose(row.adjust))
                told.insert(*chosen);
        }
        EXPECT_EQ(told, row.told);
    }

    // On the road the letter's city decides; on a sea leg the target's own stories answer to the target.
    Story ferry =
        withNeeds(story("ferry", "transit"), need(&Story::Requirements::terrain, TransitTerrain::sea));
    ferry.tags = {"coast"};
    Story kobeFerry = withNeeds(story("kobe-ferry", "transit", "kobe"),
                                need(&Story::Requirements::terrain, TransitTerrain::sea));
    kobeFerry.tags = {"coast"};
    f.letter.id = 7;
    f.letter.arrivals.clear();
    f.letter.terrain = TransitTerrain::sea;
    f.stories = {ferry, story("road", "transit")};
    f.letter.cityId = "kyoto";
    EXPECT_EQ(f.choose(), "road");
    f.letter.cityId = "kobe";
    EXPECT_EQ(f.choose(), "ferry");
    f.stories = {kobeFerry, story("road", "transit")};
    f.letter.cityId = "kyoto";
    f.letter.transitTargetId = "kobe";
    EXPECT_EQ(f.choose(), "kobe-ferry");
}

TEST(StoryChoice, AvoidsToldStoriesWhenItCanAndStaysDeterministic) {
    Fixture f;
    f.stories = {story("one"), story("two"), story("three")};
    EXPECT_EQ(f.choose([](auto& in) { in.recent = {"one", "two"}; }), "three");
    EXPECT_EQ(f.choose([](auto& in) { in.toldOnTrip = {"one", "three"}; }), "two");
    EXPECT_EQ(f.choose([](auto& in) { in.toldInLetter = {"two", "three"}; }), "one");
    // When every story is recent the choice is still made among them.
    EXPECT_TRUE(f.choose([](auto& in) { in.recent = {"one", "two", "three"}; }));
    // Stories told in the last sixty days are passed over first; when all were, the last ten letters'
    // are passed over still.
    EXPECT_EQ(f.choose([](auto& in) {
        in.toldInSixtyDays = {"one", "three"};
        in.recent = {"two"};
    }),
              "two");
    EXPECT_EQ(f.choose([](auto& in) {
        in.toldInSixtyDays = {"one", "two", "three"};
        in.recent = {"one", "two"};
    }),
              "three");

    // The same input always gives the same story, in any library order; the letter id moves it.
    const auto first = f.choose();
    std::reverse(f.stories.begin(), f.stories.end());
    EXPECT_EQ(f.choose(), first);
    std::set<std::string> seen;
    for (std::int64_t id = 1; id <= 30; ++id) {
        f.letter.id = id;
        seen.insert(*f.choose());
    }
    EXPECT_EQ(seen.size(), 3u);

    // Sponsored stories only when sponsored content is on; an empty library gives nothing.
    Story sponsored = story("sponsored");
    sponsored.sponsor = Sponsor{"s", {{"en", "S"}, {"zh-Hans", "S"}}};
    f.stories = {sponsored};
    EXPECT_EQ(f.choose(), std::nullopt);
    EXPECT_EQ(f.choose([](auto& in) { in.sponsorContentEnabled = true; }), "sponsored");
    f.stories.clear();
    EXPECT_EQ(f.choose(), std::nullopt);
}

TEST(StoryChoice, ACityTellsEachOfItsStoriesOnceBeforeRetellingAny) {
    Fixture f;
    f.letter.date = "2026-07-10";
    // The city's stories come before the road's plain ones; two of each.
    f.stories = {story("kyoto-a", "arrival", "kyoto"), story("kyoto-b", "arrival", "kyoto"), story("road-a"),
                 story("road-b")};
    const auto after = [&](std::vector<std::string> told) {
        return f.choose([&](auto& in) { in.toldOnArrivals = CareEngine::ArrivalsTold::of(told); });
    };
    const std::set<std::string> city{"kyoto-a", "kyoto-b"};
    // First visit: one of the city's own; once one is told, the other.
    EXPECT_TRUE(city.contains(*after({})));
    EXPECT_EQ(after({"kyoto-a"}), "kyoto-b");
    EXPECT_EQ(after({"kyoto-b", "", "road-a"}), "kyoto-a");
    // Both told and the last visit told one: the letter finds something else to say.
    EXPECT_FALSE(city.contains(*after({"kyoto-a", "kyoto-b"})));
    EXPECT_FALSE(city.contains(*after({"kyoto-b", "kyoto-a"})));
    // After a visit that said something else, the story told longest ago comes back, not the latest.
    EXPECT_EQ(after({"kyoto-a", "kyoto-b", "road-b"}), "kyoto-a");
    EXPECT_EQ(after({"kyoto-b", "kyoto-a", ""}), "kyoto-b");
    EXPECT_EQ(after({"kyoto-a", "kyoto-b", "road-a", "kyoto-a", "road-b"}), "kyoto-b");
    // Nor does it come back within sixty days of its last telling.
    EXPECT_FALSE(city.contains(*f.choose([](auto& in) {
        in.toldOnArrivals = CareEngine::ArrivalsTold::of({"kyoto-a", "kyoto-b", "road-b"});
        in.toldLately = {"kyoto-a", "kyoto-b"};
    })));
    // Over many visits a city story is retold only after a visit that told something else, and both
    // keep coming back.
    std::vector<std::string> told;
    std::map<std::string, int> times;
    for (std::int64_t id = 1; id <= 24; ++id) {
        f.letter.id = id;
        const std::string next = *after(told);
        if (times[next] > 0 && city.contains(next)) {
            EXPECT_FALSE(city.contains(told.back())) << "visit " << id;
        }
        ++times[next];
        told.push_back(next);
    }
    EXPECT_GE(times["kyoto-a"], 5);
    EXPECT_GE(times["kyoto-b"], 5);

    // A notebook note is something else said between two tales, and a tale between two notes: each
    // rotates on its own, and neither is retold straight after one of its own kind.
    f.stories = {story("kyoto-a", "arrival", "kyoto"), story("kyoto-b", "arrival", "kyoto"),
                 story("kyoto-note-x", "arrival", "kyoto"), story("kyoto-note-y", "arrival", "kyoto"),
                 story("road-a")};
    const std::set<std::string> tales{"kyoto-a", "kyoto-b"};
    const std::set<std::string> notes{"kyoto-note-x", "kyoto-note-y"};
    struct Case {
        std::vector<std::string> told;
        std::set<std::string> lately;
        std::set<std::string> allowed;
    };
    const std::vector<Case> cases{
        {{"kyoto-a", "kyoto-b"}, {}, notes},
        {{"kyoto-a", "kyoto-note-x"}, {}, {"kyoto-b", "kyoto-note-y"}},
        {{"kyoto-a", "kyoto-b", "kyoto-note-x", "kyoto-note-y"}, {}, {"kyoto-a"}},
        {{"kyoto-note-x", "kyoto-note-y", "kyoto-b", "kyoto-a"}, {}, {"kyoto-note-x"}},
        {{"kyoto-a", "kyoto-b", "kyoto-note-y", "kyoto-note-x", "road-a"}, {}, {"kyoto-a", "kyoto-note-y"}},
        {{"kyoto-a", "kyoto-b", "kyoto-note-y", "kyoto-note-x", "road-a"},
         {"kyoto-a", "kyoto-note-y"},
         {"kyoto-b", "kyoto-note-x"}},
    };
    for (const Case& c : cases) {
        std::set<std::string> chosen;
        for (std::int64_t id = 1; id <= 30; ++id) {
            f.letter.id = id;
            chosen.insert(*f.choose([&](auto& in) {
                in.toldOnArrivals = CareEngine::ArrivalsTold::of(c.told);
                in.toldLately = c.lately;
            }));
        }
        EXPECT_EQ(chosen, c.allowed) << c.told.back();
    }
    told.clear();
    for (std::int64_t id = 1; id <= 40; ++id) {
        f.letter.id = id;
        const std::string next = *after(told);
        for (const std::set<std::string>* kind : {&tales, &notes})
            if (kind->contains(next) && std::count(told.begin(), told.end(), next) > 0) {
                EXPECT_FALSE(kind->contains(told.back())) << "visit " << id;
            }
        told.push_back(next);
    }
    EXPECT_GT(std::count_if(told.begin(), told.end(), [&](const std::string& id) { return id != "road-a"; }),
              30);

    // A transit letter and a due reply are not governed by it; nor is a festival story.
    f.letter.arrivals.clear();
    f.stories = {story("kyoto-t", "transit", "kyoto")};
    EXPECT_EQ(after({"kyoto-t", "kyoto-t"}), "kyoto-t");
    f.letter.arrivals = {"kyoto"};
    f.letter.date = "2026-08-02";
    f.stories = {withNeeds(story("kyoto-lanterns", "arrival", "kyoto"),
                           need(&Story::Requirements::festival, "lanterns")),
                 story("road-a")};
    EXPECT_EQ(after({"kyoto-lanterns"}), "kyoto-lanterns");
}

TEST(StoryChoice, ARevisitStoryComesAfterPriorStaysOnceItsCluesAreIn) {
    Fixture f;
    f.letter.date = "2026-07-10";
    f.stories = {story("revisit-kyoto", "revisit", "kyoto"), story("plain")};
    const auto revisit = [](auto& in) {
        in.allowRevisit = true;
        in.hasPriorStay = true;
    };
    EXPECT_EQ(f.choose(revisit), "plain");  // no clues yet
    f.care.trailClues["kyoto"] = 3;
    EXPECT_EQ(f.choose(revisit), "revisit-kyoto");
    EXPECT_EQ(f.choose([](auto& in) { in.allowRevisit = true; }), "plain");
}

// A revisit's story keeps its conditions: its evening is told of an evening's stay, not of a morning's.
TEST(StoryChoice, ARevisitStoryKeepsItsTimeOfDay) {
    Fixture f;
    f.letter.date = "2026-07-10";
    f.care.trailClues["kyoto"] = 3;
    f.stories = {withNeeds(story("revisit-kyoto-evening", "revisit", "kyoto"),
                           need(&Story::Requirements::timeOfDay, "evening")),
                 story("plain")};
    for (const double arrived : {9.5, 18.0}) {
        const auto revisit = [&](auto& in) {
            in.allowRevisit = true;
            in.hasPriorStay = true;
            in.stay = CareEngine::StayHours{.from = arrived, .to = arrived + 3};
        };
        EXPECT_EQ(f.choose(revisit), arrived < 17 ? "plain" : "revisit-kyoto-evening") << arrived;
    }
}

// Stories by id, for the steps that take their pointers.
struct Shelf {
    std::vector<Story> stories;
    std::vector<const Story*> pick(std::initializer_list<const char*> ids) const {
        std::vector<const Story*> picked;
        for (const char* id : ids)
            picked.push_back(&*std::find_if(stories.begin(), stories.end(),
                                            [&](const Story& story) { return story.id == id; }));
        return picked;
    }
};

std::vector<std::string> ids(const std::vector<const Story*>& stories) {
    std::vector<std::string> out;
    for (const Story* story : stories)
        out.push_back(story->id);
    return out;
}

TEST(StoryChoice, TheFirstTierWithAStoryUntoldInTheLetterWins) {
    const Shelf shelf{{story("a"), story("b"), story("c")}};
    struct Case {
        const char* name;
        std::vector<std::vector<const Story*>> tiers;
        std::set<std::string> toldInLetter;
        std::vector<std::string> chosen;
    };
    const std::array cases{
        Case{"no tiers", {}, {}, {}},
        Case{"only empty tiers", {{}, {}}, {}, {}},
        Case{"an empty tier is passed", {{}, shelf.pick({"b", "c"}), shelf.pick({"a"})}, {}, {"b", "c"}},
        Case{"a told story drops out of its tier", {shelf.pick({"a", "b"}), shelf.pick({"c"})}, {"a"}, {"b"}},
        Case{"a tier told whole is passed", {shelf.pick({"a"}), shelf.pick({"b", "c"})}, {"a"}, {"b", "c"}},
        Case{"all told: the first tier holding any",
             {{}, shelf.pick({"b", "a"}), shelf.pick({"c"})},
             {"a", "b", "c"},
             {"b", "a"}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ids(CareEngine::firstTier(c.tiers, c.toldInLetter)), c.chosen) << c.name;
}

TEST(StoryChoice, PassingOverNeverLeavesNone) {
    const Shelf shelf{{story("a"), story("b"), story("c")}};
    struct Case {
        std::set<std::string> avoid;
        std::vector<std::string> kept;
    };
    const std::array cases{
        Case{{}, {"a", "b", "c"}},
        Case{{"b"}, {"a", "c"}},
        Case{{"a", "c", "elsewhere"}, {"b"}},
        Case{{"a", "b", "c"}, {"a", "b", "c"}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ids(CareEngine::passOver(shelf.pick({"a", "b", "c"}), c.avoid)), c.kept) << c.kept.size();
}

TEST(StoryChoice, AWishForFoodTakesTheCitysStoriesOfItsMenusAndFoodFacts) {
    const City kyoto = makeCatalog().city("kyoto");  // one food fact: "noodles"
    const auto withFacts = [](Story s, std::vector<std::string> factIds,
                              std::vector<std::string> menuIds = {}) {
        s.factIds = std::move(factIds);
        s.rewards.menuIds = std::move(menuIds);
        return s;
    };
    const Shelf shelf{{
        withFacts(story("kyoto-noodles", "arrival", "kyoto"), {"noodles"}),
        withFacts(story("kyoto-menu", "arrival", "kyoto"), {}, {"tofu"}),
        withFacts(story("kyoto-temple", "arrival", "kyoto"), {"temple"}),
        withFacts(story("kyoto-plain", "arrival", "kyoto"), {}),
        withFacts(story("osaka-noodles", "arrival", "osaka"), {"noodles"}),
        withFacts(story("road-menu", "arrival"), {}, {"tea"}),
    }};
    EXPECT_EQ(ids(CareEngine::foodStories(shelf.pick({"kyoto-noodles", "kyoto-menu", "kyoto-temple",
                                                      "kyoto-plain", "osaka-noodles", "road-menu"}),
                                          kyoto)),
              (std::vector<std::string>{"kyoto-noodles", "kyoto-menu"}));
    EXPECT_TRUE(CareEngine::foodStories(shelf.pick({"kyoto-noodles"}), makeCatalog().city("osaka")).empty());
}

}  // namespace
}  // namespace roam
