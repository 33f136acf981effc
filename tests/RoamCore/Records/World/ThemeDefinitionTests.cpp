/*
 * Checks how a theme is decoded from JSON and how a folder of themes becomes a catalog. The tests
 * start from one valid theme built in memory, break it in a chosen way, and compare the resulting
 * message or finding. Rules about a single theme surface as DecodingError, while rules that span
 * the folder, such as day and night being present or list lengths agreeing, surface as
 * ContentValidationError with its issues. Catalog tests write their themes to a temporary content
 * folder before calling load(), and the last one loads the themes kept in the source tree.
 */
#include "RoamCore/Records/World/ThemeDefinition.hpp"

#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <string>

#include "RoamCore/Support/ContentIssue.hpp"
#include "tests/RoamCore/Support/ContentFixture.hpp"
#include "tools/support/SourceDir.hpp"

namespace roam {
namespace {

// A theme file that breaks no rule; every token gets its own colour so a mix-up shows.
Json themeJson(const std::string& id, const std::string& scheme) {
    Json colors = Json::object();
    ThemeColor next = 0x010203;
    for (ThemeToken token : allThemeTokens()) {
        // Room for "#", six digits and the terminator, so the colour must stay within 24 bits or
        // snprintf cuts it short.
        char text[8];
        std::snprintf(text, sizeof text, "#%06X", static_cast<unsigned>(next));
        colors[std::string(rawValue(token))] = text;
        // Raises green and blue by one each: 0x010203, 0x010304, 0x010405 and so on. With 69
        // tokens the last is 0x014647, so neither byte overflows and no two tokens match.
        next += 0x000101;
    }
    // These three lists sit beside the tokens under "colors" but are not tokens themselves. Their
    // lengths matter to the catalog, which compares them between themes, so a test that wants a
    // mismatch changes one theme only.
    colors["series"] = Json::array({"#FF0000", "#00FF00", "#0000FF"});
    colors["heat"] = Json::array({"#000000", "#111111", "#222222", "#333333", "#444444"});
    colors["photoPalette"] = Json::array({"#ABCDEF", "#FEDCBA"});
    Json theme;
    theme["id"] = id;
    theme["names"] = {{"zh-Hans", "白天"}, {"en", "Day"}};
    theme["scheme"] = scheme;
    theme["colors"] = colors;
    return theme;
}

ThemeDefinition decode(const Json& json) {
    return decodeJson<ThemeDefinition>(json, JsonPath{});
}

// The description of the decoding error the JSON raises, or "" when it decodes.
std::string decodingFailure(const Json& json,
                            DecodingError::Kind expectedKind = DecodingError::Kind::dataCorrupted) {
    try {
        decode(json);
    } catch (const DecodingError& error) {
        // A wrong kind is recorded here without ending the helper, so the caller still gets the
        // text to compare. Exceptions of other types pass through and fail the test.
        EXPECT_EQ(error.kind(), expectedKind) << error.what();
        return error.description();
    }
    return "";
}

void writeTheme(const test::ContentDirectory& folder, const std::string& fileName, const Json& theme) {
    folder.write(fileName, dumpJson(theme, {.indent = 2}));
}

std::vector<ContentIssue> catalogIssues(const std::filesystem::path& folder) {
    try {
        ThemeCatalog::load(folder);
    } catch (const ContentValidationError& error) {
        // Only findings about the folder are caught. A theme that cannot be decoded throws
        // DecodingError, which leaves this helper and fails the calling test.
        return error.issues;
    }
    ADD_FAILURE() << "the catalog loaded";
    return {};
}

// The one finding shared by several causes: a missing day or night, a wrong scheme for either, or
// lists of unequal length.
const ContentIssue themesIssue{"themes", "themes",
                               "Night/day themes and matching tokens and array lengths are required"};

TEST(ThemeToken, SixtyNineTokensInFileKeyOrderWithRoundTrip) {
    const auto& tokens = allThemeTokens();
    ASSERT_EQ(tokens.size(), 69u);
    EXPECT_EQ(rawValue(tokens.front()), "actionFill");
    EXPECT_EQ(rawValue(ThemeToken::paper), "paper");
    EXPECT_EQ(rawValue(ThemeToken::sceneGroundDetail), "sceneGroundDetail");
    EXPECT_EQ(rawValue(ThemeToken::notchControlOff), "notchControlOff");
    EXPECT_EQ(rawValue(tokens.back()), "seriesOther");
    // Catches a token listed twice, which the round trip alone would let through because each copy
    // still maps back to itself.
    std::set<std::string_view> distinct;
    for (ThemeToken token : tokens) {
        EXPECT_EQ(themeTokenFromRaw(rawValue(token)), token) << rawValue(token);
        distinct.insert(rawValue(token));
    }
    EXPECT_EQ(distinct.size(), 69u);
    // "series" is a valid key under "colors" but holds a list, so it has no token. The lookup is
    // also case-sensitive.
    EXPECT_EQ(themeTokenFromRaw("series"), std::nullopt);
    EXPECT_EQ(themeTokenFromRaw("ActionFill"), std::nullopt);
    EXPECT_EQ(themeTokenFromRaw(""), std::nullopt);
}

TEST(ThemeDefinition, DecodesEveryColourAndKeepsExtraNames) {
    Json json = themeJson("sunset", "dark");
    json["names"]["fr"] = "Crépuscule";
    // An unknown key at the top level is ignored, whereas an unknown key inside "colors" is
    // refused, as the "extra accent" case below shows.
    json["comment"] = "ignored";
    // Lower-case and upper-case hex digits must decode to the same number.
    json["colors"]["mapSea"] = "#ff8800";
    json["colors"]["mapLand"] = "#FF8800";

    const ThemeDefinition theme = decode(json);
    EXPECT_EQ(theme.id, "sunset");
    EXPECT_EQ(theme.scheme, ThemeScheme::dark);
    EXPECT_EQ(theme.names.at("fr"), "Crépuscule");
    EXPECT_EQ(theme.names.size(), 3u);
    EXPECT_EQ(theme.colors.size(), 69u);
    EXPECT_EQ(theme.color(ThemeToken::mapSea), 0xFF8800u);
    EXPECT_EQ(theme.color(ThemeToken::mapLand), 0xFF8800u);
    // The first two tokens in order take the first two generated colours, which ties each value to
    // its own key.
    EXPECT_EQ(theme.color(ThemeToken::actionFill), 0x010203u);
    EXPECT_EQ(theme.color(ThemeToken::actionText), 0x010304u);
    EXPECT_EQ(theme.series, (std::vector<ThemeColor>{0xFF0000, 0x00FF00, 0x0000FF}));
    EXPECT_EQ(theme.heat.size(), 5u);
    EXPECT_EQ(theme.heat[4], 0x444444u);
    EXPECT_EQ(theme.photoPalette, (std::vector<ThemeColor>{0xABCDEF, 0xFEDCBA}));

    const std::set<std::string> names = theme.tokenNames();
    // The 69 single-colour tokens plus series, heat and photoPalette.
    EXPECT_EQ(names.size(), 72u);
    EXPECT_TRUE(names.count("photoPalette"));
    EXPECT_TRUE(names.count("seriesOther"));
}

TEST(ThemeDefinition, RuleViolationsFailWithTheirMessages) {
    const std::string idRule = "Themes require a unique ID and zh-Hans/en names";
    const std::string tokenRule = "Theme color tokens must exactly match the schema";
    struct Case {
        const char* what;
        // A plain function pointer is enough because the edits capture nothing.
        void (*edit)(Json&);
        std::string message;
    };
    // A missing key and a surplus key give the same schema message, and that covers the list keys
    // too. A value of the wrong shape names its key instead, and a malformed colour is quoted back
    // as written.
    const std::array cases{
        Case{"capital id", [](Json& j) { j["id"] = "Sunset"; }, idRule},
        Case{"digit first", [](Json& j) { j["id"] = "9am"; }, idRule},
        Case{"hyphen first", [](Json& j) { j["id"] = "-x"; }, idRule},
        Case{"empty id", [](Json& j) { j["id"] = ""; }, idRule},
        Case{"reserved dark", [](Json& j) { j["id"] = "dark"; }, idRule},
        Case{"reserved light", [](Json& j) { j["id"] = "light"; }, idRule},
        Case{"reserved system", [](Json& j) { j["id"] = "system"; }, idRule},
        Case{"blank en", [](Json& j) { j["names"]["en"] = "  "; }, idRule},
        Case{"line-break zh", [](Json& j) { j["names"]["zh-Hans"] = "\n\t"; }, idRule},
        Case{"missing zh", [](Json& j) { j["names"].erase("zh-Hans"); }, idRule},
        Case{"no seriesOther", [](Json& j) { j["colors"].erase("seriesOther"); }, tokenRule},
        Case{"extra accent", [](Json& j) { j["colors"]["accent"] = "#000000"; }, tokenRule},
        Case{"no heat", [](Json& j) { j["colors"].erase("heat"); }, tokenRule},
        Case{"token as list", [](Json& j) { j["colors"]["mapSea"] = Json::array({"#000000"}); },
             "Expected a single color: mapSea"},
        Case{"short colour", [](Json& j) { j["colors"]["text"] = "#FFF"; }, "Invalid color: #FFF"},
        Case{"no hash", [](Json& j) { j["colors"]["text"] = "FF8800"; }, "Invalid color: FF8800"},
        Case{"not hex", [](Json& j) { j["colors"]["text"] = "#GG0000"; }, "Invalid color: #GG0000"},
        Case{"seven digits", [](Json& j) { j["colors"]["text"] = "#FF88001"; }, "Invalid color: #FF88001"},
        Case{"empty series", [](Json& j) { j["colors"]["series"] = Json::array(); },
             "Expected a nonempty color array: series"},
        Case{"series as text", [](Json& j) { j["colors"]["series"] = "#000000"; },
             "Expected a nonempty color array: series"},
        Case{"empty palette", [](Json& j) { j["colors"]["photoPalette"] = Json::array(); },
             "Expected a nonempty color array: photoPalette"},
        Case{"bad heat colour", [](Json& j) { j["colors"]["heat"][2] = "red"; }, "Invalid color: red"},
        Case{"four heat levels", [](Json& j) { j["colors"]["heat"].erase(0); }, "Heat requires five levels"},
        Case{"six heat levels", [](Json& j) { j["colors"]["heat"].push_back("#555555"); },
             "Heat requires five levels"},
    };
    for (const Case& c : cases) {
        // Every case edits a fresh valid theme, so no earlier edit can cause the message being
        // checked.
        Json json = themeJson("sunset", "light");
        c.edit(json);
        EXPECT_EQ(decodingFailure(json), c.message) << c.what;
    }
}

TEST(ThemeDefinition, FirstBrokenRuleWins) {
    // The id is checked before the colours, the tokens in token order before the lists.
    Json json = themeJson("Bad", "light");
    // Alone this would give the schema message, so getting the ID message proves the order.
    json["colors"]["accent"] = "#000000";
    EXPECT_EQ(decodingFailure(json), "Themes require a unique ID and zh-Hans/en names");

    json = themeJson("dusk", "light");
    // seriesOther is the last token and actionText the second, so "#12" is reported even though
    // "nope" is just as invalid. The empty series would be refused too, but is not reached.
    json["colors"]["seriesOther"] = "nope";
    json["colors"]["actionText"] = "#12";
    json["colors"]["series"] = Json::array();
    EXPECT_EQ(decodingFailure(json), "Invalid color: #12");
}

TEST(ThemeDefinition, WrongJsonShapesFailAsDecodingErrors) {
    using Kind = DecodingError::Kind;
    Json json = themeJson("dusk", "light");
    // Losing the whole "colors" object is keyNotFound, unlike losing one key inside it, which
    // breaks the schema rule and is dataCorrupted.
    json.erase("colors");
    decodingFailure(json, Kind::keyNotFound);

    // "blue" has the right JSON type but names no scheme, so the kind is dataCorrupted rather than
    // typeMismatch.
    json = themeJson("dusk", "blue");
    decodingFailure(json, Kind::dataCorrupted);

    json = themeJson("dusk", "light");
    json["colors"]["text"] = 5;
    decodingFailure(json, Kind::typeMismatch);

    json = themeJson("dusk", "light");
    // One number among valid strings is enough to refuse the list.
    json["colors"]["series"] = Json::array({"#000000", 3});
    decodingFailure(json, Kind::typeMismatch);

    json = themeJson("dusk", "light");
    json["names"]["en"] = 1;
    decodingFailure(json, Kind::typeMismatch);
}

TEST(ThemeCatalog, LoadsTheFolderInFileNameOrderAndFindsStandardThemes) {
    test::ContentDirectory folder;
    // Written out of name order, so the sorted result below must come from load() and not from the
    // order of creation.
    writeTheme(folder, "night.json", themeJson("night", "dark"));
    writeTheme(folder, "day.json", themeJson("day", "light"));
    writeTheme(folder, "autumn.json", themeJson("autumn", "light"));
    writeTheme(folder, "Day.JSON",
               themeJson("Broken", "light"));  // not read: the extension is case-sensitive
    folder.write("notes.txt", "not a theme");

    const ThemeCatalog catalog = ThemeCatalog::load(folder.path());
    ASSERT_EQ(catalog.all.size(), 3u);
    EXPECT_EQ(catalog.all[0].id, "autumn");
    EXPECT_EQ(catalog.all[1].id, "day");
    EXPECT_EQ(catalog.all[2].id, "night");
    // "autumn" is light as well and sorts before "day", so the standard theme is not simply the
    // first one with the scheme.
    EXPECT_EQ(catalog.standard(ThemeScheme::light).id, "day");
    EXPECT_EQ(catalog.standard(ThemeScheme::dark).id, "night");
    ASSERT_TRUE(catalog.find("autumn"));
    EXPECT_EQ(*catalog.find("autumn"), catalog.all[0]);
    // The lookup by ID is case-sensitive, and a reserved name such as "system" finds nothing.
    EXPECT_EQ(catalog.find("Autumn"), std::nullopt);
    EXPECT_EQ(catalog.find("system"), std::nullopt);
}

TEST(ThemeCatalog, RequiresDayAndNightWithMatchingShapes) {
    struct Case {
        const char* what;
        void (*fill)(const test::ContentDirectory&);
    };
    // Each theme written here is valid by itself, so it gets through decoding and only the
    // comparison across the folder can refuse it.
    const std::array cases{
        Case{"empty folder", [](const test::ContentDirectory&) {}},
        Case{"no night",
             [](const test::ContentDirectory& f) { writeTheme(f, "day.json", themeJson("day", "light")); }},
        Case{
            "no day",
            [](const test::ContentDirectory& f) { writeTheme(f, "night.json", themeJson("night", "dark")); }},
        Case{"light night",
             [](const test::ContentDirectory& f) {
                 writeTheme(f, "day.json", themeJson("day", "light"));
                 // The name is right but the scheme is not: "night" has to be dark, just as "day"
                 // has to be light in the next case.
                 writeTheme(f, "night.json", themeJson("night", "light"));
             }},
        Case{"dark day",
             [](const test::ContentDirectory& f) {
                 writeTheme(f, "day.json", themeJson("day", "dark"));
                 writeTheme(f, "night.json", themeJson("night", "dark"));
             }},
        Case{"third theme with one more series colour",
             [](const test::ContentDirectory& f) {
                 writeTheme(f, "day.json", themeJson("day", "light"));
                 writeTheme(f, "night.json", themeJson("night", "dark"));
                 Json longer = themeJson("autumn", "light");
                 // Four series colours against three in day and night. The rule therefore covers
                 // additional themes, not just the two required ones.
                 longer["colors"]["series"].push_back("#123456");
                 writeTheme(f, "autumn.json", longer);
             }},
        Case{"day with a shorter palette",
             [](const test::ContentDirectory& f) {
                 Json day = themeJson("day", "light");
                 // Leaves one palette colour, which still meets the nonempty rule, against two in
                 // night.
                 day["colors"]["photoPalette"].erase(0);
                 writeTheme(f, "day.json", day);
                 writeTheme(f, "night.json", themeJson("night", "dark"));
             }},
    };
    for (const Case& c : cases) {
        test::ContentDirectory folder;
        // Makes sure the folder exists even when the case writes nothing, since a missing folder
        // raises filesystem_error instead of this finding.
        folder.makeFolder(".");
        c.fill(folder);
        EXPECT_EQ(catalogIssues(folder.path()), std::vector<ContentIssue>{themesIssue}) << c.what;
    }
}

TEST(ThemeCatalog, FileNameMustEqualTheThemeId) {
    test::ContentDirectory folder;
    writeTheme(folder, "day.json", themeJson("day", "light"));
    writeTheme(folder, "night.json", themeJson("night", "dark"));
    // A valid theme under the wrong name. Day and night are present as well, so the mismatch is
    // the only finding, and its path is the bare file name.
    writeTheme(folder, "sunset.json", themeJson("dusk", "dark"));
    const std::vector<ContentIssue> expected{{"sunset.json", "themeID", "Filename must equal theme ID"}};
    EXPECT_EQ(catalogIssues(folder.path()), expected);
}

TEST(ThemeCatalog, OneBadFileFailsTheWholeCatalog) {
    test::ContentDirectory folder;
    writeTheme(folder, "day.json", themeJson("day", "light"));
    writeTheme(folder, "night.json", themeJson("night", "dark"));
    Json broken = themeJson("autumn", "light");
    broken["colors"]["heat"].erase(0);
    writeTheme(folder, "autumn.json", broken);
    try {
        ThemeCatalog::load(folder.path());
        ADD_FAILURE() << "the catalog loaded";
    } catch (const DecodingError& error) {
        // The error of the single file leaves load() unchanged, rather than being gathered into a
        // list of issues or skipping that theme.
        EXPECT_EQ(error.description(), "Heat requires five levels");
    }

    // Replaces the same file with text that is not JSON. Syntax errors must also arrive as
    // DecodingError, not as an exception of the parser.
    folder.write("autumn.json", "{ not json");
    EXPECT_THROW(ThemeCatalog::load(folder.path()), DecodingError);
}

TEST(ThemeCatalog, MissingFolderThrowsTheListingError) {
    test::ContentDirectory folder;
    // An absent folder is not treated as an empty one, which would give the finding about day and
    // night instead.
    EXPECT_THROW(ThemeCatalog::load(folder.path() / "themes"), std::filesystem::filesystem_error);
}

TEST(ThemeCatalog, TheBundledThemesLoad) {
    // Reads the real content through the source path, so a broken bundled theme fails here.
    const ThemeCatalog catalog =
        ThemeCatalog::load(std::filesystem::path(TALLYROAM_SOURCE_DIR) / "Resources/Content/themes");
    EXPECT_EQ(catalog.standard(ThemeScheme::light).scheme, ThemeScheme::light);
    EXPECT_EQ(catalog.standard(ThemeScheme::dark).scheme, ThemeScheme::dark);
    for (const ThemeDefinition& theme : catalog.all) {
        EXPECT_EQ(theme.colors.size(), themeTokenCount) << theme.id;
        EXPECT_EQ(theme.heat.size(), 5u) << theme.id;
        // Checks that no colour has bits above the 24 used for red, green and blue.
        for (const auto& [token, color] : theme.colors)
            EXPECT_LE(color, 0xFFFFFFu) << theme.id << " " << rawValue(token);
    }
}

}  // namespace
}  // namespace roam
