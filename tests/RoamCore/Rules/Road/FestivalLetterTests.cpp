#include <gtest/gtest.h>

#include <algorithm>

#include <array>
#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "RoamCore/Content/Catalog/CityCatalog.hpp"
#include "RoamCore/Engines/Care/CareEngine.hpp"
#include "RoamCore/Rules/Road/FestivalRules.hpp"
#include "RoamCore/Support/DayKey.hpp"
#include "tools/support/SourceDir.hpp"

namespace roam {
namespace {

namespace fs = std::filesystem;

FestivalContent::Festival festival(
    std::string id, std::string start, std::string end,
    FestivalContent::Festival::Scope scope = FestivalContent::Festival::Scope::global) {
    FestivalContent::Festival f;
    f.id = std::move(id);
    f.scope = scope;
    f.names = {{"en", "Fest"}, {"zh-Hans", "节"}};
    f.dates = {{start.substr(0, 4), FestivalContent::Window{std::move(start), std::move(end)}}};
    f.letter = LocalizedText{{"en", "{pet} at {home}"}, {"zh-Hans", "{pet}在{home}"}};
    f.souvenir = "s-" + f.id;
    return f;
}

City home(double lat = 31.2) {
    City c = City::placeholder("home");
    c.status = "active";
    c.countryCode = "CN";
    c.lat = lat;
    c.names = {{"en", "Harbourtown"}};
    return c;
}

std::vector<std::string> due(const FestivalContent& content, const std::vector<std::string>& companionDays,
                             const std::string& date,
                             const std::vector<CareState::FestivalLetter>& received = {}) {
    const City h = home();
    const Calendar calendar = Calendar::gregorian("Asia/Shanghai");
    const auto ids = [&](bool ascending) {
        std::vector<std::string> out;
        for (const FestivalContent::Occurrence& o :
             FestivalRules::due({content, h, companionDays, date, received, calendar, ascending}))
            out.push_back(o.festivalId + "/" + std::to_string(o.year));
        return out;
    };
    const std::vector<std::string> out = ids(false);
    // Days in ascending order may be looked back over from the latest; the answer is the same.
    if (std::is_sorted(companionDays.begin(), companionDays.end())) {
        EXPECT_EQ(ids(true), out) << date;
    }
    return out;
}

TEST(FestivalRules, AWindowIsDueFromItsStartUntilThirtyDaysAfterItsEnd) {
    FestivalContent content;
    content.version = 1;
    content.festivals = {festival("lamps", "2026-03-01", "2026-03-03")};
    struct Case {
        std::vector<std::string> companionDays;
        std::string date;
        bool due;
    };
    const std::array cases{
        Case{{}, "2026-03-02", false},                           // no companion days at all
        Case{{"2026-02-28"}, "2026-03-02", false},               // company only before it began
        Case{{"2026-03-04"}, "2026-03-10", false},               // company only after it ended
        Case{{"2026-03-01"}, "2026-03-01", true},                // begins on the settled day
        Case{{"2026-03-02"}, "2026-03-01", false},               // company after the settled day
        Case{{"2026-03-02"}, "2026-04-02", true},                // ended exactly 30 days before
        Case{{"2026-03-02"}, "2026-04-03", false},               // 31 days
        Case{{"2026-03-01"}, "2026-02-28", false},               // not begun
        Case{{"2026-03-03", "2026-01-09"}, "2026-03-20", true},  // any companion day in the window
    };
    for (const Case& c : cases)
        EXPECT_EQ(!due(content, c.companionDays, c.date).empty(), c.due) << c.date;
    EXPECT_TRUE(due(content, {"2026-03-02"}, "2026-03-02", {{"lamps", 2026, "2026-03-02", 7}}).empty());
    EXPECT_EQ(due(content, {"2026-03-02"}, "2026-03-02", {{"lamps", 2025, "2025-03-02", 7}}),
              std::vector<std::string>{"lamps/2026"});
}

TEST(FestivalRules, TheEarlierStartThenTheSmallerIdComesFirst) {
    FestivalContent content;
    content.version = 1;
    content.festivals = {festival("zebra", "2026-05-02", "2026-05-04"),
                         festival("bees", "2026-05-02", "2026-05-03"),
                         festival("ants", "2026-05-03", "2026-05-05")};
    EXPECT_EQ(due(content, {"2026-05-03"}, "2026-05-03"),
              (std::vector<std::string>{"bees/2026", "zebra/2026", "ants/2026"}));
}

struct Fixture {
    CityCatalog catalog;
    JourneyState journey;
    CareState care;
    Calendar calendar = Calendar::gregorian("Asia/Shanghai");

