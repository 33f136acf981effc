/*
 * Checks which regular stamp files the loader accepts, where it gets its icon names, and how a
 * city finds its region and its note. Most cases start from one valid JSON value, change one
 * thing, and pass it through loadResult, which writes it to a test directory, loads it and turns
 * the outcome into a short word. The last test loads the bundled content, so a change to the
 * shipped files can fail here too.
 */
#include "RoamCore/Records/Letters/RegularStampContent.hpp"

#include <gtest/gtest.h>

#include <array>
#include <filesystem>
#include <functional>
#include <string>

#include "RoamCore/Records/World/CityContent.hpp"
#include "RoamCore/Support/ContentIssue.hpp"
#include "tests/RoamCore/Support/ContentFixture.hpp"
#include "tools/support/SourceDir.hpp"

namespace roam {
namespace {

namespace fs = std::filesystem;

// These two sets stand in for the continents of the city file and the names in the icon sprites,
// so the table cases need neither file.
const std::set<std::string> kContinents{"asia", "europe"};
const std::set<std::string> kIcons{"region-asia", "region-europe"};

// Holds exactly three notes, the minimum, so erasing one is enough to break the rule. The second
// note has no {pet} and the third no {city}: the slots are allowed, not required. The French text
// with markup shows that further languages are not checked.
Json validContent() {
    Json content;
    content["version"] = 1;
    content["regions"]["asia"] = {{"name", {{"zh-Hans", "亚洲常客"}, {"en", "Asia Regular"}}},
                                  {"icon", "region-asia"}};
    content["regions"]["europe"] = {{"name", {{"zh-Hans", "欧洲常客"}, {"en", "Europe Regular"}}},
                                    {"icon", "region-europe"}};
    content["notes"] = Json::array();
    content["notes"].push_back(
        {{"zh-Hans", "{pet}第三次来{city}。"}, {"en", "{pet} is in {city} a third time."}});
    content["notes"].push_back({{"zh-Hans", "又见{city}。"}, {"en", "{city} again."}});
    content["notes"].push_back(
        {{"zh-Hans", "常客{pet}。"}, {"en", "Regular {pet}."}, {"fr", "<b>ignored</b>"}});
    return content;
}

// "ok", or the issue's rule, or the kind of error the load threw.
std::string loadResult(const Json& content, const std::optional<std::set<std::string>>& icons = kIcons,
                       const std::set<std::string>& continents = kContinents) {
    test::ContentDirectory dir;
    dir.write("regular-stamps.json", dumpJson(content));
    try {
        RegularStampContent::load(dir.path(), continents, icons);
        return "ok";
    } catch (const ContentValidationError& error) {
        // All the rule's failures share one issue with one message, so a result of "regularStamps"
        // tells that the content was refused, but not which check refused it. Each case therefore
        // has to break a single thing.
        EXPECT_EQ(error.issues.size(), 1u);
        EXPECT_EQ(error.issues[0].file, "regular-stamps.json");
        EXPECT_EQ(
            error.issues[0].message,
            "Regular stamps require a bilingual region with a known icon for every city continent, and at "
            "least three bilingual notes using only {pet} and {city}");
        return error.issues[0].rule;
    } catch (const DecodingError&) {
        return "decoding";
    } catch (const fs::filesystem_error&) {
        return "file";
    }
}

TEST(RegularStampContent, ChecksRegionsAndNotes) {
    struct Case {
        const char* name;
        std::function<void(Json&)> change;
        std::string expected;
    };
    // Two kinds of failure are kept apart: a value of the wrong shape, such as a number for an
    // icon or no notes key, ends in "decoding", while a well-formed value that breaks a rule ends
    // in "regularStamps". The version has a lower bound only: 0 is refused and 2 loads.
    const std::array cases{
        Case{"valid", [](Json&) {}, "ok"},
        Case{"version 0", [](Json& c) { c["version"] = 0; }, "regularStamps"},
        Case{"a later version", [](Json& c) { c["version"] = 2; }, "ok"},
        Case{"continent without region", [](Json& c) { c["regions"].erase("asia"); }, "regularStamps"},
        Case{"blank English name", [](Json& c) { c["regions"]["asia"]["name"]["en"] = " \n"; },
             "regularStamps"},
        Case{"missing Chinese name", [](Json& c) { c["regions"]["asia"]["name"].erase("zh-Hans"); },
             "regularStamps"},
        Case{"slot in a name", [](Json& c) { c["regions"]["asia"]["name"]["en"] = "{city} Regular"; },
             "regularStamps"},
        Case{"markup in a name", [](Json& c) { c["regions"]["asia"]["name"]["zh-Hans"] = "<i>亚洲</i>"; },
             "regularStamps"},
        Case{"unknown icon", [](Json& c) { c["regions"]["europe"]["icon"] = "region-mars"; },
             "regularStamps"},
        Case{"unused region", [](Json& c) { c["regions"]["antarctica"] = c["regions"]["asia"]; }, "ok"},
        Case{"unused region with a bad icon",
             [](Json& c) {
                 // Copying a valid region first leaves the icon as the only thing wrong. A region
                 // that no continent uses may exist, but it is still checked.
                 c["regions"]["antarctica"] = c["regions"]["asia"];
                 c["regions"]["antarctica"]["icon"] = "region-ice";
             },
             "regularStamps"},
        Case{"two notes", [](Json& c) { c["notes"].erase(2); }, "regularStamps"},
        Case{"note with {home}", [](Json& c) { c["notes"][1]["en"] = "{home} again."; }, "regularStamps"},
        Case{"note with an unclosed brace", [](Json& c) { c["notes"][1]["zh-Hans"] = "又见{city。"; },
             "regularStamps"},
        Case{"note with an empty slot", [](Json& c) { c["notes"][0]["en"] = "{} again."; }, "regularStamps"},
        Case{"note without English", [](Json& c) { c["notes"][0].erase("en"); }, "regularStamps"},
        Case{"notes missing", [](Json& c) { c.erase("notes"); }, "decoding"},
        Case{"icon not text", [](Json& c) { c["regions"]["asia"]["icon"] = 3; }, "decoding"},
    };
    for (const Case& c : cases) {
        // Built anew for each case, so that one case's change does not carry over into the next.
        Json content = validContent();
        c.change(content);
        EXPECT_EQ(loadResult(content), c.expected) << c.name;
    }
    // No continents to cover need no region at all.
    Json noRegions = validContent();
    // The key stays, with an empty object, so this is about coverage and not about a missing key.
    noRegions["regions"] = Json::object();
    EXPECT_EQ(loadResult(noRegions, kIcons, {}), "ok");
}

// The steps share one directory and depend on their order, since each load sees what the writes
// before it left: no sprite file, then one icon of the two, then both, then a malformed sprite.
TEST(RegularStampContent, WithoutIconsTheLoaderReadsTheIconSprites) {
    test::ContentDirectory dir;
    dir.write("regular-stamps.json", dumpJson(validContent()));
    EXPECT_THROW(RegularStampContent::load(dir.path(), kContinents), fs::filesystem_error);
    dir.write("sprites/icons.json", R"({"region-asia": {"size": [1, 1], "rows": ["k"]}})");
    EXPECT_THROW(RegularStampContent::load(dir.path(), kContinents), ContentValidationError);
    dir.write(
        "sprites/icons.json",
        R"({"region-asia": {"size": [1, 1], "rows": ["k"]}, "region-europe": {"size": [1, 1], "rows": ["w"]}})");
    EXPECT_EQ(RegularStampContent::load(dir.path(), kContinents).regions.size(), 2u);
    // This sprite has no size, and region-europe is gone as well. The DecodingError shows that the
    // sprite file is decoded before icon names are compared.
    dir.write("sprites/icons.json", R"({"region-asia": {"rows": ["k"]}})");
    EXPECT_THROW(RegularStampContent::load(dir.path(), kContinents), DecodingError);
    fs::remove(dir.path() / "regular-stamps.json");
    // With kIcons passed in, the malformed sprite file still in the directory plays no part; the
    // error comes from the missing stamp file.
    EXPECT_THROW(RegularStampContent::load(dir.path(), kContinents, kIcons), fs::filesystem_error);
}

// Decodes directly, without the loader's checks. The expected positions are written out because a
// city must keep its note from run to run, which std::hash does not promise; adding a note changes
// the modulus and can move cities to other notes.
TEST(RegularStampContent, RegionsByContinentAndNotesByAFixedHash) {
    const RegularStampContent content = decodeJson<RegularStampContent>(validContent(), JsonPath{});
    City tokyo;
    tokyo.id = "tokyo";
    tokyo.continent = "asia";
    ASSERT_NE(content.region(tokyo), nullptr);
    EXPECT_EQ(content.region(tokyo)->icon, "region-asia");
    tokyo.continent = "oceania";
    EXPECT_EQ(content.region(tokyo), nullptr);

    // FNV-1a 64 of the key modulo the three notes: "kyoto" → 0, "tokyo" → 1.
    EXPECT_EQ(&content.note("kyoto"), &content.notes[0]);
    // Comparing addresses shows that note returns a reference to the stored entry, not a copy, so
    // the content must outlive it.
    EXPECT_EQ(&content.note("tokyo"), &content.notes[1]);
    EXPECT_EQ(content.note("tokyo").at("en"), "{city} again.");
    // Without notes there is nothing to take the modulo by, so the lookup has to answer with an
    // empty text.
    EXPECT_TRUE(RegularStampContent{}.note("tokyo").empty());
}

TEST(RegularStampContent, TheBundledContentLoads) {
    const fs::path bundled = fs::path(TALLYROAM_SOURCE_DIR) / "Resources/Content";
    // No icons are passed, so the bundled sprites are read, and the continents come from the
    // bundled cities. A city on a new continent therefore fails here until that continent has a
    // region.
    const RegularStampContent content =
        RegularStampContent::load(bundled, CityContent::load(bundled).continents());
    EXPECT_GE(content.notes.size(), 3u);
    // Stricter than the loader, which accepts any known icon: here each region must use the icon
    // named after its own continent.
    for (const auto& [continent, region] : content.regions)
        EXPECT_EQ(region.icon, "region-" + continent);
}

}  // namespace
}  // namespace roam
