/*
 * Decodes scene packs in both formats and checks which documents are refused, where missing rows
 * come from, how a spot is picked by index and how a caption is drawn. The builders make a valid
 * pack, a table of cases changes one thing in it, and outcome() turns the result into a short text
 * to compare. Format 1 spots need pixel rows, while format 2 spots need an image and may leave the
 * rows to a fallback scene. The later tests reuse the same builders and work on the decoded pack.
 */
#include "RoamCore/Records/Encounters/EncounterScenePack.hpp"

#include <gtest/gtest.h>

#include <array>
#include <functional>
#include <set>
#include <string>
#include <string_view>

#include "RoamCore/Records/Encounters/EncounterFallbackStage.hpp"

namespace roam {
namespace {

// With 'A' the length stays right and only the letter case is wrong, which separates those two
// rules in the table.
std::string digest(char c = 'a') {
    return std::string(64, c);
}

// The defaults describe a valid picture, so a case passes on only what it wants to break.
Json image(Json sha = digest(), Json width = 240, Json height = 136, Json bytes = 1000) {
    return {{"sha256", sha}, {"width", width}, {"height", height}, {"bytes", bytes}};
}

// Rows and image are switched separately because the formats differ in which one they need. The
// rows are 48 of one palette character and then 20 of another, 68 in all.
Json spot(const std::string& id, bool rows = true, bool withImage = false) {
    Json s{{"id", id},
           {"kind", "landmark"},
           {"names", {{"zh-Hans", "老城门"}, {"en", "Old gate"}}},
           {"lines", Json::array({Json{{"zh-Hans", "很凉快。"}, {"en", "Cool shade."}}})}};
    if (rows) {
        s["rows"] = Json::array();
        for (int y = 0; y < 68; ++y)
            s["rows"].push_back(std::string(120, y < 48 ? 's' : 'f'));
    }
    if (withImage)
        s["image"] = image();
    return s;
}

// Builds whatever its format requires: rows without images for format 1, images without rows for
// format 2. The number of spots is not limited here, so packs with too many can be built. Ids run
// from "spot-0" upwards and are therefore unique.
Json pack(int format, int spots) {
    Json p{{"schemaVersion", format},
           {"cityId", "kyoto"},
           {"size", format == 1 ? Json::array({120, 68}) : Json::array({240, 136})},
           {"spots", Json::array()}};
    for (int i = 0; i < spots; ++i)
        p["spots"].push_back(spot("spot-" + std::to_string(i), format == 1, format == 2));
    return p;
}

// "ok", or the failure as "path: description".
std::string outcome(const Json& document, const std::optional<City>& city = std::nullopt) {
    // Only DecodingError becomes text; another exception type would escape and fail the test.
    try {
        (void)EncounterScenePack::decode(dumpJson(document), city);
    } catch (const DecodingError& error) {
        // Kinds other than dataCorrupted are given as the kind's name and the path, without the
        // description, as in "keyNotFound: " followed by the path.
        if (error.kind() != DecodingError::Kind::dataCorrupted)
            return std::string(kindName(error.kind())) + ": " + error.path();
        return error.path() + ": " + error.description();
    }
    return "ok";
}

// Faults of the pack itself are reported at "spots", even when the schema version, the city or the
// size is at fault. Faults within one spot have a path such as "spots[0].rows".
constexpr std::string_view kPack = "spots: Invalid encounter scene pack";

TEST(EncounterScenePack, ValidationFindingsOfBothFormats) {
    struct Case {
        std::string_view name;
        int format;
        // A std::function, since the cases hold different lambdas and some of them capture spotAt.
        // That capture is by reference, so the cases must not outlive the test body.
        std::function<void(Json&)> change;
        std::string_view expected;
    };
    // The Json& return type matters: with a deduced one the lambda would return a copy, and the
    // changes would never reach the document.
    const auto spotAt = [](Json& p, std::size_t i) -> Json& { return p["spots"][i]; };
    // Limits are tested from both sides where possible: 8 and 9 spots in format 2, ids of 80 and
    // 81 characters, rows of 119 and 121, pictures of 262144 and 262145 bytes.
    const std::array cases{
        Case{"format 1", 1, [](Json&) {}, "ok"},
        Case{"format 2", 2, [](Json&) {}, "ok"},
        Case{"format 1 sized as 2", 1,
             [](Json& p) {
                 // The spots keep their rows and stay valid, so the size that belongs to the other
                 // format is the only fault.
                 p["size"] = Json::array({240, 136});
             },
             kPack},
        Case{"format 2 sized as 1", 2,
             [](Json& p) {
                 p["size"] = Json::array({120, 68});
             },
             kPack},
        Case{"schema 3", 1, [](Json& p) { p["schemaVersion"] = 3; }, kPack},
        Case{"empty city", 1, [](Json& p) { p["cityId"] = ""; }, kPack},
        Case{"no spots", 1, [](Json& p) { p["spots"] = Json::array(); }, kPack},
        Case{"six spots in format 1", 1, [](Json& p) { p = pack(1, 6); }, kPack},
        Case{"eight spots in format 2", 2, [](Json& p) { p = pack(2, 8); }, "ok"},
        Case{"nine spots in format 2", 2, [](Json& p) { p = pack(2, 9); }, kPack},
        Case{"two spots of one id", 1, [&](Json& p) { spotAt(p, 1)["id"] = "spot-0"; }, kPack},
        Case{"format 2 spot without an image", 2, [&](Json& p) { spotAt(p, 0).erase("image"); }, kPack},
        Case{"format 1 spot with an image", 1, [&](Json& p) { spotAt(p, 0)["image"] = image(); }, "ok"},
        Case{"format 1 spot without rows", 1, [&](Json& p) { spotAt(p, 0).erase("rows"); },
             "keyNotFound: spots[0]"},
        Case{"no spots key", 1, [](Json& p) { p.erase("spots"); }, "keyNotFound: "},
        Case{"id of 80 characters", 1, [&](Json& p) { spotAt(p, 0)["id"] = std::string(80, 'a'); }, "ok"},
        Case{"id of 81 characters", 1, [&](Json& p) { spotAt(p, 0)["id"] = std::string(81, 'a'); },
             "spots[0].rows: Invalid encounter scene snapshot"},
        Case{"upper-case id", 1, [&](Json& p) { spotAt(p, 1)["id"] = "A1"; },
             "spots[1].rows: Invalid encounter scene snapshot"},
        Case{"underscore id", 1, [&](Json& p) { spotAt(p, 0)["id"] = "a_b"; },
             "spots[0].rows: Invalid encounter scene snapshot"},
        Case{"accented id", 1, [&](Json& p) { spotAt(p, 0)["id"] = "é"; },
             "spots[0].rows: Invalid encounter scene snapshot"},
        Case{"blank name", 1, [&](Json& p) { spotAt(p, 0)["names"]["en"] = "   "; },
             "spots[0].rows: Invalid encounter scene snapshot"},
        Case{"slot in a caption", 1, [&](Json& p) { spotAt(p, 0)["lines"][0]["en"] = "{city}"; },
             "spots[0].rows: Invalid encounter scene snapshot"},
        Case{"markup in a caption", 1, [&](Json& p) { spotAt(p, 0)["lines"][0]["zh-Hans"] = "a<b"; },
             "spots[0].rows: Invalid encounter scene snapshot"},
        Case{"padded caption", 1, [&](Json& p) { spotAt(p, 0)["lines"][0]["en"] = "  Hello  "; }, "ok"},
        Case{"caption without English", 1, [&](Json& p) { spotAt(p, 0)["lines"][0].erase("en"); },
             "spots[0].rows: Invalid encounter scene snapshot"},
        Case{"six captions", 1,
             [&](Json& p) {
                 // Five copies join the one caption already there, which makes six.
                 for (int i = 0; i < 5; ++i)
                     spotAt(p, 0)["lines"].push_back(spotAt(p, 0)["lines"][0]);
             },
             "spots[0].rows: Invalid encounter scene snapshot"},
        Case{"no captions", 1, [&](Json& p) { spotAt(p, 0)["lines"] = Json::array(); },
             "spots[0].rows: Invalid encounter scene snapshot"},
        Case{"67 rows", 1, [&](Json& p) { spotAt(p, 0)["rows"].erase(0); },
             "spots[0].rows: Invalid encounter scene snapshot"},
        Case{"a row of 119", 1, [&](Json& p) { spotAt(p, 0)["rows"][5] = std::string(119, 's'); },
             "spots[0].rows: Invalid encounter scene snapshot"},
        Case{"a row of 121", 1, [&](Json& p) { spotAt(p, 0)["rows"][5] = std::string(121, 's'); },
             "spots[0].rows: Invalid encounter scene snapshot"},
        Case{"a clear pixel", 1, [&](Json& p) { spotAt(p, 0)["rows"][5] = "." + std::string(119, 's'); },
             "spots[0].rows: Invalid encounter scene snapshot"},
        Case{"an unknown colour", 1, [&](Json& p) { spotAt(p, 0)["rows"][5] = "K" + std::string(119, 's'); },
             "spots[0].rows: Invalid encounter scene snapshot"},
        Case{"an unknown kind", 1, [&](Json& p) { spotAt(p, 0)["kind"] = "museum"; }, "spots[0].kind"},
        Case{"upper-case digest", 2, [&](Json& p) { spotAt(p, 0)["image"] = image(digest('A')); },
             "spots[0].image.sha256: Invalid encounter image reference"},
        Case{"63-digit digest", 2, [&](Json& p) { spotAt(p, 0)["image"] = image(std::string(63, 'a')); },
             "spots[0].image.sha256: Invalid encounter image reference"},
        Case{"empty picture", 2, [&](Json& p) { spotAt(p, 0)["image"] = image(digest(), 240, 136, 0); },
             "spots[0].image.sha256: Invalid encounter image reference"},
        Case{"oversized picture", 2,
             [&](Json& p) { spotAt(p, 0)["image"] = image(digest(), 240, 136, 262145); },
             "spots[0].image.sha256: Invalid encounter image reference"},
        Case{"largest picture", 2,
             [&](Json& p) { spotAt(p, 0)["image"] = image(digest('9'), 240, 136, 262144); }, "ok"},
        Case{"one-byte picture", 2, [&](Json& p) { spotAt(p, 0)["image"] = image(digest(), 240, 136, 1); },
             "ok"},
        Case{"wide picture", 2, [&](Json& p) { spotAt(p, 0)["image"] = image(digest(), 241, 136, 10); },
             "spots[0].image.sha256: Invalid encounter image reference"},
    };
    for (const Case& testCase : cases) {
        // A new pack of three spots for each case, so no change leaks into the next one and
        // spotAt(p, 1) always exists. Cases about the number of spots replace the whole document.
        Json document = pack(testCase.format, 3);
        testCase.change(document);
        const std::string result = outcome(document);
        // rfind from position 0 returns 0 only when the result begins with the expected text. The
        // table may therefore stop early: "spots[0].kind" matches without its description, and
        // "keyNotFound: spots[0]" matches whatever key follows.
        EXPECT_EQ(result.rfind(testCase.expected, 0), 0u) << testCase.name << ": " << result;
    }
}

TEST(EncounterScenePack, FormatTwoSpotsWithoutRowsTakeTheCitysFallbackScene) {
    City kyoto;
    kyoto.id = "kyoto";
    kyoto.continent = "asia";
    kyoto.tags = {"river"};
    Json document = pack(2, 2);
    // The second spot has an image and rows of its own, next to a first spot with an image alone.
    document["spots"][1] = spot("spot-1", true, true);
    const EncounterScenePack decoded = EncounterScenePack::decode(dumpJson(document), kyoto);
    // Only the spot without rows gets the fallback drawn for the city that was passed in; the
    // other keeps its own rows.
    EXPECT_EQ(decoded.spots[0].rows, EncounterFallbackStage::rows(kyoto, false));
    EXPECT_EQ(decoded.spots[1].rows, document["spots"][1]["rows"].get<std::vector<std::string>>());

    // With no City given, the fallback is built from the pack's own cityId, with nothing known
    // about continent or tags.
    const EncounterScenePack cityless = EncounterScenePack::decode(dumpJson(document), std::nullopt);
    EXPECT_EQ(cityless.spots[0].rows,
              EncounterFallbackStage::rows("kyoto", std::nullopt, false, std::nullopt));

    const Json written = decoded;
    EXPECT_TRUE(written["spots"][0].contains("rows")) << "the pack is written whole";
    // The filled-in rows were written out, so the second decoding needs no city to arrive at an
    // equal pack.
    EXPECT_EQ(EncounterScenePack::decode(dumpJson(written), std::nullopt), decoded);
}

TEST(EncounterScenePack, OversizedDataIsRefusedUnread) {
    // One byte more than the maximum.
    const std::string huge(EncounterScenePack::maximumBytes + 1, ' ');
    EXPECT_THROW((void)EncounterScenePack::decode(huge, std::nullopt), DecodingError);
}

TEST(EncounterScenePack, SpotsWrapAroundAndNegativeIndicesTakeTheFirst) {
    // Five spots are accepted in format 1, where the table above refuses six.
    const EncounterScenePack decoded = EncounterScenePack::decode(dumpJson(pack(1, 5)), std::nullopt);
    EXPECT_EQ(decoded.spot(std::nullopt).id, "spot-0");
    EXPECT_EQ(decoded.spot(-1).id, "spot-0");
    EXPECT_EQ(decoded.spot(0).id, "spot-0");
    // The index wraps by the number of spots: 7 % 5 is 2.
    EXPECT_EQ(decoded.spot(7).id, "spot-2");
    // An empty pack has nothing to wrap around, since a remainder by zero is undefined, so it must
    // answer with a default snapshot.
    EXPECT_EQ(EncounterScenePack{}.spot(3), EncounterSceneSnapshot{}) << "a hand-built pack without spots";
}

TEST(EncounterSceneSnapshot, TheCaptionDependsOnSeedCityAndSpotOnly) {
    // Taken from a decoded pack so that the snapshot has the id "spot-0", which goes into the key
    // worked out below.
    EncounterSceneSnapshot snapshot = EncounterScenePack::decode(dumpJson(pack(1, 1)), std::nullopt).spots[0];
    EXPECT_EQ(snapshot.drawLine(7, "kyoto"), snapshot.lines[0]) << "one caption is always the one";
    // The captions are replaced directly in the struct, without another decoding.
    snapshot.lines.clear();
    for (int i = 0; i < 5; ++i)
        snapshot.lines.push_back(
            {{"en", "Line " + std::to_string(i)}, {"zh-Hans", "第" + std::to_string(i)}});
    std::set<std::string> seen;
    for (std::uint32_t seed = 0; seed < 40; ++seed) {
        const LocalizedText line = snapshot.drawLine(seed, "kyoto");
        // A second call with the same seed must agree, so drawing may not advance any hidden
        // state.
        EXPECT_EQ(line, snapshot.drawLine(seed, "kyoto"));
        seen.insert(line.at("en"));
    }
    // Forty seeds over five captions must reach at least three different ones.
    EXPECT_GT(seen.size(), 2u) << "the seed changes the caption";

    // The key folds "kyoto:spot-0" from seed ^ 0x6A09E667 with h = h * 31 + byte.
    std::uint32_t h = 0x6A09E667U;
    // The multiplication wraps at 32 bits on purpose, and the cast keeps a byte above 127 from
    // being sign-extended where char is signed.
    for (const char c : std::string_view("kyoto:spot-0"))
        h = h * 31U + static_cast<std::uint8_t>(c);
    // The 32-bit key fills the upper half before mixing. This arithmetic wraps at 64 bits, so the
    // types must stay unsigned to match drawLine.
    std::uint64_t z = (static_cast<std::uint64_t>(h) << 32) + 0x9E3779B97F4A7C15ULL;
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ULL;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBULL;
    z ^= z >> 31;
    // Computing the index independently pins the exact choice: a change to the key or the mixing
    // would give existing scenes other captions.
    EXPECT_EQ(snapshot.drawLine(0, "kyoto"), snapshot.lines[z % 5]);
    // Without captions the answer is an empty text, not a remainder by zero.
    EXPECT_EQ(EncounterSceneSnapshot{}.drawLine(1, "kyoto"), LocalizedText{});
}

}  // namespace
}  // namespace roam
