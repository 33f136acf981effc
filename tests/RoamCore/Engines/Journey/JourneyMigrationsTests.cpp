/*
 * Runs single conversion steps of the journey file on small JSON objects and checks what comes
 * back. The helper named step fetches the function registered for a version and calls it directly,
 * so no version number is set and no journey reader runs afterwards; that is why the inputs can
 * lack nearly all keys of a real journey. Refusals go through expectInvalidJSON, which accepts
 * only the store's invalid-JSON error. The steps from 1 and 7 look cities up, and stepCatalog
 * holds the distances and countries behind the expected numbers. The step from version 8 is only
 * checked for being there.
 */
#include "RoamCore/Engines/Journey/JourneyMigrations.hpp"

#include <array>
#include <cctype>
#include <cstdint>
#include <limits>
#include <set>
#include <string>
#include <string_view>

#include <gtest/gtest.h>

#include "RoamCore/Records/Save/SaveErrors.hpp"
#include "RoamCore/Support/DayKey.hpp"
#include "tests/RoamCore/Records/Journey/PlanningFixture.hpp"

namespace roam {
namespace {

using test::makeCatalog;
using test::onEquator;
using test::PlaceSketch;

constexpr std::int64_t largest = std::numeric_limits<std::int64_t>::max();

// Two cities 123.45678 km apart on the equator, one in Japan, and a retired one.
CityCatalog stepCatalog() {
    // This city lies at latitude 0 and longitude 0, so its distance to another city on the equator
    // is that city's own kilometre value.
    PlaceSketch nara = onEquator("nara", 0);
    nara.countryCode = "JP";
    // At 10,000 a kilometre this is 1,234,567.8, a cost that tells cutting off from rounding up.
    PlaceSketch kobe = onEquator("kobe", 123.45678);
    kobe.countryCode = "JP";
    PlaceSketch near = onEquator("near", 1.0);
    near.countryCode = "FR";
    return makeCatalog({nara, kobe, near, PlaceSketch{"lisbon", 38.7223, -9.1393, "PT"}});
}

// Fails with std::out_of_range when no step is registered for the version. The object is taken by
// value, so the caller keeps its own unchanged for comparison.
Json step(std::int64_t from, Json object, const CityCatalog& catalog = stepCatalog()) {
    const SaveMigrations migrations = JourneyMigrations::saveMigrations(catalog);
    return migrations.steps.at(from)(std::move(object));
}

// The step fails as the save store's invalid-JSON refusal.
void expectInvalidJSON(std::int64_t from, const Json& object, const char* what) {
    // An exception of another type is not caught here and fails the test that called.
    try {
        (void)step(from, object);
        ADD_FAILURE() << what << ": the step converted it";
    } catch (const SaveStoreError& error) {
        EXPECT_EQ(error.kind(), SaveStoreError::Kind::invalidJSON) << what;
    }
}

TEST(JourneyMigrations, LegacyCountryTableHoldsItsSixtyNineNames) {
    const auto& table = JourneyMigrations::legacyCountryCodes();
    EXPECT_EQ(table.size(), 69u);
    const std::array<std::pair<const char*, const char*>, 8> rows{{{"中国", "CN"},
                                                                   {"日本", "JP"},
                                                                   {"孟加拉国", "BD"},
                                                                   {"乌兹别克斯坦", "UZ"},
                                                                   {"英国", "GB"},
                                                                   {"马达加斯加", "MG"},
                                                                   {"斐济", "FJ"},
                                                                   {"巴西", "BR"}}};
    for (const auto& [name, code] : rows)
        EXPECT_EQ(JourneyMigrations::countryCode(name), code) << name;
    // The lookup is exact: an English name, an empty text and a known name with a space behind it
    // all fall back to ZZ.
    for (const char* unknown : {"火星", "Japan", "", "日本 "})
        EXPECT_EQ(JourneyMigrations::countryCode(unknown), "ZZ") << unknown;
    // Every code is two capital letters, and no two names share one.
    std::set<std::string> codes;
    for (const auto& [name, code] : table) {
        // The cast matters because std::isupper is undefined for a negative char.
        EXPECT_TRUE(code.size() == 2 && std::isupper(static_cast<unsigned char>(code[0])) &&
                    std::isupper(static_cast<unsigned char>(code[1])))
            << name;
        codes.insert(code);
    }
    // A set drops repeats, so two names with one code would make it smaller than the table.
    EXPECT_EQ(codes.size(), table.size());
}

TEST(JourneyMigrations, ChainRunsFromEveryOldVersionToNine) {
    const SaveMigrations migrations = JourneyMigrations::saveMigrations(stepCatalog());
    EXPECT_EQ(migrations.currentVersion, 9);
    // The second half of the check catches an entry that exists but holds an empty function.
    for (std::int64_t version = 1; version <= 8; ++version)
        EXPECT_TRUE(migrations.steps.count(version) == 1 && migrations.steps.at(version)) << version;
    // Versions 3 and 5 changed nothing in the journey file.
    const Json object = parseJson(R"({"version":3,"weather":"rain","legCost":5})");
    // The version key stays at 3 as well: a step does not raise it, the chain does that after each
    // step.
    EXPECT_EQ(step(3, object), object);
    EXPECT_EQ(step(5, object), object);
}

// ---- version 1

TEST(JourneyMigrations, Version1StampsTakeTheirCountryCode) {
    // One stamp for each case: a known name, an unknown name, a country that is not text, and no
    // country at all. The last three all end as ZZ, so each stamp leaves with a code.
    const Json migrated = step(1, parseJson(R"({"stamps":[
        {"country":"日本","cityId":"nara","date":"2024-01-02"},
        {"country":"火星","cityId":"x","date":"2024-01-03"},
        {"country":42,"cityId":"y","date":"2024-01-04"},
        {"cityId":"z","date":"2024-01-05"}]})"));
    const Json& stamps = migrated["stamps"];
    ASSERT_EQ(stamps.size(), 4u);
    EXPECT_EQ(stamps[0], parseJson(R"({"cityId":"nara","date":"2024-01-02","countryCode":"JP"})"));
    for (std::size_t i = 1; i < 4; ++i) {
        EXPECT_EQ(stamps[i]["countryCode"], "ZZ") << i;
        EXPECT_FALSE(stamps[i].contains("country")) << i;
    }
    // A list that is not all objects is left as it is.
    const Json mixed = parseJson(R"({"stamps":[{"country":"日本"},"JP"]})");
    // One element of the wrong type stops the whole list, so even the valid stamp in front of it
    // keeps its old country key.
    EXPECT_EQ(step(1, mixed)["stamps"], mixed["stamps"]);
}

TEST(JourneyMigrations, Version1NewCountriesOfDaysAndLettersAreTranslatedInOrder) {
    const Json migrated = step(1, parseJson(R"({
        "days":{"2024-01-02":{"newCountries":["法国","火星"]},"2024-01-03":{"fuel":5}},
        "letters":[{"id":1,"newCountries":["巴西"]},{"id":2,"newCountries":["日本",7]}]})"));
    // The unknown name becomes ZZ in its place and is not dropped, so the list keeps its length
    // and order.
    EXPECT_EQ(migrated["days"]["2024-01-02"]["newCountries"], parseJson(R"(["FR","ZZ"])"));
    // A day without the list does not gain one, while a stamp without a country does gain a code.
    EXPECT_FALSE(migrated["days"]["2024-01-03"].contains("newCountries"));
    EXPECT_EQ(migrated["letters"][0]["newCountries"], parseJson(R"(["BR"])"));
    // Not a list of strings: unchanged.
    EXPECT_EQ(migrated["letters"][1]["newCountries"], parseJson(R"(["日本",7])"));

    // Days whose values are not all objects are left alone.
    const Json mixed = parseJson(R"({"days":{"a":{"newCountries":["法国"]},"b":3}})");
    // The number under b also keeps the valid day a from being translated.
    EXPECT_EQ(step(1, mixed)["days"], mixed["days"]);
}

TEST(JourneyMigrations, Version1LegComesFromTheCatalog) {
    struct Case {
        const char* what;
        const char* object;
        Coordinate from;
        Coordinate to;
        std::int64_t cost;
        const char* country;  // "" when the key is removed
    };
    // Computed with the same division that places the cities on the equator, so the coordinates
    // can be compared for exact equality.
    const Coordinate kobe{0, 123.45678 / test::kmPerDegree};
    const Coordinate near{0, 1.0 / test::kmPerDegree};
    // A known distance costs 10,000 a kilometre, cut to a whole number: 123.45678 km gives
    // 1,234,567. Without a distance the cost is the fuel already spent plus 10,000, so 250 gives
    // 10,250 and one kilometre is left to go; negative fuel counts as 0. City ids match in any
    // letter case, as KOBE shows, and a target that is not text counts as unknown. One known city
    // serves as both ends, and no known city gives 0, 0.
    const std::array<Case, 6> cases{{
        {"both cities unknown",
         R"({"currentCityId":"atlantis","targetCityId":"mu","legFuel":250,)"
         R"("targetCountryCode":"QQ"})",
         {0, 0},
         {0, 0},
         10'250,
         ""},
        {"both unknown without fuel", R"({})", {0, 0}, {0, 0}, 10'000, ""},
        {"negative fuel", R"({"legFuel":-50000})", {0, 0}, {0, 0}, 10'000, ""},
        {"123.45678 km",
         R"({"currentCityId":"nara","targetCityId":"KOBE","legFuel":99})",
         {0, 0},
         kobe,
         1'234'567,
         "JP"},
        {"1 km", R"({"currentCityId":"nara","targetCityId":"near"})", {0, 0}, near, 10'000, "FR"},
        {"only the current city", R"({"currentCityId":"kobe","targetCityId":7,"legFuel":3})", kobe, kobe,
         10'003, ""},
    }};
    for (const Case& c : cases) {
        const Json migrated = step(1, parseJson(c.object));
        EXPECT_EQ(Coordinate::fromJson(migrated["legFrom"], JsonPath{}), c.from) << c.what;
        EXPECT_EQ(Coordinate::fromJson(migrated["legTo"], JsonPath{}), c.to) << c.what;
        EXPECT_EQ(migrated["legCost"], c.cost) << c.what;
        if (std::string_view(c.country).empty())
            EXPECT_FALSE(migrated.contains("targetCountryCode")) << c.what;
        else
            EXPECT_EQ(migrated["targetCountryCode"], c.country) << c.what;
    }
    // Only the target known: both ends at the target.
    const Json targetOnly = step(1, parseJson(R"({"targetCityId":"lisbon"})"));
    // The one known city stands at both ends, so the leg has no length but still has a valid
    // start, and the target still supplies the country.
    EXPECT_EQ(targetOnly["legFrom"], targetOnly["legTo"]);
    EXPECT_EQ(targetOnly["legTo"]["lat"], 38.7223);
    EXPECT_EQ(targetOnly["targetCountryCode"], "PT");
}

TEST(JourneyMigrations, Version1FuelPlusOneKmMustFitTheIntegerRange) {
    Json object = Json::object();
    // Adding the 10,000 of one kilometre lands exactly on the largest integer. With one more unit
    // of fuel the sum would overflow, and the step refuses.
    object["legFuel"] = largest - 10'000;
    EXPECT_EQ(step(1, object)["legCost"], largest);
    object["legFuel"] = largest - 9'999;
    expectInvalidJSON(1, object, "fuel one past the limit");
}

// ---- versions 2 and 4

TEST(JourneyMigrations, Version2DropsTheChoiceCounter) {
    EXPECT_EQ(step(2, parseJson(R"({"nextChoiceId":4,"seed":1})")), parseJson(R"({"seed":1})"));
    // A file that never had the counter is no error.
    EXPECT_EQ(step(2, parseJson(R"({"seed":1})")), parseJson(R"({"seed":1})"));
}

TEST(JourneyMigrations, Version4FoldsThePlaceIntoOneObjectPerLanguage) {
    // Four letters: only a link beside the title, a title with an earlier place, no title, and a
    // title that is not text.
    const Json migrated = step(4, parseJson(R"({"letters":[
        {"id":1,"weather":"sun","placeTitle":"Old Town","placeURL":"https://example.org/old-town"},
        {"id":2,"placeTitle":"外滩 Bund","placeSummary":"A river front.","place":{"en":{"title":"x","summary":"y"}}},
        {"id":3,"placeSummary":"orphan","placeURL":"https://example.org","place":{"en":{"title":"kept","summary":""}}},
        {"id":4,"placeTitle":9,"placeSummary":"s"}]})"));
    const Json& letters = migrated["letters"];
    // A title without Chinese characters goes under en. The missing summary becomes an empty text,
    // and the weather key is removed with the old place keys.
    EXPECT_EQ(letters[0], parseJson(R"({"id":1,"place":{"en":{"title":"Old Town","summary":"",)"
                                    R"("url":"https://example.org/old-town"}}})"));
    // Some Chinese characters in the title are enough for zh-Hans, even with an English summary.
    // The new place replaces the earlier one as a whole, so the en entry is gone, and no url key
    // is written when there was no link.
    EXPECT_EQ(letters[1],
              parseJson(R"({"id":2,"place":{"zh-Hans":{"title":"外滩 Bund","summary":"A river front."}}})"));
    // Without a title the old keys still go, and an earlier place stays.
    EXPECT_EQ(letters[2], parseJson(R"({"id":3,"place":{"en":{"title":"kept","summary":""}}})"));
    // A title that is a number counts as none: its summary is dropped too and no place is made.
    EXPECT_EQ(letters[3], parseJson(R"({"id":4})"));

    // Letters that are not all objects, or an empty file, are left alone.
    const Json mixed = parseJson(R"({"letters":[{"weather":"sun"},3]})");
    EXPECT_EQ(step(4, mixed), mixed);
    EXPECT_EQ(step(4, Json::object()), Json::object());
}

// ---- version 6

TEST(JourneyMigrations, Version6CountsFuelAHundredTimesFiner) {
    const Json migrated = step(6, parseJson(R"({"legCost":12345,"legFuel":678,"totalFuel":250000})"));
    EXPECT_EQ(migrated["legCost"], 1'234'500);
    EXPECT_EQ(migrated["legFuel"], 67'800);
    EXPECT_EQ(migrated["totalFuel"], 250'000);
    // The distance is stored as a floating-point number even when it is whole: 250,000 divided by
    // 10,000 is 25.0. The total fuel itself is not scaled.
    ASSERT_TRUE(migrated["totalKm"].is_number_float());
    EXPECT_EQ(migrated["totalKm"].get<double>(), 25.0);

    // Values that are not whole numbers pass through as they are, with no failure. A total that is
    // not a number counts as 0, so the distance is written in any case.
    const Json bare = step(6, parseJson(R"({"legCost":"12","legFuel":1.5,"totalFuel":"many"})"));
    EXPECT_EQ(bare["legCost"], "12");
    EXPECT_EQ(bare["legFuel"], 1.5);
    EXPECT_EQ(bare["totalKm"].get<double>(), 0.0);
    // A float without a fraction counts as a whole number and is scaled, unlike the 1.5 above.
    EXPECT_EQ(step(6, parseJson(R"({"legCost":12.0})"))["legCost"], 1200);
}

TEST(JourneyMigrations, Version6FailsWhenAHundredTimesTheFuelOverflows) {
    // Integer division gives 92,233,720,368,547,758, the largest count that can still be
    // multiplied by 100.
    const std::int64_t fits = largest / 100;
    Json object = Json::object();
    object["legCost"] = fits;
    object["legFuel"] = -fits;
    const Json migrated = step(6, object);
    EXPECT_EQ(migrated["legCost"], fits * 100);
    EXPECT_EQ(migrated["legFuel"], -fits * 100);

    object["legCost"] = fits + 1;
    expectInvalidJSON(6, object, "leg cost");
    // Back to a harmless cost, so that only the fuel can make the step fail.
    object["legCost"] = 1;
    object["legFuel"] = -(fits + 1);
    expectInvalidJSON(6, object, "negative leg fuel");
}

// ---- version 7

Json version7(std::string_view route, std::string_view target = "kobe") {
    // The trip count of 9, the fund of 77 and the phase are values the step has to overwrite; if
    // one survived, the checks below would show it.
    Json object = parseJson(R"({"legFrom":{"lat":1.5,"lon":2.5},"legTo":{"lat":3.5,"lon":4.5},)"
                            R"("openDate":"2024-03-10","travelFund":77,"tripCount":9,"phase":"home"})");
    object["route"] = parseJson(route);
    object["targetCityId"] = target;
    return object;
}

TEST(JourneyMigrations, Version7TakesHomeFromTheRoute) {
    const Json migrated = step(7, version7(R"(["lisbon","nara","kobe"])"));
    EXPECT_EQ(migrated["homeCityId"], "lisbon");
    // Lisbon is in the catalog, so its coordinate comes from there and the leg ends of the file
    // are not used.
    EXPECT_EQ(migrated["homeCoordinate"], parseJson(R"({"lat":38.7223,"lon":-9.1393})"));
    EXPECT_EQ(migrated["route"], parseJson(R"(["nara","kobe"])"));
    // Counts the two cities left after the home was taken off; the 9 from the file is not kept.
    EXPECT_EQ(migrated["tripCount"], 2);
    EXPECT_EQ(migrated["phase"], "outbound");
    EXPECT_EQ(migrated["travelFund"], 0);
    const double start = DayKey::date("2024-03-10", Calendar::gregorian("UTC")).value().seconds;
    EXPECT_EQ(migrated["phaseSince"].get<double>(), start);
    // 8,469 days of 86,400 seconds, which puts the zero of this count at 2001-01-01 and not at
    // 1970.
    EXPECT_EQ(start, 731721600.0);  // 2024-03-10T00:00:00Z

    // A home the catalog does not hold sits at the end of the leg when the leg leads home, else at
    // its start.
    EXPECT_EQ(step(7, version7(R"(["atlantis"])", "atlantis"))["homeCoordinate"],
              parseJson(R"({"lat":3.5,"lon":4.5})"));
    // The trip leads to kobe and not to the unknown home, so the home is taken to be where the leg
    // begins.
    const Json away = step(7, version7(R"(["atlantis"])", "kobe"));
    EXPECT_EQ(away["homeCoordinate"], parseJson(R"({"lat":1.5,"lon":2.5})"));
    // The route stays as an empty list; the key is not removed.
    EXPECT_EQ(away["route"], Json::array());
    EXPECT_EQ(away["tripCount"], 0);
}

TEST(JourneyMigrations, Version7DemandsItsInputs) {
    // Each entry spoils one input of an otherwise valid object, so a refusal can come only from
    // that input. The date 2023-02-29 has the right form but is no real day, so checking the form
    // alone would not be enough.
    const std::array<std::pair<const char*, void (*)(Json&)>, 9> broken{{
        {"empty route", [](Json& j) { j["route"] = Json::array(); }},
        {"no route", [](Json& j) { j.erase("route"); }},
        {"route with a number", [](Json& j) { j["route"] = parseJson(R"(["lisbon",3])"); }},
        {"no leg start", [](Json& j) { j.erase("legFrom"); }},
        {"leg end not an object", [](Json& j) { j["legTo"] = "east"; }},
        {"no open day", [](Json& j) { j.erase("openDate"); }},
        {"open day not a day", [](Json& j) { j["openDate"] = "tomorrow"; }},
        {"open day that does not exist", [](Json& j) { j["openDate"] = "2023-02-29"; }},
        {"open day as a number", [](Json& j) { j["openDate"] = 20240310; }},
    }};
    for (const auto& [what, breakIt] : broken) {
        // Built anew in each round, so that the damage of one case does not carry over into the
        // next.
        Json object = version7(R"(["lisbon","nara"])");
        breakIt(object);
        expectInvalidJSON(7, object, what);
    }
    expectInvalidJSON(7, Json::object(), "empty object");
}

}  // namespace
}  // namespace roam
