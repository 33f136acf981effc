/*
 * Checks how a new game is set up: the name is trimmed and measured, home cities are ordered and
 * one is preselected, and makeSaves turns the choices into a journey and a care state. Small
 * catalogs built in place make the order and the fallbacks visible. The wish and companion-day
 * rules are passed in as callables, so the tests supply their own, record what was asked and
 * decide whether the day counts as newly marked. Requests that cannot give a valid start, with no
 * city or no rules, must end in a JourneyError.
 */
#include "RoamCore/Engines/Journey/NewGame.hpp"

#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

#include "RoamCore/Records/Care/BondState.hpp"
#include "RoamCore/Records/Journey/JourneyError.hpp"
#include "RoamCore/Rules/Correspondence/WishEngine.hpp"
#include "RoamCore/Support/DayKey.hpp"
#include "tests/RoamCore/Records/Journey/PlanningFixture.hpp"

namespace roam {
namespace {

using namespace roam::test;

// Sets the English name on top of whatever makeCity filled in, so a city's id and its displayed
// name can differ, as with saopaulo and São Paulo.
City named(PlaceSketch spec, std::string english) {
    City city = makeCity(spec);
    city.names["en"] = std::move(english);
    return city;
}

// Only cities are filled in and the modules stay at their defaults. An empty list is allowed and
// gives a catalog without a home city, which several tests need.
CityCatalog catalogOf(std::vector<City> cities) {
    CityContent content;
    content.cities = std::move(cities);
    return CityCatalog::build(std::move(content), CityCatalog::Modules{});
}

// The engines' first-day bookkeeping, recorded so the tests can see what makeSaves asked for.
struct FirstDayLog {
    // One entry per call of the wish rule, as wish, slash and raw language value, so the number of
    // calls can be checked as well as their arguments.
    std::vector<std::string> asked;
    // What the companion-day rule answers; set it before makeSaves runs, since the rule reads it
    // when called.
    bool newlyMarked = true;

