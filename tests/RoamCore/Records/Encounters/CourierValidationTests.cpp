/*
 * Checks the two barriers between courier data from outside and a save, and the smaller rule for a
 * pet's appearance. Decoding comes first and refuses sprites and slots with wrong dimensions or
 * numbers; isValid then judges ids, texts, palette characters and the match between tier and slot.
 * The courier tests start from one valid courier and spoil a single aspect per case, so a refusal
 * points to that aspect. The appearance tests cover the accepted species and form texts and the
 * form chosen for a growth stage.
 */
#include <gtest/gtest.h>

#include <array>
#include <functional>
#include <set>
#include <string>
#include <string_view>

#include "RoamCore/Records/Encounters/CourierSnapshot.hpp"
#include "RoamCore/Records/Encounters/EncounterAppearance.hpp"
#include "tests/RoamCore/JsonFixture.hpp"

namespace roam {
namespace {

using Tier = CourierSnapshot::Tier;

// The colour characters a sprite may use in these tests. The clear pixel "." is not listed,
// because it is accepted with any palette.
const std::set<std::string> kPalette{"k", "w", "r"};

// The baseline for the courier tests: a common courier with no set and no route, which is what its
// tier asks for.
CourierSnapshot validCourier() {
    CourierSnapshot courier;
    courier.id = "gull-post";
    courier.tier = Tier::common;
    courier.names = {{"en", "Gull post"}, {"zh-Hans", "海鸥邮差"}};
    courier.intro = {{"en", "Always on time."}, {"zh-Hans", "从不迟到。"}};
    courier.sprite.size = {20, 20};
    courier.sprite.rows.assign(20, std::string(20, '.'));
    // Five groups of four make the 20 pixels of the row, and every palette character is used once
    // or more.
    courier.sprite.rows[3] = "....kkkkwwwwrrrr....";
    return courier;
}

CourierSnapshot::SetSlot harbourSet() {
    // The last two values are the number and the size of the set: piece 2 of 5.
    return {"harbour", {{"en", "Harbour"}, {"zh-Hans", "港口"}}, {{"en", "Boats"}, {"zh-Hans", "船"}}, 2, 5};
}

// Every way a courier from the hub can be unfit to keep; each must be dropped, never shown.
TEST(CourierSnapshot, HostileCouriersAreNotValid) {
    struct Case {
        std::string_view name;
        // Changes a valid courier in place so that it must be refused.
        std::function<void(CourierSnapshot&)> spoil;
    };
    const std::array cases{
        Case{"empty id", [](CourierSnapshot& c) { c.id.clear(); }},
        Case{"id with a slash", [](CourierSnapshot& c) { c.id = "../etc"; }},
        Case{"id with a space", [](CourierSnapshot& c) { c.id = "gull post"; }},
        Case{"id of 129 bytes", [](CourierSnapshot& c) { c.id = std::string(129, 'a'); }},
        Case{"missing English name",
             [](CourierSnapshot& c) {
                 // Replaces the whole map, so the English entry is missing rather than blank.
                 c.names = {{"zh-Hans", "海鸥"}};
             }},
        Case{"blank Chinese name", [](CourierSnapshot& c) { c.names["zh-Hans"] = " \n\t"; }},
        Case{"blank introduction", [](CourierSnapshot& c) { c.intro["en"] = "  "; }},
        Case{"oversized name", [](CourierSnapshot& c) { c.names["en"] = std::string(41, 'a'); }},
        Case{"oversized introduction",
             [](CourierSnapshot& c) { c.intro["zh-Hans"] = std::string(241 * 3, 'x'); }},
        Case{"control character", [](CourierSnapshot& c) { c.names["en"] = "Gull\x07post"; }},
        Case{"line break in a name", [](CourierSnapshot& c) { c.names["en"] = "Gull\npost"; }},
        Case{"right-to-left override", [](CourierSnapshot& c) { c.names["en"] = "Gull \u202Etsop"; }},
        Case{"bidirectional isolate", [](CourierSnapshot& c) { c.intro["en"] = "On \u2066time\u2069."; }},
        Case{"invalid UTF-8", [](CourierSnapshot& c) { c.intro["en"] = "On \xC3 time"; }},
        Case{"unknown palette character", [](CourierSnapshot& c) { c.sprite.rows[0][5] = 'z'; }},
        Case{"a second-language pixel",
             [](CourierSnapshot& c) { c.sprite.rows[1] = "..................海."; }},
        Case{"common tier with a set", [](CourierSnapshot& c) { c.set = harbourSet(); }},
        Case{"rare tier without a set", [](CourierSnapshot& c) { c.tier = Tier::rare; }},
        Case{"route tier with a set",
             [](CourierSnapshot& c) {
                 c.tier = Tier::route;
                 c.set = harbourSet();
             }},
        Case{"set with a bad id",
             [](CourierSnapshot& c) {
                 c.tier = Tier::epic;
                 c.set = harbourSet();
                 // The tier and the set fit together here, so the space in the id is what remains
                 // to refuse.
                 c.set->id = "harbour set";
             }},
        Case{"set with a blank theme",
             [](CourierSnapshot& c) {
                 c.tier = Tier::rare;
                 c.set = harbourSet();
                 c.set->theme["en"] = " ";
             }},
        Case{"route slot past the terrain's total",
             [](CourierSnapshot& c) {
                 c.tier = Tier::route;
                 // The totals are 3 for sea and 9 for land. Number 4 would fit the land total, but
                 // the slot is on sea, where 3 is the highest.
                 c.route = CourierSnapshot::RouteSlot{TransitTerrain::sea, 4, {3, 9}};
             }},
        Case{"route slot in the air",
             [](CourierSnapshot& c) {
                 c.tier = Tier::route;
                 // Number 1 is within both totals, so the terrain itself is the reason: a route
                 // slot is on sea or on land.
                 c.route = CourierSnapshot::RouteSlot{TransitTerrain::air, 1, {3, 9}};
             }},
    };
    // Without this check the cases below could pass for the wrong reason, because an invalid
    // baseline would be refused whatever was spoiled.
    ASSERT_TRUE(validCourier().isValid(kPalette));
    for (const Case& testCase : cases) {
        // A fresh courier for each case keeps one spoiled field from hiding the effect of the
        // next.
        CourierSnapshot courier = validCourier();
        testCase.spoil(courier);
        EXPECT_FALSE(courier.isValid(kPalette)) << testCase.name;
    }
}

TEST(CourierSnapshot, ValidityIgnoresThirdLanguagesAndAcceptsClearPixelsWithoutAPalette) {
    CourierSnapshot courier = validCourier();
    // A blank text is refused in English and Chinese, but Japanese is not among the languages
    // checked.
    courier.names["ja"] = " ";
    // Exactly 40 characters pass; the 41 in the cases above do not.
    courier.names["en"] = std::string(40, 'a');
    EXPECT_TRUE(courier.isValid(kPalette));

    CourierSnapshot clear = validCourier();
    clear.sprite.rows.assign(20, std::string(20, '.'));
    // With an empty palette only a fully clear sprite is valid, so the coloured row of the normal
    // courier fails just below.
    EXPECT_TRUE(clear.isValid({}));
    EXPECT_FALSE(validCourier().isValid({})) << "an empty palette admits only \".\"";

    CourierSnapshot rare = validCourier();
    rare.tier = Tier::rare;
    rare.set = harbourSet();
    EXPECT_TRUE(rare.isValid(kPalette));
    CourierSnapshot route = validCourier();
    route.tier = Tier::route;
    // Number 9 equals the land total and is the last one allowed; judged by the sea total of 3 it
    // would be refused.
    route.route = CourierSnapshot::RouteSlot{TransitTerrain::land, 9, {3, 9}};
    EXPECT_TRUE(route.isValid(kPalette));
}

// The decoding checks: a hostile sprite size or slot never reaches a save.
TEST(CourierSnapshot, DecodingRefusesWrongSpriteSizesAndSlots) {
    struct Case {
        std::string_view name;
        std::function<void(Json&)> spoil;
        // The expected error as path, colon and description.
        std::string_view failure;  // empty: decodes
    };
    const auto row = [](Json& c, std::size_t i, std::string text) {
        c["sprite"]["rows"][i] = std::move(text);
    };
    // Row length is counted in visible characters, not in bytes or code points: 19 dots and a "k"
    // with a combining accent are 21 code points but still 20 pixels, so that row decodes.
    const std::array cases{
        Case{"19-character row", [&](Json& c) { row(c, 4, std::string(19, '.')); },
             "sprite: A courier sprite is 20×20"},
        Case{"21-character row", [&](Json& c) { row(c, 4, std::string(21, '.')); },
             "sprite: A courier sprite is 20×20"},
        Case{"21 rows", [](Json& c) { c["sprite"]["rows"].push_back(std::string(20, '.')); },
             "sprite: A courier sprite is 20×20"},
        Case{"size 20 by 21",
             [](Json& c) {
                 c["sprite"]["size"] = Json::array({20, 21});
             },
             "sprite: A courier sprite is 20×20"},
        Case{"a combining mark on the twentieth pixel",
             [&](Json& c) { row(c, 0, std::string(19, '.') + "k\u0301"); }, ""},
        Case{"set number 0",
             [](Json& c) {
                 // Empty names and themes do not stop decoding, as the set of 100 shows, so the
                 // number 0 is what fails here.
                 c["set"] = {{"id", "h"},
                             {"names", Json::object()},
                             {"theme", Json::object()},
                             {"number", 0},
                             {"size", 5}};
             },
             "set: A set slot is 1...size"},
        Case{"set of 101",
             [](Json& c) {
                 // The number 1 is in range; the size is over the limit of 100.
                 c["set"] = {{"id", "h"},
                             {"names", Json::object()},
                             {"theme", Json::object()},
                             {"number", 1},
                             {"size", 101}};
             },
             "set: A set slot is 1...size"},
        Case{"set of 100 at 100",
             [](Json& c) {
                 // Number and size both sit on their upper limit and are accepted.
                 c["set"] = {{"id", "h"},
                             {"names", Json::object()},
                             {"theme", Json::object()},
                             {"number", 100},
                             {"size", 100}};
             },
             ""},
        Case{"land total of 101 on a sea slot",
             [](Json& c) {
                 // Both totals are checked, not only the one for the slot's own terrain: number 1
                 // of 3 on sea is fine, yet the land total of 101 refuses the route.
                 c["route"] = {{"terrain", "sea"}, {"number", 1}, {"totals", {{"sea", 3}, {"land", 101}}}};
             },
             "route: A route slot is 1...terrain total"},
        Case{"route on air",
             [](Json& c) {
                 c["route"] = {{"terrain", "air"}, {"number", 1}, {"totals", {{"sea", 3}, {"land", 3}}}};
             },
             "route: A route slot is 1...terrain total"},
    };
    for (const Case& testCase : cases) {
        // Starts from the encoded form of the valid courier, so a case needs to state only what it
        // changes.
        Json courier = validCourier();
        testCase.spoil(courier);
        if (testCase.failure.empty()) {
            EXPECT_NO_THROW((void)decodeJson<CourierSnapshot>(courier, JsonPath{})) << testCase.name;
            continue;
        }
        // The accepted cases decode from the Json value, the refused ones from its text.
        const DecodingError error = test::decodingError<CourierSnapshot>(dumpJson(courier));
        EXPECT_EQ(error.kind(), DecodingError::Kind::dataCorrupted) << testCase.name;
        EXPECT_EQ(error.path() + ": " + error.description(), testCase.failure) << testCase.name;
    }
}

TEST(EncounterAppearance, OnlyTheSpeciesFormAndTheThreeFormsAreAccepted) {
    struct Case {
        EncounterAppearance appearance;
        bool accepted;
    };
    // A species is 1 to 128 bytes long; the accepted ones use ASCII letters, digits, "_", "." and
    // "-". The form must match exactly, so "Teen" fails, and so does "legend", which is a growth
    // stage but not a form.
    const std::array cases{
        Case{{"tabby", "teen"}, true},
        Case{{"Shiba_2.v-1", "hatchling"}, true},
        Case{{std::string(128, 'a'), "juvenile"}, true},
        Case{{std::string(129, 'a'), "juvenile"}, false},
        Case{{"", "teen"}, false},
        Case{{"tab by", "teen"}, false},
        Case{{"tabby\n", "teen"}, false},
        Case{{"猫", "teen"}, false},
        Case{{"tabby", "legend"}, false},
        Case{{"tabby", "Teen"}, false},
    };
    for (const Case& testCase : cases)
        EXPECT_EQ(testCase.appearance.isAcceptable(), testCase.accepted) << testCase.appearance.species;
}

TEST(EncounterAppearance, TheFormFollowsTheGrowthStage) {
    EXPECT_EQ(EncounterAppearance::formName(Stage::egg), "hatchling");
    EXPECT_EQ(EncounterAppearance::formName(Stage::hatchling), "hatchling");
    EXPECT_EQ(EncounterAppearance::formName(Stage::juvenile), "juvenile");
    // There are fewer forms than stages: everything from teen onwards shares the last form.
    for (Stage stage : {Stage::teen, Stage::traveler, Stage::veteran, Stage::legend})
        EXPECT_EQ(EncounterAppearance::formName(stage), "teen");
}

}  // namespace
}  // namespace roam