    explicit Fixture(const std::string& homeId)
        : catalog(CityCatalog::load(fs::path(TALLYROAM_SOURCE_DIR) / "Resources/Content")) {
        journey.seed = 7;
        journey.homeCityId = homeId;
        journey.pet = PetID{"pigeon"};
        care.petName = "Momo";
    }
    std::size_t festivalLetters() const {
        return static_cast<std::size_t>(
            std::count_if(journey.letters.begin(), journey.letters.end(),
                          [](const Letter& l) { return l.kind == Letter::Kind::festival; }));
    }
    // Outbound from one city to another with `progress` of the leg behind the pet.
    void underWay(const std::string& fromId, const std::string& toId, double progress) {
        const City from = catalog.city(fromId);
        const City to = catalog.city(toId);
        journey.phase = JourneyState::Phase::outbound;
        journey.currentCityId = fromId;
        journey.targetCityId = toId;
        journey.restoreLeg({from.lat, from.lon}, {to.lat, to.lon});
        journey.legCost = 1000;
        journey.legFuel = static_cast<std::int64_t>(progress * 1000);
    }
    void settle(const std::string& date) {
        CareEngine::settleFestival(journey, care,
                                   {catalog, *DayKey::parse(date, calendar), calendar, DeliveryTime{9, 0}});
    }
};

TEST(FestivalLetters, ChristmasAtHomeWritesOneLetterWithItsSouvenir) {
    Fixture f("q8686");
    f.care.companionDays = {"2026-12-25"};
    f.settle("2026-12-25");
    ASSERT_EQ(f.festivalLetters(), 1u);
    const Letter& letter = f.journey.letters.back();
    EXPECT_EQ(letter.date, "2026-12-25");
    EXPECT_EQ(letter.cityId, "q8686");
    EXPECT_EQ(letter.deliverAt, *f.calendar.date(2026, 12, 26, 9, 0, 0));
    EXPECT_TRUE(letter.enrichmentDone);
    EXPECT_FALSE(letter.read);
    ASSERT_TRUE(letter.festivalSettlement);
    EXPECT_EQ(letter.festivalSettlement->festivalId, "christmas");
    EXPECT_EQ(letter.festivalSettlement->year, 2026);
    EXPECT_TRUE(letter.festivalSettlement->first);
    ASSERT_EQ(letter.rewardItems.size(), 1u);
    EXPECT_EQ(letter.rewardItems[0].id, "festival-tree-ornament");
    const std::string& zh = letter.texts->at("zh-Hans");
    EXPECT_NE(zh.find("上海"), std::string::npos);
    // One voice in both languages: the pet's "I", never its name beside it.
    EXPECT_NE(zh.find("我"), std::string::npos);
    EXPECT_EQ(zh.find("Momo"), std::string::npos);
    EXPECT_NE(letter.texts->at("en").find("Shanghai"), std::string::npos);
    EXPECT_EQ(zh.find('{'), std::string::npos);
    EXPECT_EQ(letter.texts->at("en").find('{'), std::string::npos);
    ASSERT_TRUE(f.care.festivalLetters);
    EXPECT_EQ(f.care.festivalLetters->back().letterId, letter.id);
    EXPECT_EQ(f.care.souvenirs.back().id, "festival-tree-ornament");

    // Once a day, and once a year: the winter solstice (also due) waits for the next settled day.
    f.care.companionDays.push_back("2026-12-22");
    f.settle("2026-12-25");
    EXPECT_EQ(f.festivalLetters(), 1u);
    f.settle("2026-12-26");
    EXPECT_EQ(f.festivalLetters(), 2u);
    EXPECT_EQ(f.journey.letters.back().festivalSettlement->festivalId, "winter-solstice");
    f.settle("2026-12-27");
    EXPECT_EQ(f.festivalLetters(), 2u);

    // A care record restored from before the letters gets them back from the journey; none is written twice.
    f.care.festivalLetters.reset();
    f.care.souvenirs.clear();
    f.settle("2026-12-28");
    EXPECT_EQ(f.festivalLetters(), 2u);
    ASSERT_TRUE(f.care.festivalLetters);
    EXPECT_EQ(f.care.festivalLetters->size(), 2u);
    EXPECT_EQ(f.care.souvenirs.size(), 2u);

    // The next year's Christmas is no longer the first.
    f.care.companionDays.push_back("2027-12-25");
    f.settle("2027-12-25");
    EXPECT_FALSE(f.journey.letters.back().festivalSettlement->first);
}

TEST(FestivalLetters, UnderWayTheLetterSpeaksFromTheNearerEndOrFromTheOpenRoad) {
    // Christmas on the road from Shanghai: a pet within 50 km of an end of its leg spends the evening in
    // that city (on the short leg to Suzhou, always the nearer one); farther out, on the leg to Beijing of
    // about 1,070 km, it is on the road and claims no city.
    struct Case {
        const char* place;
        bool home;
        const char* to;                     // the leg's other end
        double progress;                    // share of the leg behind the pet
        const char* city;                   // the letter's city
        std::optional<std::string> target;  // the leg's other end, on the road only
        const char* en;                     // a phrase of its English text
        const char* zh;                     // and of its Chinese one
    };
    const std::array cases{
        Case{"at home", true, "q956", 0, "q8686", std::nullopt, "The streets of Shanghai", "上海的街上"},
        Case{"near the start", false, "q956", 0.02, "q8686", std::nullopt, "The streets of Shanghai",
             "上海的街上"},
        Case{"near the end", false, "q956", 0.98, "q956", std::nullopt, "The streets of Beijing",
             "北京的街上"},
        Case{"on the open road", false, "q956", 0.5, "q8686", "q956",
             "on the road between Shanghai and Beijing", "在上海和北京之间的路上"},
        Case{"on the open road, nearer the end", false, "q956", 0.9, "q8686", "q956",
             "on the road between Shanghai and Beijing", "在上海和北京之间的路上"},
        Case{"a short leg, nearer its start", false, "suzhou", 0.2, "q8686", std::nullopt,
             "The streets of Shanghai", "上海的街上"},
        Case{"a short leg, nearer its end", false, "suzhou", 0.8, "suzhou", std::nullopt,
             "The streets of Suzhou", "苏州的街上"},
    };
    for (const Case& c : cases) {
        Fixture f("q8686");
        if (c.home)
            f.journey.phase = JourneyState::Phase::home;
        else
            f.underWay("q8686", c.to, c.progress);
        f.care.companionDays = {"2026-12-25"};
        f.settle("2026-12-25");
        ASSERT_EQ(f.festivalLetters(), 1u) << c.place;
        const Letter& letter = f.journey.letters.back();
        EXPECT_EQ(letter.cityId, c.city) << c.place;
        EXPECT_EQ(letter.transitTargetId, c.target) << c.place;
        const std::string& en = letter.texts->at("en");
        const std::string& zh = letter.texts->at("zh-Hans");
        EXPECT_NE(en.find(c.en), std::string::npos) << c.place << ": " << en;
        EXPECT_NE(zh.find(c.zh), std::string::npos) << c.place << ": " << zh;
        EXPECT_EQ(zh.find("Momo"), std::string::npos) << c.place;
        EXPECT_EQ(en.find('{'), std::string::npos) << c.place;
        EXPECT_EQ(zh.find('{'), std::string::npos) << c.place;
        // The souvenir is sent with the letter wherever it is written.
        EXPECT_EQ(f.care.souvenirs.back().id, "festival-tree-ornament") << c.place;
    }
}

TEST(FestivalLetters, TheWinterSolsticeInTheTropicsTellsNoCold) {
    // A Singapore home hears every winter-solstice letter in turn, at home and on the road to Bangkok:
    // none wraps a scarf, burrows under a blanket or wishes it a warm winter at 1° north.
    Fixture f("q334");
    std::set<std::string> told;
    for (int year = 2026; year <= 2033; ++year) {
        const bool home = year % 2 == 0;
        if (home)
            f.journey.phase = JourneyState::Phase::home;
        else
            f.underWay("q334", "q1861", 0.5);
        const std::string day = std::to_string(year) + "-12-21";
        f.care.companionDays.push_back(day);
        f.settle(day);
        ASSERT_EQ(f.festivalLetters(), static_cast<std::size_t>(year - 2025)) << year;
        const Letter& letter = f.journey.letters.back();
        ASSERT_EQ(letter.festivalSettlement->festivalId, "winter-solstice") << year;
        EXPECT_EQ(letter.transitTargetId.has_value(), !home) << year;
        const std::string& en = letter.texts->at("en");
        const std::string& zh = letter.texts->at("zh-Hans");
        told.insert(en);
        for (const char* cold : {"scarf", "blanket", "warm winter", "warm right", "toes"})
            EXPECT_EQ(en.find(cold), std::string::npos) << year << ": " << en;
        for (const char* cold : {"围巾", "被窝", "暖到", "冬天暖"})
            EXPECT_EQ(zh.find(cold), std::string::npos) << year << ": " << zh;
    }
    EXPECT_GE(told.size(), 5u);  // the three letters of a city and the two of the road
}

TEST(FestivalLetters, TheSummerSolsticeServesNoNorthernChineseDishAsALocalCustom) {
    // Cold noodles on the summer solstice are a custom of northern China. A Queenstown pet's December
    // solstice is its summer one, at home and on the road, year after year: a letter may remember the
    // custom as one heard of, never serve it as Queenstown's own. Beijing keeps it and says so.
    Fixture f("q613602");
    std::set<std::string> told;
    for (int year = 2026; year <= 2033; ++year) {
        const bool home = year % 2 == 0;
        if (home)
            f.journey.phase = JourneyState::Phase::home;
        else
            f.underWay("q613602", "q37100", 0.5);
        f.journey.legTerrain = TransitTerrain::land;
        const std::string day = std::to_string(year) + "-12-21";
        f.care.companionDays.push_back(day);
        f.settle(day);
        ASSERT_EQ(f.festivalLetters(), static_cast<std::size_t>(year - 2025)) << year;
        const Letter& letter = f.journey.letters.back();
        ASSERT_EQ(letter.festivalSettlement->festivalId, "summer-solstice") << year;
        const std::string& en = letter.texts->at("en");
        const std::string& zh = letter.texts->at("zh-Hans");
        told.insert(en);
        if (en.find("noodles") != std::string::npos) {
            EXPECT_NE(en.find("remembered hearing that in northern China"), std::string::npos)
                << year << ": " << en;
        }
        if (zh.find("凉面") != std::string::npos) {
            EXPECT_NE(zh.find("想起听人说过，中国北方"), std::string::npos) << year << ": " << zh;
        }
    }
    EXPECT_EQ(told.size(), 7u);  // four years at home, each a letter not had yet; three road letters

    Fixture beijing("q956");
    beijing.journey.phase = JourneyState::Phase::home;
    beijing.care.companionDays = {"2026-06-21"};
    beijing.settle("2026-06-21");
    ASSERT_EQ(beijing.festivalLetters(), 1u);
    EXPECT_NE(beijing.journey.letters.back().texts->at("zh-Hans").find("老北京讲究"), std::string::npos);
}

TEST(FestivalLetters, AtSeaOrInTheAirTheRoadLetterIsOneToldAboard) {
    // Matariki 2026 half way from Lautoka to a Queenstown home: a roadside shop selling kites belongs to
    // a land leg; a boat or a plane tells one of the festival's letters told aboard.
    struct Case {
        TransitTerrain terrain;
        bool roadside;  // one of the festival's road letters rather than one told aboard
    };
    const std::array cases{Case{TransitTerrain::land, true}, Case{TransitTerrain::sea, false},
                           Case{TransitTerrain::air, false}};
    for (const Case& c : cases) {
        Fixture f("q613602");
        const FestivalContent::Festival* matariki = f.catalog.festivals().find("matariki");
        ASSERT_NE(matariki, nullptr);
        ASSERT_TRUE(matariki->aboard && matariki->roads);
        f.underWay("q856662", "q613602", 0.5);
        f.journey.legTerrain = c.terrain;
        f.care.companionDays = {"2026-07-10"};
        f.settle("2026-07-10");
        ASSERT_EQ(f.festivalLetters(), 1u) << static_cast<int>(c.terrain);
        const Letter& letter = f.journey.letters.back();
        EXPECT_EQ(letter.transitTargetId, "q613602");
        const std::string& en = letter.texts->at("en");
        const std::string& zh = letter.texts->at("zh-Hans");
        EXPECT_EQ(en.find("road") != std::string::npos, c.roadside) << en;
        EXPECT_EQ(zh.find("路边") != std::string::npos, c.roadside) << zh;
        EXPECT_NE(en.find("Queenstown"), std::string::npos) << en;
        EXPECT_NE(zh.find("皇后镇"), std::string::npos) << zh;
    }
}

TEST(FestivalLetters, ABoatAndAPlaneEachTellLettersOfTheirOwnAboard) {
    // Matariki half way from Lautoka to a Queenstown home, three years running at sea and three in the
    // air: no year repeats the last, and a letter told on a boat never speaks of a plane, nor the reverse.
    struct Case {
        TransitTerrain terrain;
        std::vector<const char*> other;  // words of the other kind of leg
    };
    const std::array cases{Case{TransitTerrain::sea, {"plane", "飞机"}},
                           Case{TransitTerrain::air, {"boat", "船"}}};
    for (const Case& c : cases) {
        Fixture f("q613602");
        std::vector<std::string> told;
        for (const char* day : {"2026-07-10", "2027-06-25", "2028-07-14"}) {
            f.underWay("q856662", "q613602", 0.5);
            f.journey.legTerrain = c.terrain;
            f.care.companionDays.push_back(day);
            f.settle(day);
            ASSERT_EQ(f.festivalLetters(), told.size() + 1) << day;
            const LocalizedText& texts = *f.journey.letters.back().texts;
            for (const char* word : c.other) {
                EXPECT_EQ(texts.at("en").find(word), std::string::npos) << day << ": " << texts.at("en");
                EXPECT_EQ(texts.at("zh-Hans").find(word), std::string::npos)
                    << day << ": " << texts.at("zh-Hans");
            }
            if (!told.empty()) {
                EXPECT_NE(texts.at("en"), told.back()) << day;
            }
            told.push_back(texts.at("en"));
        }
    }
}

TEST(FestivalLetters, WithoutAStoredTerrainTheLegIsJudgedByItsOwnEnds) {
    // A leg whose terrain is not stored is judged by the ends the journey keeps for it, not by its two
    // cities: a Shanghai pet bound for Beijing on a leg set over the sea from Lautoka to Queenstown is
    // aboard, not on a road between Shanghai and Beijing.
    Fixture f("q8686");
    f.underWay("q8686", "q956", 0.5);
    const City from = f.catalog.city("q856662");
    const City to = f.catalog.city("q613602");
    f.journey.restoreLeg({from.lat, from.lon}, {to.lat, to.lon});
    f.journey.legTerrain.reset();
    f.care.companionDays = {"2026-12-25"};
    f.settle("2026-12-25");
    ASSERT_EQ(f.festivalLetters(), 1u);
    const Letter& letter = f.journey.letters.back();
    EXPECT_EQ(letter.transitTargetId, "q956");
    const std::string& en = letter.texts->at("en");
    EXPECT_EQ(en.find("road"), std::string::npos) << en;
    EXPECT_NE(en.find("on my way to Beijing"), std::string::npos) << en;
}

TEST(FestivalLetters, TheSceneIsToldFromWhereThePetWasWhenTheDayBegan) {
    // Festival scenes are of the eve and the midnight. A Bangkok pet that hatched on New Year's Day and
    // reached Nakhon Ratchasima by the evening saw the year turn at home; a Hong Kong pet that came home
    // from Dongguan on the Spring Festival saw its eve in Dongguan, not at Victoria Park's fair; a Shanghai
    // pet that reached Beijing on Christmas Day was on the road when it began.
    const auto reached = [](Fixture& f, DayRecord& day, const std::string& cityId) {
        f.journey.phase = JourneyState::Phase::staying;
        f.journey.currentCityId = cityId;
        f.journey.route = {cityId};
        day.tripNumber = 1;
        day.arrivals = {cityId};
    };
    struct Case {
        const char* name;
        const char* home;
        const char* date;
        const char* festival;
        std::function<void(Fixture&, DayRecord&)> day;
        const char* toldIn;                 // the letter's city
        std::optional<std::string> roadTo;  // the road's other end, when told from the road
        const char* en;                     // a word of the place it is told from
        const char* notEn;                  // a word of the place the pet reached later that day
    };
    const std::array cases{
        Case{"hatched at home, reached a city", "q1861", "2025-01-01", "new-year",
             [&](Fixture& f, DayRecord& day) {
                 f.journey.startDate = "2025-01-01";
                 reached(f, day, "q633036");
             },
             "q1861", std::nullopt, "Bangkok", "Nakhon"},
        Case{"came home from Dongguan", "q8646", "2025-01-29", "spring-festival",
             [](Fixture& f, DayRecord& day) {
                 f.journey.phase = JourneyState::Phase::home;
                 Homecoming back;
                 back.tripNumber = 1;
                 back.cityId = "q59218";
                 day.returnedHome = back;
                 f.journey.days["2025-01-28"].lastMove =
                     SkyPlace{f.catalog.city("q59218").coordinate(), Instant{}};
             },
             "q59218", std::nullopt, "Dongguan", "Victoria Park"},
        Case{"reached Beijing from far", "q8686", "2026-12-25", "christmas",
             [&](Fixture& f, DayRecord& day) {
                 const Coordinate from = f.catalog.city("q8686").coordinate();
                 const Coordinate to = f.catalog.city("q956").coordinate();
                 f.underWay("q956", "q1861", 0);
                 reached(f, day, "q956");
                 day.terrain = TransitTerrain::land;
                 f.journey.days["2026-12-24"].lastMove =
                     SkyPlace{{(from.lat + to.lat) / 2, (from.lon + to.lon) / 2}, Instant{}};
                 // Its first move of the day is recorded after an hour's travel, already near Beijing.
                 day.firstMove = SkyPlace{{to.lat - 0.2, to.lon}, Instant{}};
             },
             "q8686", "q956", "Beijing", "in Beijing"},
    };
    for (const Case& c : cases) {
        Fixture f(c.home);
        f.journey.startDate = "2024-06-01";
        c.day(f, f.journey.days[c.date]);
        f.care.companionDays = {c.date};
        f.settle(c.date);
        ASSERT_EQ(f.festivalLetters(), 1u) << c.name;
        const Letter& letter = f.journey.letters.back();
        EXPECT_EQ(letter.festivalSettlement->festivalId, c.festival) << c.name;
        EXPECT_EQ(letter.cityId, c.toldIn) << c.name;
        EXPECT_EQ(letter.transitTargetId, c.roadTo) << c.name;
        const std::string& en = letter.texts->at("en");
        EXPECT_NE(en.find(c.en), std::string::npos) << c.name << ": " << en;
        EXPECT_EQ(en.find(c.notEn), std::string::npos) << c.name << ": " << en;
    }
}

TEST(FestivalLetters, AnEveningSceneIsToldFromWhereTheDaysTravelTookThePet) {
    // The Mid-Autumn moon of 2026 rises over a Shanghai pet that left the road for Beijing that afternoon:
    // it watched the moon in Beijing, not on the way in. The Christmas Eve of a pet that reached Beijing
    // on Christmas Day was still spent on the road.
    struct Case {
        const char* date;
        const char* festival;
        const char* toldIn;
        std::optional<std::string> roadTo;
        const char* en;
        const char* zh;
    };
    const std::array cases{
        Case{"2026-09-25", "mid-autumn", "q956", std::nullopt, "Beijing", "北京"},
        Case{"2026-12-25", "christmas", "q8686", "q956", "between Shanghai and Beijing", "在上海和北京之间"},
    };
    for (const Case& c : cases) {
        Fixture f("q8686");
        f.journey.startDate = "2024-06-01";
        const Coordinate from = f.catalog.city("q8686").coordinate();
        const Coordinate to = f.catalog.city("q956").coordinate();
        f.underWay("q956", "q1861", 0);
        f.journey.phase = JourneyState::Phase::staying;
        f.journey.route = {"q956"};
        DayRecord& day = f.journey.days[c.date];
        day.tripNumber = 1;
        day.arrivals = {"q956"};
        day.terrain = TransitTerrain::land;
        const std::string before = DayKey::string(*DayKey::ordinal(c.date, f.calendar) - 1, f.calendar);
        f.journey.days[before].lastMove =
            SkyPlace{{(from.lat + to.lat) / 2, (from.lon + to.lon) / 2}, Instant{}};
        f.care.companionDays = {c.date};
        f.settle(c.date);
        ASSERT_EQ(f.festivalLetters(), 1u) << c.festival;
        const Letter& letter = f.journey.letters.back();
        EXPECT_EQ(letter.festivalSettlement->festivalId, c.festival);
        EXPECT_EQ(letter.cityId, c.toldIn) << c.festival;
        EXPECT_EQ(letter.transitTargetId, c.roadTo) << c.festival;
        EXPECT_NE(letter.texts->at("en").find(c.en), std::string::npos) << letter.texts->at("en");
        EXPECT_NE(letter.texts->at("zh-Hans").find(c.zh), std::string::npos) << letter.texts->at("zh-Hans");
    }
}

TEST(FestivalLetters, ALaterDayOfTheWindowTellsASceneOfThatDay) {
    // A Hong Kong pet writes of the Spring Festival of 2025 (29 January to 4 February) on its first day or
    // a later one; a Queenstown pet of the New Year on its second day. A later day does not stay up for
    // the old year; it is told from where the pet was that day, at home, on a road or on a boat alike.
    struct Case {
        const char* name;
        const char* home;
        const char* date;
        std::optional<TransitTerrain> leg;  // half way to Beijing, or at home
        const char* en;                     // a phrase its English text holds
        const char* notEn;                  // and one it does not
    };
    const std::array cases{
        Case{"first day, home", "q8646", "2025-01-29", std::nullopt, "Victoria Park", "these days of"},
        Case{"later day, home", "q8646", "2025-01-30", std::nullopt, "In these days of the New Year", "Eve"},
        Case{"last day, home", "q8646", "2025-02-04", std::nullopt, "In these days of the New Year", "Eve"},
        Case{"later day, road", "q8646", "2025-01-31", TransitTerrain::land, "New Year’s Day is behind us",
             "Eve"},
        Case{"later day, at sea", "q8646", "2025-01-31", TransitTerrain::sea, "New Year’s Day is behind us",
             "Eve"},
        Case{"New Year's second day", "q613602", "2026-01-02", std::nullopt, "The second day of the new year",
             "midnight"},
    };
    for (const Case& c : cases) {
        Fixture f(c.home);
        if (c.leg) {
            f.underWay(c.home, "q956", 0.5);
            f.journey.legTerrain = *c.leg;
        } else {
            f.journey.phase = JourneyState::Phase::home;
        }
        f.care.companionDays = {c.date};
        f.settle(c.date);
        ASSERT_EQ(f.festivalLetters(), 1u) << c.name;
        const Letter& letter = f.journey.letters.back();
        EXPECT_EQ(letter.transitTargetId.has_value(), c.leg.has_value()) << c.name;
        const std::string& en = letter.texts->at("en");
        EXPECT_NE(en.find(c.en), std::string::npos) << c.name << ": " << en;
        EXPECT_EQ(en.find(c.notEn), std::string::npos) << c.name << ": " << en;
        if (std::string(c.notEn) == "Eve") {
            EXPECT_EQ(letter.texts->at("zh-Hans").find("除夕"), std::string::npos) << c.name;
        }
    }
}

TEST(FestivalLetters, ALaterDayWithoutItsOwnLettersTellsNothing) {
    // Lamps run three days and have no letter of a later day; bees is a day's festival on lamps' second.
    // On that second day lamps tells nothing and bees is told; once lamps has later letters, they are.
    FestivalContent::Festival lamps = festival("lamps", "2026-03-01", "2026-03-03");
    const FestivalContent::Festival bees = festival("bees", "2026-03-02", "2026-03-02");
    const auto settled = [&](const FestivalContent::Festival& first, const std::string& day) {
        CityCatalog::Modules modules;
        modules.festivals.version = 1;
        modules.festivals.festivals = {first, bees};
        CityContent cities;
        cities.cities = {home()};
        Fixture f("q8686");
        f.catalog = CityCatalog::build(std::move(cities), std::move(modules));
        f.journey.homeCityId = "home";
        f.journey.phase = JourneyState::Phase::home;
        f.care.companionDays = {day};
        f.settle(day);
        return f.festivalLetters() == 1 ? f.journey.letters.back().festivalSettlement->festivalId + ": " +
                                              f.journey.letters.back().texts->at("en")
                                        : std::to_string(f.festivalLetters()) + " letters";
    };
    EXPECT_EQ(settled(lamps, "2026-03-01"), "lamps: Momo at Harbourtown");
    EXPECT_EQ(settled(lamps, "2026-03-02"), "bees: Momo at Harbourtown");
    EXPECT_EQ(settled(lamps, "2026-03-03"), "0 letters");
    lamps.laterLetters = std::vector{LocalizedText{{"en", "Later at {home}"}, {"zh-Hans", "后来在{home}"}}};
    EXPECT_EQ(settled(lamps, "2026-03-02"), "lamps: Later at Harbourtown");
    EXPECT_EQ(settled(lamps, "2026-03-03"), "lamps: Later at Harbourtown");
}

TEST(FestivalLetters, EveryLaterDayOfTheShippedFestivalsTellsALetterOfThatDay) {
    // Each festival of the shipped file whose windows run longer than a day, on the second day of its
    // 2026 window, at home in a city that keeps it and half way to another: the letter is one of its
    // later days', never the first day's (Easter Monday hunts for no eggs, the day after Thanksgiving
    // roasts no turkey). A southern partner is told in its partner's windows: Sydney's summer solstice
    // on 22 December.
    const CityCatalog catalog = CityCatalog::load(fs::path(TALLYROAM_SOURCE_DIR) / "Resources/Content");
    const auto keeper = [&](const FestivalContent::Festival& festival) -> std::string {
        if (festival.scope == FestivalContent::Festival::Scope::global)
            return "q8686";
        if (festival.id == "easter")
            return "q18094";  // Honolulu
        for (const City& city : catalog.active())
            if (festival.celebrates(city))
                return city.id;
        return "";
    };
    struct Told {
        std::string festivalId;
        std::string home;
        std::string day;
    };
    std::vector<Told> cases;
    for (const FestivalContent::Festival& festival : catalog.festivals().festivals) {
        if (festival.scope == FestivalContent::Festival::Scope::city)
            continue;
        const auto window = festival.dates.find("2026");
        ASSERT_NE(window, festival.dates.end()) << festival.id;
        if (window->second.end == window->second.start)
            continue;
        const Calendar utc = Calendar::gregorian("UTC");
        const std::string second =
            DayKey::string(*utc.addingDays(1, *DayKey::date(window->second.start, utc)), utc);
        cases.push_back({festival.id, keeper(festival), second});
    }
    cases.push_back({"summer-solstice", "q3130", "2026-12-22"});
    EXPECT_GE(cases.size(), 20u);
    for (const Told& c : cases) {
        ASSERT_FALSE(c.home.empty()) << c.festivalId;
        const FestivalContent::Festival& festival = *catalog.festivals().find(c.festivalId);
        for (const bool road : {false, true}) {
            Fixture f(c.home);
            if (road) {
                f.underWay(c.home, c.home == "q8686" ? "q956" : "q8686", 0.5);
            } else {
                f.journey.phase = JourneyState::Phase::home;
            }
            f.care.companionDays = {c.day};
            // Every other festival had its letter already: Eid al-Fitr shares its days with Nowruz.
            f.care.festivalLetters.emplace();
            for (const FestivalContent::Festival& other : catalog.festivals().festivals)
                if (other.id != c.festivalId)
                    f.care.festivalLetters->push_back({other.id, 2026, "2026-01-01", 0});
            f.settle(c.day);
            ASSERT_EQ(f.festivalLetters(), 1u) << c.festivalId << " " << c.day;
            const Letter& letter = f.journey.letters.back();
            ASSERT_EQ(letter.festivalSettlement->names, festival.names) << c.festivalId;
            // A template gives the letter when every piece of it between its slots is in the letter.
            const auto gives = [&](const LocalizedText& text) {
                return std::all_of(text.begin(), text.end(), [&](const auto& entry) {
                    const std::string& told = letter.texts->at(entry.first);
                    std::string_view rest = entry.second;
                    for (std::size_t open = rest.find('{'); !rest.empty(); open = rest.find('{')) {
                        if (told.find(rest.substr(0, open)) == std::string::npos)
                            return false;
                        if (open == std::string_view::npos)
                            break;
                        rest.remove_prefix(std::min(rest.size(), rest.find('}', open) + 1));
                    }
                    return true;
                });
            };
            const std::vector<LocalizedText> later =
                (road ? festival.laterRoads : festival.laterLetters).value_or(std::vector<LocalizedText>{});
            EXPECT_TRUE(std::any_of(later.begin(), later.end(), gives))
                << c.festivalId << " " << c.day << (road ? " on the road: " : " at home: ")
                << letter.texts->at("en");
        }
    }
}

TEST(FestivalLetters, ASolsticeIsTheOneOfTheSkyWhereItIsTold) {
    // The home's calendar says a solstice is due on 21 June; where the pet is says which: the longest
    // day in the north, the longest night in the south, for a pet of either home. On the open road it is
    // the pet's own position that counts, not the leg's ends: Hong Kong to Sydney crosses the equator.
    struct Case {
        const char* name;
        const char* home;
        const char* from;
        const char* to;
        double progress;   // of the leg behind the pet; negative: at home
        const char* told;  // the festival whose name, scenes and souvenir the letter has
        const char* kept;  // the festival id the letter is kept under, as the home's calendar has it
    };
    const std::array cases{
        Case{"Hong Kong, at home", "q8646", "", "", -1, "summer-solstice", "summer-solstice"},
        Case{"Hong Kong, staying in Sydney", "q8646", "q3130", "q8646", 0.0, "winter-solstice",
             "summer-solstice"},
        Case{"Sydney, at home", "q3130", "", "", -1, "winter-solstice", "winter-solstice"},
        Case{"Sydney, staying in Hong Kong", "q3130", "q8646", "q3130", 0.0, "summer-solstice",
             "winter-solstice"},
        Case{"Hong Kong, early on the way to Sydney", "q8646", "q8646", "q3130", 0.2, "summer-solstice",
             "summer-solstice"},
        Case{"Hong Kong, late on the way to Sydney", "q8646", "q8646", "q3130", 0.8, "winter-solstice",
             "summer-solstice"},
    };
    for (const Case& c : cases) {
        Fixture f(c.home);
        if (c.progress < 0)
            f.journey.phase = JourneyState::Phase::home;
        else
            f.underWay(c.from, c.to, c.progress);
        f.care.companionDays = {"2026-06-21"};
        f.settle("2026-06-21");
        ASSERT_EQ(f.festivalLetters(), 1u) << c.name;
        const Letter& letter = f.journey.letters.back();
        const FestivalContent::Festival& told = *f.catalog.festivals().find(c.told);
        EXPECT_EQ(letter.festivalSettlement->festivalId, c.kept) << c.name;
        EXPECT_EQ(letter.festivalSettlement->names, told.names) << c.name;
        EXPECT_EQ(letter.festivalSettlement->souvenirId, *told.souvenir) << c.name;
        const std::string& en = letter.texts->at("en");
        const bool summer = std::string(c.told) == "summer-solstice";
        EXPECT_NE(en.find(summer ? "summer solstice" : "winter solstice"), std::string::npos)
            << c.name << ": " << en;
        EXPECT_EQ(en.find(summer ? "longest night" : "longest day"), std::string::npos)
            << c.name << ": " << en;
        // Kept under the home's id and year: the same window is not due again, the other one still is.
        f.settle("2026-06-22");
        EXPECT_EQ(f.festivalLetters(), 1u) << c.name;
    }
}

TEST(FestivalLetters, EasterAndTheSolsticesTellNoWeatherOfOneHemisphere) {
    // Easter is kept from Oslo to Buenos Aires and Manila, in spring, in autumn and in the tropics; a
    // solstice is told on every latitude. None of their letters wraps an egg in a scarf, finds spring
    // flowers or feels the evening turn cool.
    const CityCatalog catalog = CityCatalog::load(fs::path(TALLYROAM_SOURCE_DIR) / "Resources/Content");
    for (const char* id : {"easter", "summer-solstice", "winter-solstice"}) {
        const FestivalContent::Festival& festival = *catalog.festivals().find(id);
        std::vector<LocalizedText> texts{*festival.letter, *festival.road};
        for (const auto* pool : {&festival.letters, &festival.roads, &festival.aboard, &festival.aboardBoat,
                                 &festival.aboardPlane, &festival.laterLetters, &festival.laterRoads})
            if (*pool)
                texts.insert(texts.end(), (*pool)->begin(), (*pool)->end());
        ASSERT_GE(texts.size(), 8u) << id;
        for (const LocalizedText& text : texts) {
            for (const char* word :
                 {"scarf", "blossom", "spring", "wild flowers", "breeze", "turned cool", "snow"})
                EXPECT_EQ(text.at("en").find(word), std::string::npos) << id << ": " << text.at("en");
            for (const char* word : {"围巾", "春天", "花开", "野花", "风凉", "下雪"})
                EXPECT_EQ(text.at("zh-Hans").find(word), std::string::npos)
                    << id << ": " << text.at("zh-Hans");
        }
    }
}

TEST(FestivalLetters, AHomeFestivalIsToldOnlyFromACityThatKeepsIt) {
    // The Spring Festival of a home in Shanghai: Paris does not keep it, Singapore does. A pet staying in
    // Paris writes no festival letter; the letter waits for a day in a city that keeps it, or on the road.
    struct Case {
        const char* place;
        const char* from;
        const char* to;
        double progress;
        bool told;
        const char* city;  // the letter's city, when told
    };
    const std::array cases{
        Case{"staying in Paris", "q90", "q84", 0.01, false, ""},
        Case{"close to Paris, the leg's end", "q84", "q90", 0.99, false, ""},
        Case{"staying in Singapore", "q334", "Q1865", 0.01, true, "q334"},
        Case{"on the open road from Paris", "q90", "q334", 0.5, true, "q90"},
    };
    for (const Case& c : cases) {
        Fixture f("q8686");
        f.underWay(c.from, c.to, c.progress);
        f.care.companionDays = {"2027-02-06"};
        f.settle("2027-02-06");
        ASSERT_EQ(f.festivalLetters(), c.told ? 1u : 0u) << c.place;
        if (c.told) {
            EXPECT_EQ(f.journey.letters.back().festivalSettlement->festivalId, "spring-festival") << c.place;
            EXPECT_EQ(f.journey.letters.back().cityId, c.city) << c.place;
        }
    }
    // Still due a day later, in a city that keeps it.
    Fixture f("q8686");
    f.underWay("q90", "q84", 0.01);
    f.care.companionDays = {"2027-02-06"};
    f.settle("2027-02-06");
    EXPECT_EQ(f.festivalLetters(), 0u);
    f.underWay("q334", "Q1865", 0.01);
    f.settle("2027-02-07");
    ASSERT_EQ(f.festivalLetters(), 1u);
    EXPECT_EQ(f.journey.letters.back().cityId, "q334");
    EXPECT_NE(f.journey.letters.back().texts->at("en").find("Singapore"), std::string::npos);

    // The window spent in Paris: the festival is missed, not told late from Singapore.
    Fixture late("q8686");
    late.underWay("q90", "q84", 0.01);
    late.care.companionDays = {"2027-02-06"};
    for (const char* day : {"2027-02-06", "2027-02-09", "2027-02-12"})
        late.settle(day);
    late.underWay("q334", "Q1865", 0.01);
    late.settle("2027-02-13");
    EXPECT_EQ(late.festivalLetters(), 0u);
    // Nor late from home.
    late.journey.phase = JourneyState::Phase::home;
    late.settle("2027-02-14");
    EXPECT_EQ(late.festivalLetters(), 0u);

    // A festival missed abroad holds back none due after it: Thanksgiving spent in Paris, then Christmas
    // there, within thirty days of Thanksgiving's end.
    Fixture us("newyork");
    us.underWay("q90", "q84", 0.01);
    us.care.companionDays = {"2026-11-26"};
    us.settle("2026-11-26");
    EXPECT_EQ(us.festivalLetters(), 0u);
    us.care.companionDays.push_back("2026-12-25");
    us.settle("2026-12-25");
    ASSERT_EQ(us.festivalLetters(), 1u);
    EXPECT_EQ(us.journey.letters.back().festivalSettlement->festivalId, "christmas");
}

TEST(FestivalLetters, SouthOfTheEquatorJuneIsTheWinterSolstice) {
    Fixture f("q3130");
    f.care.companionDays = {"2026-06-21"};
    f.settle("2026-06-21");
    ASSERT_EQ(f.festivalLetters(), 1u);
    const FestivalSettlement& settlement = *f.journey.letters.back().festivalSettlement;
    EXPECT_EQ(settlement.festivalId, "winter-solstice");
    EXPECT_EQ(settlement.names.at("zh-Hans"), "冬至");
    EXPECT_EQ(settlement.souvenirId, "festival-dumpling-charm");
}

TEST(FestivalLetters, AHomeNameMissingInChineseFallsBackToEnglish) {
    CityCatalog::Modules modules;
    modules.festivals.version = 3;
    modules.festivals.festivals = {festival("lamps", "2026-03-02", "2026-03-03")};
    CityContent cities;
    cities.cities = {home()};
    Fixture f("q8686");
    f.catalog = CityCatalog::build(std::move(cities), std::move(modules));
    f.journey.homeCityId = "home";
    f.care.companionDays = {"2026-03-02"};
    f.settle("2026-03-02");
    ASSERT_EQ(f.festivalLetters(), 1u);
    const Letter& letter = f.journey.letters.back();
    EXPECT_EQ(letter.texts->at("zh-Hans"), "Momo在Harbourtown");
    EXPECT_EQ(letter.storyVersion, 3);
    EXPECT_TRUE(letter.rewardItems.empty());  // the library lacks the souvenir: a letter all the same
    EXPECT_EQ(f.care.souvenirs.back().id, "s-lamps");
}

TEST(FestivalLetters, EachYearTellsALetterTheReaderHasNotHadThenTheOneHadLongestAgo) {
    // One festival a year, 2026 to 2033, with two letters more, two from the road and a letter of the
    // home city's own customs, told at home, in another city and on the road between home and far away.
    FestivalContent::Festival lamps = festival("lamps", "2026-03-02", "2026-03-03");
    for (int year = 2027; year <= 2033; ++year) {
        const std::string key = std::to_string(year);
        lamps.dates[key] = {key + "-03-02", key + "-03-03"};
    }
    const auto text = [](const std::string& en) { return LocalizedText{{"en", en}, {"zh-Hans", en + "。"}}; };
    lamps.letters = std::vector{text("B at {home}"), text("C at {home}")};
    lamps.road = text("R1 from {from} to {to}");
    lamps.roads = std::vector{text("R2 from {from} to {to}")};
    lamps.cityLetters =
        std::map<std::string, std::vector<LocalizedText>>{{"home", {text("Lanterns of {home}")}}};
    CityCatalog::Modules modules;
    modules.festivals.version = 1;
    modules.festivals.festivals = {lamps};
    CityContent cities;
    const auto city = [](const char* id, const char* name, double lat, double lon) {
        City c = home(lat);
        c.id = id;
        c.lon = lon;
        c.names = {{"en", name}, {"zh-Hans", name}};
        return c;
    };
    cities.cities = {city("home", "Harbourtown", 31.2, 121.5), city("port", "Port", 31.3, 120.6),
                     city("far", "Faraway", 40.0, 116.4)};
    Fixture f("q8686");
    f.catalog = CityCatalog::build(std::move(cities), std::move(modules));
    f.journey.homeCityId = "home";

    struct Case {
        int year;
        const char* place;  // "home", "port" (staying there) or "road" (half way from home to far away)
        const char* en;     // the Chinese is the English and "。", but for the festival's own letter
    };
    const std::array cases{
        Case{2026, "home", "Lanterns of Harbourtown"},
        Case{2027, "home", "Momo at Harbourtown"},
        Case{2028, "port", "B at Port"},  // the letter of 2027 was told at home, and counts here too
        Case{2029, "road", "R1 from Harbourtown to Faraway"},
        Case{2030, "road", "R2 from Harbourtown to Faraway"},
        Case{2031, "home", "C at Harbourtown"},
        Case{2032, "home", "Lanterns of Harbourtown"},  // all had: the one of longest ago
        Case{2033, "port", "Momo at Port"},
    };
    for (const Case& c : cases) {
        const std::string place = c.place;
        if (place == "home")
            f.journey.phase = JourneyState::Phase::home;
        else
            f.underWay(place == "port" ? "port" : "home", "far", place == "port" ? 0.0 : 0.5);
        const std::string day = std::to_string(c.year) + "-03-02";
        f.care.companionDays.push_back(day);
        f.settle(day);
        ASSERT_EQ(f.festivalLetters(), static_cast<std::size_t>(c.year - 2025)) << c.year;
        EXPECT_EQ(f.journey.letters.back().texts->at("en"), c.en) << c.year << " " << c.place;
        const std::string en = c.en;
        const std::string zh = en.starts_with("Momo at ") ? "Momo在" + en.substr(8) : en + "。";
        EXPECT_EQ(f.journey.letters.back().texts->at("zh-Hans"), zh) << c.year;
    }
}

TEST(FestivalLetters, ToldVisitsCountOnlyEarlierLetters) {
    JourneyState journey;
    Letter first;
    first.id = 4;
    first.festivalVisits = std::vector<FestivalVisit>{{"oktoberfest", 2026, "q1726", "beer-tent", {}}};
    Letter later;
    later.id = 9;
    journey.letters = {first, later};
    EXPECT_TRUE(journey.toldFestivalVisits(4).keys.empty());
    const JourneyState::ToldFestivalVisits told = journey.toldFestivalVisits(5);
    EXPECT_EQ(told.keys, std::set<std::string>{"oktoberfest|2026|q1726"});
    EXPECT_EQ(told.stories, std::set<std::string>{"beer-tent"});
}

}  // namespace
}  // namespace roam
