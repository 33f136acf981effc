/*
 * Checks the optional content files for letters sent in transit: reading a file, filling the slots
 * in its texts, and validating the companion and stamp files. An absent file gives nullopt,
 * content that cannot be decoded throws DecodingError, and content that decodes but breaks a rule
 * throws ContentValidationError with one fixed finding. The builders produce valid JSON by
 * default, and each case changes one thing before the file is written to a temporary folder and
 * loaded.
 */
#include <gtest/gtest.h>

#include <array>
#include <functional>

#include "RoamCore/Records/Letters/RouteStampContent.hpp"
#include "RoamCore/Records/Letters/TransitCompanionContent.hpp"
#include "RoamCore/Records/World/TransitMailContentFiles.hpp"
#include "RoamCore/Support/ContentIssue.hpp"
#include "RoamCore/Support/LocalizedText.hpp"
#include "tests/RoamCore/Support/ContentFixture.hpp"

namespace roam {
namespace {

using Texts = LocalizedText;

Texts bilingual(const std::string& zh, const std::string& en) {
    return {{"zh-Hans", zh}, {"en", en}};
}

TEST(TransitMailContentRead, MissingFileIsNothingOtherErrorsPassOn) {
    test::ContentDirectory directory;
    EXPECT_EQ(TransitMailContent::read<Texts>("texts.json", directory.path()), std::nullopt);
    // A missing parent folder counts as a missing file too.
    EXPECT_EQ(TransitMailContent::read<Texts>("folder/texts.json", directory.path()), std::nullopt);

    directory.write("texts.json", R"({"en": "Hi"})");
    EXPECT_EQ(TransitMailContent::read<Texts>("texts.json", directory.path()), (Texts{{"en", "Hi"}}));
    // A value of the wrong type and a text cut off midway both end as DecodingError, so only
    // absence may give nullopt.
    directory.write("texts.json", R"({"en": 3})");
    EXPECT_THROW(TransitMailContent::read<Texts>("texts.json", directory.path()), DecodingError);
    directory.write("texts.json", R"({"en": )");
    EXPECT_THROW(TransitMailContent::read<Texts>("texts.json", directory.path()), DecodingError);
    // The path exists but is a folder, so this is a real file error and must not be mistaken for a
    // missing file.
    directory.makeFolder("folder.json");
    EXPECT_THROW(TransitMailContent::read<Texts>("folder.json", directory.path()),
                 std::filesystem::filesystem_error);
}

TEST(TransitMailContentRender, FillsPetAndCityPerLanguage) {
    City kyoto;
    kyoto.id = "kyoto";
    kyoto.names = bilingual("京都", "Kyoto");
    const Texts text = bilingual("{pet}去{target}。", "{pet} heads for {target}.");
    EXPECT_EQ(TransitMailContent::render(text, kyoto, "target", "Mochi"),
              bilingual("Mochi去京都。", "Mochi heads for Kyoto."));
    // An empty pet name still fills its slot. The space after the slot stays, hence the leading
    // blank in English.
    EXPECT_EQ(TransitMailContent::render(text, kyoto, "target", ""),
              bilingual("去京都。", " heads for Kyoto."));
    // The caller names the city slot, here "city" instead of "target". The result has the
    // languages of the text, so the city's Chinese name adds no entry.
    EXPECT_EQ(TransitMailContent::render({{"en", "In {city}."}}, kyoto, "city", "x"),
              (Texts{{"en", "In Kyoto."}}));

    City englishOnly = kyoto;
    // Without a Chinese name the Chinese text falls back to the English one.
    englishOnly.names = {{"en", "Kyoto"}};
    EXPECT_EQ(TransitMailContent::render(text, englishOnly, "target", "M"),
              bilingual("M去Kyoto。", "M heads for Kyoto."));
    City nameless = kyoto;
    // With no names at all, the city's ID is used.
    nameless.names.clear();
    EXPECT_EQ(TransitMailContent::render(text, nameless, "target", "M"),
              bilingual("M去kyoto。", "M heads for kyoto."));
    // A city name is never read for slots of its own.
    City braces = kyoto;
    braces.names = bilingual("{pet}", "{pet}");
    EXPECT_EQ(TransitMailContent::render(text, braces, "target", "M"),
              bilingual("M去{pet}。", "M heads for {pet}."));
}

// Builds a companion line that keeps the rules unless an argument breaks them. Three chapters is
// the lowest accepted count and five the highest.
Json companionLine(const std::string& id, const std::string& terrain = "land", int chapters = 3) {
    Json chapterList = Json::array();
    // The Chinese text uses only {pet} and the English only {target}, so valid files also show
    // that a text need not hold both slots.
    for (int i = 0; i < chapters; ++i)
        chapterList.push_back(bilingual("{pet}第" + std::to_string(i) + "章",
                                        "Chapter " + std::to_string(i) + " to {target}."));
    return Json{{"id", id},
                {"terrain", terrain},
                {"name", bilingual("织毛衣的奶奶", "The knitting grandmother")},
                {"chapters", chapterList},
                {"finale", bilingual("再见，{pet}。", "Goodbye, {pet}.")}};
}

Json companionFile(std::vector<Json> lines) {
    return Json{{"version", 1}, {"lines", Json(std::move(lines))}};
}

// Every refused case below expects exactly this finding, whichever of its rules is broken.
const ContentIssue kCompanionIssue{
    "transit-companions.json", "transitCompanions",
    "Version 1 requires land or sea terrain, unique nonempty line IDs, bilingual names "
    "and 3–5 chapters plus a finale, each using only {pet} and {target}, a light for every chapter or "
    "for none, and known conditions"};

TEST(TransitCompanionContent, LoadsOrRefusesWithTheOneFinding) {
    test::ContentDirectory directory;
    EXPECT_EQ(TransitCompanionContent::load(directory.path()), std::nullopt);

    struct Case {
        const char* what;
        std::function<Json()> file;
        bool accepted;
    };
    const std::array cases{
        Case{"land and sea",
             [] {
                 // Accepted cases must return two lines with the sea line second, because the loop
                 // below checks that for each of them.
                 return companionFile({companionLine("a"), companionLine("b", "sea", 5)});
             },
             true},
        Case{"version 2",
             [] {
                 Json f = companionFile({companionLine("a")});
                 f["version"] = 2;
                 return f;
             },
             false},
        Case{"no lines", [] { return companionFile({}); }, false},
        Case{"air", [] { return companionFile({companionLine("a", "air")}); }, false},
        Case{"blank id", [] { return companionFile({companionLine("   ")}); }, false},
        Case{"repeated id",
             [] {
                 return companionFile({companionLine("a"), companionLine("a", "sea")});
             },
             false},
        Case{"two chapters", [] { return companionFile({companionLine("a", "land", 2)}); }, false},
        Case{"six chapters", [] { return companionFile({companionLine("a", "land", 6)}); }, false},
        Case{"name with {pet}",
             [] {
                 Json line = companionLine("a");
                 // {pet} is allowed in chapters and in the finale, but a name may not contain a
                 // slot.
                 line["name"]["en"] = "{pet}'s friend";
                 return companionFile({line});
             },
             false},
        Case{"chapter with {city}",
             [] {
                 Json line = companionLine("a");
                 line["chapters"][1]["en"] = "Through {city}.";
                 return companionFile({line});
             },
             false},
        Case{"finale with a line break",
             [] {
                 Json line = companionLine("a");
                 line["finale"]["zh-Hans"] = "再见\n朋友";
                 return companionFile({line});
             },
             false},
        Case{"finale lacking en",
             [] {
                 Json line = companionLine("a");
                 line["finale"].erase("en");
                 return companionFile({line});
             },
             false},
        Case{"where bees fly",
             [] {
                 Json line = companionLine("a");
                 // Conditions are optional. This line has two, while the line beside it has none.
                 line["conditions"] = Json::parse(R"([{"season": "summer"}, {"climate": "tropical"}])");
                 return companionFile({line, companionLine("b", "sea")});
             },
             true},
        Case{"an unknown condition",
             [] {
                 Json line = companionLine("a");
                 // One known condition does not excuse an unknown one next to it.
                 line["conditions"] = Json::parse(R"([{"season": "summer"}, {"weather": "fine"}])");
                 return companionFile({line});
             },
             false},
        Case{"an empty condition",
             [] {
                 Json line = companionLine("a");
                 line["conditions"] = Json::parse(R"([{}])");
                 return companionFile({line});
             },
             false},
        Case{"lights for two of three chapters",
             [] {
                 Json line = companionLine("a");
                 // The default line has three chapters, so two lights are neither one for every
                 // chapter nor none.
                 line["chapterLight"] = Json::array({"day", ""});
                 return companionFile({line});
             },
             false},
    };
    for (const Case& c : cases) {
        // Each case overwrites the same file, so load() has to read it afresh every time.
        directory.write("transit-companions.json", dumpJson(c.file()));
        if (c.accepted) {
            const auto content = TransitCompanionContent::load(directory.path());
            ASSERT_TRUE(content.has_value()) << c.what;
            EXPECT_EQ(content->lines.size(), 2u);
            EXPECT_EQ(content->lines[1].terrain, TransitTerrain::sea);
            continue;
        }
        try {
            TransitCompanionContent::load(directory.path());
            ADD_FAILURE() << c.what << " was accepted";
        } catch (const ContentValidationError& error) {
            EXPECT_EQ(error.issues, std::vector<ContentIssue>{kCompanionIssue}) << c.what;
        }
    }

    // "space" is no terrain at all and fails while decoding. "air" in the table above does decode,
    // and is refused later by the rule that allows only land or sea.
    Json badTerrain = companionFile({companionLine("a", "space")});
    directory.write("transit-companions.json", dumpJson(badTerrain));
    EXPECT_THROW(TransitCompanionContent::load(directory.path()), DecodingError);
}

Json stamp(const std::string& kind, const std::string& en = "Crossed on the way to {target}.") {
    return Json{{"kind", kind}, {"texts", bilingual("去{target}的路上。", en)}};
}

std::vector<Json> twoOfEachKind() {
    std::vector<Json> stamps;
    for (const char* kind : {"dateLine", "equator", "halfway", "firstSea"}) {
        stamps.push_back(stamp(kind));
        // The second text has no slot, which shows that {target} is permitted but not required.
        stamps.push_back(stamp(kind, "No slot at all."));
    }
    return stamps;
}

TEST(RouteStampContent, LoadsOrRefusesWithTheOneFinding) {
    test::ContentDirectory directory;
    EXPECT_EQ(RouteStampContent::load(directory.path()), std::nullopt);
    const ContentIssue expected{
        "route-stamps.json", "routeStamps",
        "Version 1 requires at least two bilingual single paragraphs per stamp kind, using "
        "only {target}"};

    directory.write("route-stamps.json", dumpJson(Json{{"version", 1}, {"stamps", twoOfEachKind()}}));
    const auto content = RouteStampContent::load(directory.path());
    ASSERT_TRUE(content.has_value());
    EXPECT_EQ(content->stamps.size(), 8u);
    // Stamps keep their file order: two for each of four kinds, so index 7 is the second firstSea.
    EXPECT_EQ(content->stamps[7].kind, LetterRouteStamp::Kind::firstSea);

    std::vector<Json> oneEquator = twoOfEachKind();
    // Indexes 2 and 3 are the equator stamps. Removing one leaves a single equator text, below the
    // minimum of two.
    oneEquator.erase(oneEquator.begin() + 2);
    std::vector<Json> petSlot = twoOfEachKind();
    // halfway now has three texts, so the count is met and only the {pet} slot breaks a rule.
    petSlot.push_back(stamp("halfway", "{pet} is halfway."));
    const std::array<Json, 3> refused{Json{{"version", 1}, {"stamps", oneEquator}},
                                      Json{{"version", 1}, {"stamps", petSlot}},
                                      Json{{"version", 3}, {"stamps", twoOfEachKind()}}};
    for (const Json& file : refused) {
        directory.write("route-stamps.json", dumpJson(file));
        try {
            RouteStampContent::load(directory.path());
            ADD_FAILURE() << dumpJson(file) << " was accepted";
        } catch (const ContentValidationError& error) {
            EXPECT_EQ(error.issues, std::vector<ContentIssue>{expected});
        }
    }
    // The set is complete without the additional stamp, so the unknown kind alone causes the
    // failure. It is a DecodingError, not the finding, because the kind cannot be decoded.
    std::vector<Json> unknownKind = twoOfEachKind();
    unknownKind.push_back(stamp("northPole"));
    directory.write("route-stamps.json", dumpJson(Json{{"version", 1}, {"stamps", unknownKind}}));
    EXPECT_THROW(RouteStampContent::load(directory.path()), DecodingError);
}

}  // namespace
}  // namespace roam