    // Both callables hold a pointer to this log, so the log must outlive the rules and stay where
    // it is while makeSaves uses them.
    NewGame::FirstDayRules rules() {
        return NewGame::FirstDayRules{
            [this](std::string_view wish, Language language) {
                asked.push_back(std::string(wish) + "/" + std::string(rawValue(language)));
                return wish.find("tea") != std::string_view::npos ? std::set<std::string>{"tea"}
                                                                  : std::set<std::string>{};
            },
            [this](const std::string& day, CareState& care, const Calendar&) {
                // When the day is not new, the care state is left untouched and false is returned,
                // which lets a test see what the caller withholds in that case.
                if (newlyMarked) {
                    care.companionDays.push_back(day);
                }
                return newlyMarked;
            },
        };
    }
};

TEST(NewGame, NameIsTrimmedAndCountedInCharacters) {
    using Problem = NewGame::NameProblem;
    // Twelve visible characters, but 36 code points and 132 bytes, so a count by either of those
    // would reject a name that must pass.
    const std::string twelveEmoji = [] {
        std::string text;
        for (int i = 0; i < 12; ++i) {
            text += "\xF0\x9F\x91\xA9\xE2\x80\x8D\xF0\x9F\x92\xBB";  // woman technologist: three code points
        }
        return text;
    }();
    // The limit lies between 12 and 13 characters, and blank text is empty only after trimming.
    // The accented name is cut into pieces because e is a hexadecimal digit: in one literal, the
    // escape before it would run on into the next letter.
    const std::array<std::pair<std::string, std::optional<Problem>>, 8> cases{{
        {"   \n\t ", Problem::empty},
        {"", Problem::empty},
        {"  Mochi \n", std::nullopt},
        {"abcdefghijkl", std::nullopt},
        {"abcdefghijklm", Problem::tooLong},
        {twelveEmoji, std::nullopt},
        {twelveEmoji + "x", Problem::tooLong},
        {"e\xCC\x81"
         "e\xCC\x81"
         "e\xCC\x81"
         "e\xCC\x81"
         "e\xCC\x81"
         "e\xCC\x81"
         "e\xCC\x81"
         "e\xCC\x81"
         "e\xCC\x81"
         "e\xCC\x81"
         "e\xCC\x81"
         "e\xCC\x81",
         std::nullopt},  // twelve accented letters made of two code points each
    }};
    for (const auto& [name, problem] : cases) {
        EXPECT_EQ(NewGame::nameProblem(name), problem) << name;
    }
    // The leading character is the ideographic space, which a trim of ASCII blanks alone would
    // leave in place.
    EXPECT_EQ(NewGame::trimmedName("\u3000 Mochi\n"), "Mochi");
}

TEST(NewGame, HomeCitiesGoByTierThenId) {
    // Sorting by id alone would put athens first; its tier 2 moves it behind both cities of tier
    // 1, where berlin precedes zurich by id.
    const CityCatalog catalog =
        catalogOf({makeCity({"zurich", 47, 8, "CH", 1}), makeCity({"athens", 38, 23, "GR", 2}),
                   makeCity({"berlin", 52, 13, "DE", 1})});
    std::vector<std::string> ids;
    for (const City& city : NewGame::homeCities(catalog)) {
        ids.push_back(city.id);
    }
    EXPECT_EQ(ids, (std::vector<std::string>{"berlin", "zurich", "athens"}));
    EXPECT_TRUE(NewGame::homeCities(catalogOf({})).empty());
    // A search text narrows the list, here from three cities to one.
    EXPECT_EQ(NewGame::homeCities(catalog, "ber", Language::en).size(), 1u);
}

TEST(NewGame, PreselectionByTimeZoneThenRegionThenFallback) {
    const CityCatalog catalog = catalogOf({
        named({"saopaulo", -23.5, -46.6, "BR", 1}, "São Paulo"),
        named({"rio", -22.9, -43.2, "BR", 2}, "Rio de Janeiro"),
        named({"campinas", -22.9, -47.1, "BR", 1}, "Campinas"),
        named({"shanghai", 31.2, 121.5, "CN", 1}, "Shanghai"),
        named({"kyoto", 35.0, 135.8, "JP", 1}, "Kyoto"),
    });
    // The zone's last part must find the city despite the underscore and the missing accent; the
    // next check does the same for letter case.
    EXPECT_EQ(NewGame::preselectedHomeCity(catalog, "America/Sao_Paulo", std::nullopt), "saopaulo");
    EXPECT_EQ(NewGame::preselectedHomeCity(catalog, "Asia/KYOTO", std::nullopt), "kyoto");
    // Same country: the lower tier, then the lower id.
    EXPECT_EQ(NewGame::preselectedHomeCity(catalog, "Europe/Lisbon", "BR"), "campinas");
    EXPECT_EQ(NewGame::preselectedHomeCity(catalog, "Europe/Lisbon", "br"),
              "shanghai");  // codes match exactly
    // With neither zone nor region to go by, shanghai is chosen by itself and not as the first of
    // the list, where campinas would stand before it.
    EXPECT_EQ(NewGame::preselectedHomeCity(catalog, "UTC", std::nullopt), "shanghai");
}

TEST(NewGame, WithoutShanghaiThePreselectionIsTheFirstHomeCityNeverAPlaceholder) {
    const CityCatalog catalog =
        catalogOf({makeCity({"zurich", 47, 8, "CH", 2}), makeCity({"berlin", 52, 13, "DE", 2})});
    // Both cities are of tier 2, so the id decides between them.
    EXPECT_EQ(NewGame::preselectedHomeCity(catalog, "Etc/GMT+3", std::nullopt), "berlin");
    // An empty catalog gives no value, even though zone and region both point to a city; callers
    // must be ready for that.
    EXPECT_FALSE(NewGame::preselectedHomeCity(catalogOf({}), "Asia/Shanghai", "CN"));

    // A home id the catalog does not offer becomes the first home city as well.
    FirstDayLog log;
    const Calendar utc = Calendar::gregorian("UTC");
    // DayKey::date gives an optional; dereferencing it relies on the literal being a valid day.
    const Instant now = *DayKey::date("2025-03-04", utc);
    const NewGame::Saves saves = NewGame::makeSaves({.catalog = catalog,
                                                     .seed = 7,
                                                     .species = PetID{"mochi"},
                                                     .homeCityId = "shanghai",
                                                     .petName = "Mochi",
                                                     .todayItem = std::nullopt,
                                                     .logbook = std::nullopt,
                                                     .historyMedianKm = std::nullopt,
                                                     .firstWish = "",
                                                     .language = Language::en,
                                                     .now = now,
                                                     .calendar = utc,
                                                     .rules = log.rules()});
    EXPECT_EQ(saves.journey.homeCityId, "berlin");
    EXPECT_FALSE(saves.journey.stamps.empty());
    // The same request with no city at all has nothing to fall back on, so it must throw and not
    // return saves without a home.
    EXPECT_THROW(NewGame::makeSaves({.catalog = catalogOf({}),
                                     .seed = 7,
                                     .species = PetID{"mochi"},
                                     .homeCityId = "shanghai",
                                     .petName = "Mochi",
                                     .todayItem = std::nullopt,
                                     .logbook = std::nullopt,
                                     .historyMedianKm = std::nullopt,
                                     .firstWish = "",
                                     .language = Language::en,
                                     .now = now,
                                     .calendar = utc,
                                     .rules = log.rules()}),
                 JourneyEngine::JourneyError);
}

TEST(NewGame, FirstSavesCarryTheNameTheItemTheWishAndTheFirstCompanionDay) {
    const CityCatalog catalog =
        catalogOf({makeCity({"shanghai", 31.2, 121.5, "CN", 1}), makeCity({"kyoto", 35.0, 135.8, "JP", 1}),
                   makeCity({"hanoi", 21.0, 105.8, "VN", 1})});
    const Calendar shanghai = Calendar::gregorian("Asia/Shanghai");
    const Instant now = *DayKey::date("2025-03-04", shanghai);
    // Each case pairs the item and the answer of the companion-day rule with the bond points
    // expected from them.
    struct Case {
        std::optional<std::string> todayItem;
        bool newlyMarked;
        std::int64_t points;
    };
    // A new companion day is worth 3 points and an item raises that to 4. The third case shows
    // that the item's point hangs on the day being new: with false, the raincoat earns 0.
    for (const Case& c :
         {Case{std::nullopt, true, 3}, Case{"raincoat", true, 4}, Case{"raincoat", false, 0}}) {
        FirstDayLog log;
        log.newlyMarked = c.newlyMarked;
        // The name goes in untrimmed and must come out as Mochi in the care state.
        const NewGame::Saves saves = NewGame::makeSaves({.catalog = catalog,
                                                         .seed = 99,
                                                         .species = PetID{"mochi"},
                                                         .homeCityId = "shanghai",
                                                         .petName = "  Mochi\n",
                                                         .todayItem = c.todayItem,
                                                         .logbook = std::nullopt,
                                                         .historyMedianKm = 12.5,
                                                         .firstWish = "drink tea in Kyoto",
                                                         .language = Language::en,
                                                         .now = now.advanced(3600),
                                                         .calendar = shanghai,
                                                         .rules = log.rules()});
        // Comparing the whole journey with one made directly shows that name, item and wish leave
        // no trace in it. The expected day is written out, so makeSaves has to derive the same key
        // from now and the calendar.
        const JourneyState expected = JourneyState::newJourney(
            99, "shanghai", PetID{"mochi"}, "2025-03-04", now.advanced(3600), std::nullopt, 12.5, catalog);
        EXPECT_EQ(saves.journey, expected);
        EXPECT_EQ(saves.care.petName, "Mochi");
        EXPECT_EQ(saves.care.hatchedAt, "2025-03-04");
        EXPECT_EQ(saves.care.bag.todayItem, c.todayItem);
        // The log is new in each round, so equality with a single entry also proves that the wish
        // was examined just once.
        EXPECT_EQ(log.asked, std::vector<std::string>{"drink tea in Kyoto/en"});
        EXPECT_EQ(saves.care.wish, "drink tea in Kyoto");
        // The tag comes from the test's own rule, which answers tea for a wish containing that
        // word; finding it here shows that the rule's answer was stored.
        EXPECT_EQ(WishEngine::tags(saves.care), std::set<std::string>{"tea"});
        // Stops here if the bond is absent, since the next line dereferences it.
        ASSERT_TRUE(saves.care.bond);
        EXPECT_EQ(saves.care.bond->points, c.points);
    }
    FirstDayLog log;
    // City, species and name are usable, so the error must come from the empty rules. It has to be
    // a JourneyError and not whatever calling an empty callable would throw.
    EXPECT_THROW(NewGame::makeSaves({.catalog = catalog,
                                     .seed = 1,
                                     .species = PetID{"mochi"},
                                     .homeCityId = "shanghai",
                                     .petName = "M",
                                     .todayItem = std::nullopt,
                                     .logbook = std::nullopt,
                                     .historyMedianKm = std::nullopt,
                                     .firstWish = "",
                                     .language = Language::en,
                                     .now = now,
                                     .calendar = shanghai,
                                     .rules = NewGame::FirstDayRules{}}),
                 JourneyEngine::JourneyError);
}

}  // namespace
}  // namespace roam
