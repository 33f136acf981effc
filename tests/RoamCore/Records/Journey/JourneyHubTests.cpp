/*
 * Checks the reading, writing and validation of the travel hubs kept in world/hubs.json. Most
 * tests build hub JSON, write it into a content directory and compare the list of issues that
 * validation returns, including its order. Known cities serve to resolve a hub's cityId, while a
 * separate coverage list is tested for an international airport within 400 km. A few tests call
 * the decoder, the segment country or the distance function directly.
 */
#include "RoamCore/Records/Journey/JourneyHub.hpp"

#include <gtest/gtest.h>

#include "tests/RoamCore/Support/ContentFixture.hpp"

namespace roam {
namespace {

const std::map<std::string, City> kNoCities;

// Makes the JSON of one valid hub, by default without network or cityId, so each test spells out
// just the part it breaks.
std::string hub(const std::string& id, const std::string& kind, double lat, double lon,
                const std::string& extra = "") {
    Json json = {{"id", id},   {"kind", kind}, {"names", {{"zh-Hans", "港"}, {"en", "Port"}}},
                 {"lat", lat}, {"lon", lon},   {"countryCode", "FR"}};
    if (!extra.empty()) {
        const Json overrides = parseJson(extra);
        for (auto it = overrides.begin(); it != overrides.end(); ++it) {
            // Replaces the whole value under a key and does not merge: an override of "names" must
            // give both languages again.
            json[it.key()] = it.value();
        }
    }
    return dumpJson(json);
}

// With the default empty coverage no city can lack an airport, so tests of the other rules see no
// coverage issues.
std::vector<ContentIssue> validateHubs(const std::string& hubsJson,
                                       const std::map<std::string, City>& cities = kNoCities,
                                       const std::vector<City>& coverage = {}) {
    test::ContentDirectory directory;
    directory.write("world/hubs.json", hubsJson);
    return JourneyHub::validate(directory.path(), cities, coverage);
}

// Status matters to coverage: a city that is not active is skipped there.
City cityAt(const std::string& id, double lat, double lon, const std::string& status = "active") {
    City city;
    city.id = id;
    city.status = status;
    city.lat = lat;
    city.lon = lon;
    return city;
}

TEST(JourneyHub, ReadsAndWritesTheFileFormat) {
    const std::string text =
        R"([{"id":"cdg","kind":"international-airport","names":{"en":"Paris CDG","zh-Hans":"戴高乐"},)"
        R"("lat":49.0,"lon":2.55,"countryCode":"FR","cityId":"paris"},)"
        R"({"id":"gare","kind":"rail","names":{"en":"Gare","zh-Hans":"站"},"lat":48.8,"lon":2.3,)"
        R"("countryCode":"FR","network":"sncf"}])";
    const auto hubs = decodeJsonText<std::vector<JourneyHub>>(text);
    ASSERT_EQ(hubs.size(), 2u);
    EXPECT_EQ(hubs[0].kind, JourneyHub::Kind::internationalAirport);
    EXPECT_EQ(hubs[0].cityId, std::optional<std::string>("paris"));
    EXPECT_EQ(hubs[0].network, std::nullopt);
    EXPECT_EQ(hubs[1].kind, JourneyHub::Kind::rail);
    EXPECT_EQ(hubs[1].coordinate(), (Coordinate{48.8, 2.3}));
    // Compares the text exactly, so key order, the "49.0" form and the omission of an absent
    // cityId or network are all fixed.
    EXPECT_EQ(encodeJsonText(hubs), text);
    // An unknown kind makes the whole list fail to decode; the hub is not skipped.
    EXPECT_THROW(decodeJsonText<std::vector<JourneyHub>>(R"([{"id":"x","kind":"heliport","names":{},"lat":0,)"
                                                         R"("lon":0,"countryCode":"FR"}])"),
                 DecodingError);
}

// Without the file the coverage rule is not applied either: Paris has no airport here, yet no
// issue is raised.
TEST(JourneyHub, MissingFileMeansNoHubsAndNoIssues) {
    test::ContentDirectory directory;
    EXPECT_TRUE(JourneyHub::read(directory.path()).empty());
    EXPECT_TRUE(JourneyHub::validate(directory.path(), kNoCities, {cityAt("paris", 48.85, 2.35)}).empty());
}

TEST(JourneyHub, UnreadableFileIsOneIssue) {
    // Broken JSON, a hub lacking required keys, and an object where a list belongs. Each ends
    // validation with the read error, so the uncovered Paris adds no second issue.
    for (const char* text : {"{not json", R"([{"id":"a","kind":"port"}])", R"({"id":"a"})"}) {
        const auto issues = validateHubs(text, kNoCities, {cityAt("paris", 48.85, 2.35)});
        ASSERT_EQ(issues.size(), 1u) << text;
        EXPECT_EQ(issues[0].file, "world/hubs.json");
        EXPECT_EQ(issues[0].rule, "hubs");
        // rfind with position 0 tests for a prefix; the rest of the message depends on the error
        // that was met.
        EXPECT_EQ(issues[0].message.rfind("Cannot read hubs: ", 0), 0u) << issues[0].message;
    }
}

TEST(JourneyHub, ValidationMessagesInRuleOrder) {
    const std::map<std::string, City> cities{{"paris", cityAt("paris", 48.85, 2.35)}};
    // IDs are compared with letter case, so "CDG" does not clash with "cdg", and a blank ID counts
    // as empty. A network on a port is wrong even when it is an empty string.
    const std::string hubs = "[" + hub("   ", "port", 1, 1) + "," +
                             hub("cdg", "international-airport", 49, 2.5) + "," +
                             hub("cdg", "port", 1, 1, R"({"network":""})") + "," +
                             hub("CDG", "domestic-airport", 1, 1, R"({"cityId":"lyon"})") + "," +
                             hub("sncf", "rail", 91, 0, R"({"names":{"en":"Gare","zh-Hans":" "}})") + "," +
                             hub("db", "rail", 0, 0, R"({"network":" ","cityId":"paris"})") + "]";
    // One hub's issues are finished before the next hub's begin. The rail hub "sncf" shows the
    // order within a hub: names, then network, then coordinates.
    const std::vector<ContentIssue> expected{
        {"world/hubs.json", "hubID", "Hub IDs must be nonempty and unique:    "},
        {"world/hubs.json", "hubID", "Hub IDs must be nonempty and unique: cdg"},
        {"world/hubs.json", "hubNetwork", "Only rail hubs may specify a network: cdg"},
        {"world/hubs.json", "hubCity", "Hub CDG references an unknown city: lyon"},
        {"world/hubs.json", "hubNames", "Hub sncf requires zh-Hans and en names"},
        {"world/hubs.json", "hubNetwork", "Rail hub sncf requires a nonempty network"},
        {"world/hubs.json", "hubCoordinate", "Invalid coordinates for hub sncf"},
        {"world/hubs.json", "hubNetwork", "Rail hub db requires a nonempty network"},
    };
    EXPECT_EQ(validateHubs(hubs, cities), expected);
}

// Both the planner and the departure's redraw ask this of a segment, so a vehicle of one country's
// lines is drawn alike in both: within one country, never over a border nor from a hub not known.
TEST(JourneyHub, SegmentCountryIsTheOneCountryOfBothEnds) {
    // A country code is the one field set, so the answer must not depend on an ID, kind or
    // position.
    JourneyHub beijing;
    beijing.countryCode = "CN";
    JourneyHub shanghai;
    shanghai.countryCode = "CN";
    JourneyHub tokyo;
    tokyo.countryCode = "JP";
    EXPECT_EQ(JourneyHub::segmentCountry(&beijing, &shanghai), std::optional<std::string>("CN"));
    EXPECT_EQ(JourneyHub::segmentCountry(&beijing, &tokyo), std::nullopt);
    // A null pointer stands for an unknown hub. Two unknown ends must give no country either,
    // although they are equal.
    EXPECT_EQ(JourneyHub::segmentCountry(&beijing, nullptr), std::nullopt);
    EXPECT_EQ(JourneyHub::segmentCountry(nullptr, &beijing), std::nullopt);
    EXPECT_EQ(JourneyHub::segmentCountry(nullptr, nullptr), std::nullopt);
}

// Latitude 90 and longitude -180 are accepted on the first hub; 90.0001 and 180.5 are just
// outside.
TEST(JourneyHub, CoordinateBoundsAreInclusive) {
    const auto issues =
        validateHubs("[" + hub("edge", "port", 90, -180) + "," + hub("north", "port", 90.0001, 0) + "," +
                     hub("east", "port", 0, 180.5) + "]");
    EXPECT_EQ(issues, (std::vector<ContentIssue>{
                          {"world/hubs.json", "hubCoordinate", "Invalid coordinates for hub north"},
                          {"world/hubs.json", "hubCoordinate", "Invalid coordinates for hub east"}}));
}

TEST(JourneyHub, EveryActiveCityNeedsAnInternationalAirportWithin400Km) {
    // On the equator 1 degree of longitude is 12742 * pi / 360 km; place cities around 400 km away.
    const double kmPerDegree = 12742 * 3.141592653589793 / 360;
    // About 3.597 degrees, from 400 km at roughly 111.19 km per degree. The factors below put zeta
    // near 400.4 km and alpha a fraction of a metre inside.
    const double exactly400 = 400 / kmPerDegree;
    const std::vector<City> coverage{
        cityAt("zeta", 0, exactly400 * 1.001),      // just beyond
        cityAt("alpha", 0, exactly400 * 0.999999),  // just inside
        cityAt("retired", 0, 50, "retired"),        // never tested
        cityAt("beta", 0, 30),                      // only a domestic airport nearby
        cityAt("delta", 95, -30),                   // only an airport with bad coordinates nearby
        cityAt("gamma", 0, -30),                    // beside an airport listed after a bad one
    };
    // The airport "far" lies exactly where delta does, yet cannot cover it, because a hub with
    // invalid coordinates is left out of the coverage check.
    const std::string hubs = "[" + hub("main", "international-airport", 0, 0) + "," +
                             hub("local", "domestic-airport", 0, 30) + "," +
                             hub("west", "international-airport", 0, -30) + "," +
                             hub("far", "international-airport", 95, -30) + "]";
    const auto issues = validateHubs(hubs, kNoCities, coverage);
    // Hub issues come before coverage issues, and the cities are reported by ID, not in the order
    // given: zeta was listed first and comes last.
    EXPECT_EQ(issues,
              (std::vector<ContentIssue>{
                  {"world/hubs.json", "hubCoordinate", "Invalid coordinates for hub far"},
                  {"world/hubs.json", "hubCoverage", "No international airport within 400 km of beta"},
                  {"world/hubs.json", "hubCoverage", "No international airport within 400 km of delta"},
                  {"world/hubs.json", "hubCoverage", "No international airport within 400 km of zeta"},
              }));
}

TEST(JourneyHub, AirportExactly400KmAwayCovers) {
    // Search the longitude whose distance is exactly 400 km as the distance function computes it.
    double low = 3.5, high = 3.7;
    // The low end stays at or below 400 km and the high end above it. After some fifty halvings
    // the two are neighbouring doubles and further rounds change nothing, so 200 is ample.
    for (int i = 0; i < 200; ++i) {
        const double middle = (low + high) / 2;
        (Coordinate{0, 0}.distanceKm(Coordinate{0, middle}) <= 400 ? low : high) = middle;
    }
    // Without an exact 400.0 the check below would not touch the limit itself, so the test stops
    // here if the search finds none.
    ASSERT_EQ((Coordinate{0, 0}.distanceKm(Coordinate{0, low})), 400.0);
    // The city sits at the origin and the airport at the longitude found, so the limit is met with
    // equality and must still count as covered.
    const auto issues = validateHubs("[" + hub("main", "international-airport", 0, low) + "]", kNoCities,
                                     {cityAt("edge", 0, 0)});
    EXPECT_TRUE(issues.empty());
}

}  // namespace
}  // namespace roam
