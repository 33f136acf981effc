/*
 * Checks the JSON form of a city in both directions: which keys may be absent and what they
 * become, which values are refused with what error kind and path, and what is written back. Nearly
 * every test starts from one valid document and changes a single thing in it, so a failure points
 * at that key. The placeholder city, which comes from no JSON, is checked last.
 */
#include "RoamCore/Records/World/City.hpp"
#include "RoamCore/Support/LocalizedText.hpp"

#include <array>
#include <string>

#include <gtest/gtest.h>

namespace roam {
namespace {

// A complete city file; `extra` is spliced in before the closing brace.
std::string cityJson(const std::string& extra = "") {
    // The object already has members, so a non-empty `extra` must begin with a comma.
    return R"({"id":"paris","status":"active","lat":48.8566,"lon":2.3522,"countryCode":"FR",)"
           R"("continent":"europe","tags":["capital","river"],"level":"full",)"
           R"("names":{"zh-Hans":"巴黎","en":"Paris"},"wikipedia":{"en":"Paris"},)"
           R"("facts":[{"id":"tower","type":"landmark","names":{"en":"Eiffel Tower"},)"
           R"("sources":["https://example.org/tower"]}])" +
           extra + "}";
}

TEST(City, OptionalKeysTakeTheirDefaults) {
    const City city = decodeJsonText<City>(cityJson());
    EXPECT_EQ(city.id, "paris");
    EXPECT_EQ(city.coordinate(), (Coordinate{48.8566, 2.3522}));
    EXPECT_EQ(city.tags, (std::vector<std::string>{"capital", "river"}));
    EXPECT_TRUE(city.rainyMonths.empty());
    EXPECT_EQ(city.tier, 2);
    EXPECT_EQ(city.wikidata, std::nullopt);
    ASSERT_EQ(city.facts.size(), 1u);
    EXPECT_EQ(city.facts[0].summary, std::nullopt);
    EXPECT_FALSE(city.isPlaceholder());

    // An explicit null counts as absent for these two keys. The key rainyMonths is stricter: null
    // is refused there, as a later test checks.
    EXPECT_EQ(decodeJsonText<City>(cityJson(R"(,"tier":null,"wikidata":null)")).tier, 2);
    EXPECT_EQ(decodeJsonText<City>(cityJson(R"(,"rainyMonths":[6,7])")).rainyMonths,
              (std::vector<std::int64_t>{6, 7}));
}

TEST(City, TierMustBeOneToFour) {
    // Both ends of the range are accepted; 0 and 5 below are the nearest values outside it.
    for (int tier : {1, 4}) {
        EXPECT_EQ(decodeJsonText<City>(cityJson(",\"tier\":" + std::to_string(tier))).tier, tier);
    }
    for (int tier : {0, 5, -1}) {
        try {
            decodeJsonText<City>(cityJson(",\"tier\":" + std::to_string(tier)));
            ADD_FAILURE() << "tier " << tier << " decoded";
        } catch (const DecodingError& error) {
            EXPECT_EQ(error.kind(), DecodingError::Kind::dataCorrupted);
            EXPECT_EQ(error.path(), "tier");
            EXPECT_EQ(error.description(), "Tier must be in 1...4");
        }
    }
}

TEST(City, WikidataIsStoredAndWrittenLowerCased) {
    const City city = decodeJsonText<City>(cityJson(R"(,"wikidata":"Q90")"));
    // The change of case happens on decoding, so code that compares IDs sees "q90" even when the
    // file says "Q90".
    EXPECT_EQ(city.wikidata, std::optional<std::string>("q90"));
    EXPECT_EQ(Json(city).at("wikidata"), "q90");
}

TEST(City, RejectsMissingNullAndMistypedKeys) {
    struct Case {
        const char* name;
        std::string json;
        DecodingError::Kind kind;
        const char* path;
    };
    std::string withoutLevel = cityJson();
    // The trailing comma goes too, which keeps the text valid JSON; the failure is then the
    // missing key and not a syntax error.
    withoutLevel.erase(withoutLevel.find(R"("level":"full",)"), std::string(R"("level":"full",)").size());
    // Paths count array elements from zero and lead to the innermost value, as in
    // facts[0].summary. That case replaces zero characters, which inserts the bad key in front of
    // "sources".
    const std::array<Case, 5> cases{{
        {"rainy months null", cityJson(R"(,"rainyMonths":null)"), DecodingError::Kind::valueNotFound,
         "rainyMonths"},
        {"level missing", withoutLevel, DecodingError::Kind::keyNotFound, "level"},
        {"tier as text", cityJson(R"(,"tier":"2")"), DecodingError::Kind::typeMismatch, "tier"},
        {"fact summary of the wrong type",
         cityJson().replace(cityJson().find("\"sources\""), 0, R"("summary":3,)"),
         DecodingError::Kind::typeMismatch, "facts[0].summary"},
        {"rainy month not integral", cityJson(R"(,"rainyMonths":[6.5])"), DecodingError::Kind::dataCorrupted,
         "rainyMonths[0]"},
    }};
    for (const Case& c : cases) {
        // Adds the case name to any failure reported in this pass of the loop.
        SCOPED_TRACE(c.name);
        try {
            decodeJsonText<City>(c.json);
            ADD_FAILURE() << "decoded";
        } catch (const DecodingError& error) {
            EXPECT_EQ(error.kind(), c.kind) << error.what();
            EXPECT_EQ(error.path(), c.path);
        }
    }
}

TEST(City, EncodesEveryKeyInFieldOrder) {
    City city = decodeJsonText<City>(cityJson(R"(,"rainyMonths":[11],"tier":3)"));
    // The expected keys include no "wikidata": an optional field without a value is left out, not
    // written as null.
    const Json json = city;
    std::vector<std::string> keys;
    for (auto it = json.begin(); it != json.end(); ++it) {
        keys.push_back(it.key());
    }
    EXPECT_EQ(keys,
              (std::vector<std::string>{"id", "status", "lat", "lon", "countryCode", "continent", "tags",
                                        "level", "names", "wikipedia", "facts", "rainyMonths", "tier"}));
    EXPECT_FALSE(json.at("facts").at(0).contains("summary"));
    // Decoding the encoded value must give back an equal city, here with the optional fields
    // empty.
    EXPECT_EQ(decodeJson<City>(json, JsonPath{}), city);

    // Fills the optional fields for a second round trip, this time through text. The ID has to be
    // lower case, as "Q90" would come back as "q90" and compare unequal.
    city.wikidata = "q90";
    city.facts[0].summary = LocalizedText{{"en", "Iron."}, {"zh-Hans", "铁塔。"}};
    EXPECT_EQ(decodeJsonText<City>(encodeJsonText(city)), city);
}

TEST(City, PlaceholderKeepsTheRequestedId) {
    // The capital A must survive, since the ID is kept exactly as it was asked for.
    const City city = City::placeholder("Atlantis");
    EXPECT_EQ(city.id, "Atlantis");
    EXPECT_TRUE(city.isPlaceholder());
    EXPECT_EQ(city.coordinate(), (Coordinate{0, 0}));
    EXPECT_EQ(city.countryCode, "ZZ");
    EXPECT_EQ(city.level, "basic");
    // The same tier that a decoded city gets when its file has no such key.
    EXPECT_EQ(city.tier, 2);
    EXPECT_TRUE(city.continent.empty() && city.names.empty() && city.tags.empty() && !city.wikidata);
}

}  // namespace
}  // namespace roam
