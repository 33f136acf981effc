/*
 * Checks how couriers, scenes, scene images, photos and postcards are read from JSON and written
 * back. Small builders return valid documents, and the tests break one part at a time and compare
 * the path and description of the resulting error. Accepted documents mostly go through
 * expectGoldenRoundTrip, which also hands back the decoded record for closer checks. The builders
 * check nothing themselves, so they can produce out-of-range values as easily as valid ones. The
 * photo test nests the courier and scene documents, so a change to those builders reaches it too.
 */
#include <gtest/gtest.h>

#include <array>
#include <string>
#include <string_view>

#include "RoamCore/Records/Encounters/CourierSnapshot.hpp"
#include "RoamCore/Records/Encounters/EncounterPhoto.hpp"
#include "RoamCore/Records/Encounters/EncounterSceneSnapshot.hpp"
#include "RoamCore/Records/Rides/DriverPostcard.hpp"
#include "tests/RoamCore/JsonFixture.hpp"

namespace roam {
namespace {

using test::decodingError;
using test::expectGoldenRoundTrip;
using Kind = DecodingError::Kind;

// The declared size and the actual rows are set apart from each other, so a sprite can claim one
// shape and hold another: spriteJson(20, 19, 20) declares 20 by 20 but carries 19 rows.
Json spriteJson(int side, int rows, int width) {
    Json sprite;
    sprite["size"] = Json::array({side, side});
    sprite["rows"] = Json::array();
    for (int i = 0; i < rows; ++i)
        sprite["rows"].push_back(std::string(static_cast<std::size_t>(width), '.'));
    return sprite;
}

// Leaves out both "set" and "route" whatever the tier is, so a test that wants a slot adds it
// afterwards. The tier is passed on as given, which lets a test ask for an unknown one.
Json courierJson(std::string_view tier) {
    Json courier;
    courier["id"] = "gull-post";
    courier["tier"] = std::string(tier);
    courier["names"] = {{"en", "Gull post"}, {"zh-Hans", "海鸥邮差"}};
    courier["intro"] = {{"en", "On time."}, {"zh-Hans", "准时。"}};
    courier["sprite"] = spriteJson(20, 20, 20);
    return courier;
}

// Takes numbers beyond the size too, such as 6 of 5, because the refusals below depend on them.
Json setSlot(std::int64_t number, std::int64_t size) {
    return {{"id", "harbour"},
            {"names", {{"en", "Harbour"}}},
            {"theme", {{"en", "Boats"}}},
            {"number", number},
            {"size", size}};
}

// The totals name sea and land only. A route read from this has no entry for air, which the
// round-trip test expects to read as 0.
Json routeSlot(std::string_view terrain, std::int64_t number, std::int64_t sea, std::int64_t land) {
    return {
        {"terrain", std::string(terrain)}, {"number", number}, {"totals", {{"sea", sea}, {"land", land}}}};
}

// A complete scene without an image: 68 rows of 120 characters, alternating two palette
// characters. Tests that expect a refusal rely on everything here being valid, so that their own
// change is the sole cause.
Json sceneJson() {
    Json scene;
    scene["id"] = "old-gate";
    scene["kind"] = "popular";
    scene["names"] = {{"en", "Old gate"}, {"zh-Hans", "老城门"}};
    scene["lines"] = Json::array({Json{{"en", "Cool shade."}, {"zh-Hans", "很凉快。"}}});
    scene["rows"] = Json::array();
    for (int i = 0; i < 68; ++i)
        scene["rows"].push_back(std::string(120, i % 2 == 0 ? 's' : 'd'));
    return scene;
}

// Joins path and description so that one comparison covers both. The kind is checked on the way
// with a non-fatal expectation, so a wrong kind is reported and the caller's comparison still
// runs.
std::string courierFailure(const Json& courier) {
    const DecodingError error = decodingError<CourierSnapshot>(dumpJson(courier));
    EXPECT_EQ(error.kind(), Kind::dataCorrupted) << error.what();
    return error.path() + ": " + error.description();
}

TEST(EncounterAppearance, BothKeysRequired) {
    expectGoldenRoundTrip<EncounterAppearance>(R"({"species":"tabby","stage":"juvenile"})");
    EXPECT_EQ(decodingError<EncounterAppearance>(R"({"species":"tabby"})").path(), "stage");
}

TEST(CourierSnapshot, RoundTripsWithAndWithoutSlots) {
    const CourierSnapshot common = decodeJson<CourierSnapshot>(courierJson("common"), JsonPath{});
    EXPECT_FALSE(common.set || common.route);
    const Json written = common;
    // Absent slots must leave no key behind; a null under "set" or "route" would fail here.
    EXPECT_FALSE(written.contains("set") || written.contains("route"));
    expectGoldenRoundTrip<CourierSnapshot>(dumpJson(courierJson("common")));

    Json rare = courierJson("rare");
    // 100 of 100 is the upper edge that still passes; 101 of 101 is refused in the next test.
    rare["set"] = setSlot(100, 100);
    expectGoldenRoundTrip<CourierSnapshot>(dumpJson(rare));
    Json route = courierJson("route");
    // Number 9 of a land total of 9 is the last valid place, and a sea total of 0 is allowed
    // beside it.
    route["route"] = routeSlot("land", 9, 0, 9);
    const CourierSnapshot routed = expectGoldenRoundTrip<CourierSnapshot>(dumpJson(route));
    EXPECT_EQ(routed.route->totals[TransitTerrain::land], 9);
    EXPECT_EQ(routed.route->totals[TransitTerrain::air], 0);

    // A mismatch between tier and slots is a validity question, not a decoding one.
    Json commonWithSet = courierJson("common");
    commonWithSet["set"] = setSlot(1, 5);
    EXPECT_NO_THROW((void)decodeJson<CourierSnapshot>(commonWithSet, JsonPath{}));
    // An unknown tier name, unlike a mismatch with the slots, does stop decoding and is reported
    // at its own key.
    EXPECT_EQ(decodingError<CourierSnapshot>(dumpJson(courierJson("legendary"))).path(), "tier");
}

TEST(CourierSnapshot, DecodingChecksSpriteAndSlots) {
    // The error names "sprite" as a whole, whether the declared size, the row count or a row's
    // width is wrong.
    const std::string spriteMessage = "sprite: A courier sprite is 20\u00D720";
    // In turn: a row too few, a row too many, rows too narrow, and a wrong declared size over rows
    // that are themselves correct.
    const std::array<Json, 4> badSprites{spriteJson(20, 19, 20), spriteJson(20, 21, 20),
                                         spriteJson(20, 20, 19), spriteJson(21, 20, 20)};
    for (const Json& sprite : badSprites) {
        Json courier = courierJson("common");
        courier["sprite"] = sprite;
        EXPECT_EQ(courierFailure(courier), spriteMessage);
    }
    Json accented = courierJson("common");
    // The combining accent joins the dot before it, so the row still counts as 20 wide. Counting
    // bytes or code points instead would refuse it.
    accented["sprite"]["rows"][3] = std::string(19, '.') + ".\u0301";  // 20 characters, 21 code points
    EXPECT_NO_THROW((void)decodeJson<CourierSnapshot>(accented, JsonPath{}));

    // Zero lies below the range and 6 of 5 above it. In 101 of 101 the number does fit its size,
    // so this one fails on the limit of 100.
    for (const Json& slot : {setSlot(0, 5), setSlot(6, 5), setSlot(101, 101)}) {
        Json courier = courierJson("rare");
        courier["set"] = slot;
        EXPECT_EQ(courierFailure(courier), "set: A set slot is 1...size");
    }
    // Air is refused even though 1 fits both totals. A sea route also fails when its land total is
    // -1 or 101, so both totals are checked, while 6 of 5 at sea fails although land has 50.
    for (const Json& slot :
         {routeSlot("air", 1, 5, 5), routeSlot("sea", 1, 5, -1), routeSlot("sea", 1, 5, 101),
          routeSlot("sea", 6, 5, 50), routeSlot("land", 0, 5, 5)}) {
        Json courier = courierJson("route");
        courier["route"] = slot;
        EXPECT_EQ(courierFailure(courier), "route: A route slot is 1...terrain total");
    }
}

TEST(EncounterSceneSnapshot, SpotRulesOnDecoding) {
    const EncounterSceneSnapshot spot = expectGoldenRoundTrip<EncounterSceneSnapshot>(dumpJson(sceneJson()));
    EXPECT_EQ(spot.kind, EncounterSceneSnapshot::Kind::popular);
    EXPECT_FALSE(spot.image.has_value());

    // Leaves the error kind unchecked, unlike courierFailure; path and description are compared.
    const auto failure = [](const Json& scene) {
        const DecodingError error = decodingError<EncounterSceneSnapshot>(dumpJson(scene));
        return error.path() + ": " + error.description();
    };
    // Broken ids, names and captions are reported at "rows" as well, because the scene is judged
    // as a whole.
    const std::string invalid = "rows: Invalid encounter scene snapshot";
    Json scene = sceneJson();
    scene["id"] = "Old-Gate";
    EXPECT_EQ(failure(scene), invalid);
    scene["id"] = std::string(81, 'a');
    EXPECT_EQ(failure(scene), invalid);
    // 80 characters is the longest id accepted, 81 having just failed.
    scene["id"] = std::string(80, 'a');
    EXPECT_NO_THROW((void)decodeJson<EncounterSceneSnapshot>(scene, JsonPath{}));

    // Starting from a fresh scene before a new rule keeps one broken rule per document; a leftover
    // change could cause the refusal by itself.
    scene = sceneJson();
    scene["names"]["en"] = "<b>gate</b>";
    EXPECT_EQ(failure(scene), invalid);
    scene = sceneJson();
    scene["lines"] = Json::array();
    EXPECT_EQ(failure(scene), invalid);
    scene = sceneJson();
    scene["lines"][0].erase("zh-Hans");
    EXPECT_EQ(failure(scene), invalid);
    scene = sceneJson();
    // 119 characters plus one keep the row at 120, so the palette decides the outcome and not the
    // width.
    scene["rows"][10] = std::string(119, 's') + "o";  // "o" is a palette character
    EXPECT_NO_THROW((void)decodeJson<EncounterSceneSnapshot>(scene, JsonPath{}));
    scene["rows"][10] = std::string(119, 's') + ".";  // no transparent pixels in a scene
    EXPECT_EQ(failure(scene), invalid);
    scene = sceneJson();
    scene["rows"].erase(scene["rows"].begin());
    EXPECT_EQ(failure(scene), invalid);
    scene = sceneJson();
    // A scene read by itself needs its rows. The fallback that fills them in belongs to packs of
    // format 2.
    scene.erase("rows");
    EXPECT_EQ(decodingError<EncounterSceneSnapshot>(dumpJson(scene)).kind(), Kind::keyNotFound);
    scene = sceneJson();
    scene["kind"] = "secret";
    EXPECT_EQ(decodingError<EncounterSceneSnapshot>(dumpJson(scene)).path(), "kind");
}

TEST(EncounterSceneImage, ReferenceRules) {
    const std::string digest(64, 'a');
    // Writes the text by hand in the order sha256, width, height, bytes.
    const auto image = [&](std::string_view sha, int width, int height, int bytes) {
        return std::string(R"({"sha256":")") + std::string(sha) + R"(","width":)" + std::to_string(width) +
               R"(,"height":)" + std::to_string(height) + R"(,"bytes":)" + std::to_string(bytes) + "}";
    };
    // 262144 bytes, or 256 * 1024, is the largest picture accepted; one byte more fails below.
    expectGoldenRoundTrip<EncounterSceneImage>(image(digest, 240, 136, 262144));
    // Each text breaks one rule: upper-case digits, 63 digits, half the dimensions, no bytes, one
    // byte too many. All of them are reported at "sha256".
    for (const std::string& text :
         {image(std::string(64, 'A'), 240, 136, 10), image(std::string(63, 'a'), 240, 136, 10),
          image(digest, 120, 68, 10), image(digest, 240, 136, 0), image(digest, 240, 136, 262145)}) {
        const DecodingError error = decodingError<EncounterSceneImage>(text);
        EXPECT_EQ(error.path(), "sha256") << text;
        EXPECT_EQ(error.description(), "Invalid encounter image reference") << text;
    }
}

TEST(EncounterPhoto, OptionalPartsAndSlot) {
    // Json keeps insertion order, so the keys stand here in the order the record writes them.
    Json photo = {{"cityId", "kyoto"},
                  {"partner", {{"species", "shiba"}, {"stage", "teen"}}},
                  {"localDate", "2025-03-13"},
                  {"own", {{"species", "tabby"}, {"stage", "hatchling"}}}};
    const EncounterPhoto plain = expectGoldenRoundTrip<EncounterPhoto>(dumpJson(photo));
    EXPECT_EQ(plain.slot(), (EncounterPhoto::Slot{EncounterPhoto::Slot::Kind::city, "kyoto", 0}));

    photo["spotIndex"] = 0;
    photo["scene"] = sceneJson();
    const EncounterPhoto atSpot = expectGoldenRoundTrip<EncounterPhoto>(dumpJson(photo));
    // Index 0 counts as a spot of its own. Id and index equal those of the plain city slot, and
    // the kind alone keeps the two apart.
    EXPECT_EQ(atSpot.slot(), (EncounterPhoto::Slot{EncounterPhoto::Slot::Kind::citySpot, "kyoto", 0}));
    EXPECT_NE(atSpot.slot(), plain.slot());

    Json withCourier = photo;
    withCourier["courier"] = courierJson("common");
    // Keys are written in their own order whatever order the file had.
    const EncounterPhoto met = decodeJson<EncounterPhoto>(withCourier, JsonPath{});
    // The photo still has a spotIndex, but a courier takes precedence and its id replaces the
    // city's.
    EXPECT_EQ(met.slot(), (EncounterPhoto::Slot{EncounterPhoto::Slot::Kind::courier, "gull-post", 0}));
    const Json written = met;
    std::vector<std::string> keys;
    for (auto it = written.begin(); it != written.end(); ++it)
        keys.push_back(it.key());
    EXPECT_EQ(keys, (std::vector<std::string>{"cityId", "partner", "localDate", "own", "courier", "spotIndex",
                                              "scene"}));

    // Errors inside a nested record carry the outer key in front, hence "scene.rows".
    photo["scene"]["rows"][0] = "short";
    EXPECT_EQ(decodingError<EncounterPhoto>(dumpJson(photo)).path(), "scene.rows");
}

TEST(DriverPostcard, AnswerStaysAbsentUntilGiven) {
    const DriverPostcard sent =
        expectGoldenRoundTrip<DriverPostcard>(R"({"vehicleId":"ferry-7","texts":{"en":"Ahoy."}})");
    // The four optionals are tested together: if one of them held a value, the expression would be
    // true.
    EXPECT_FALSE(sent.cityId || sent.cityNames || sent.reply || sent.replyTexts);
    const DriverPostcard answered = expectGoldenRoundTrip<DriverPostcard>(
        R"({"vehicleId":"ferry-7","texts":{"en":"Ahoy."},"cityId":"nara","cityNames":{"en":"Nara"},)"
        R"("reply":"recommend","replyTexts":{"en":"Try the deer park."}})");
    EXPECT_EQ(answered.reply, PenPalCategory::recommend);
    // The empty texts do not stop decoding; the unknown reply is what gets reported.
    EXPECT_EQ(decodingError<DriverPostcard>(R"({"vehicleId":"f","texts":{},"reply":"farewell"})").path(),
              "reply");
}

}  // namespace
}  // namespace roam
