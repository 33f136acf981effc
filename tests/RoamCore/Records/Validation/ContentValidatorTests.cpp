/*
 * Checks how content files are found, read and validated, and how city files are merged with the
 * world tables. Each test that needs files builds its own content directory and calls the static
 * ContentValidator functions or CityContent::load on it. Reading functions throw on the first file
 * they cannot decode, while validate() returns its findings as a list, even when the manifest is
 * missing. Two ways of collecting ids, from a parsed document and from raw text, are held to the
 * same result and the same error text.
 */
#include "RoamCore/Records/Validation/ContentValidator.hpp"

#include <gtest/gtest.h>

#include <array>

#include "RoamCore/Records/World/CityContent.hpp"
#include "tests/RoamCore/Support/ContentFixture.hpp"

namespace roam {
namespace {

// Keeps the order it is given, so the callers' comparisons check the sorting as well as the
// selection.
std::vector<std::string> names(const std::vector<std::filesystem::path>& files) {
    std::vector<std::string> out;
    for (const auto& file : files) {
        out.push_back(file.filename().string());
    }
    return out;
}

// The extra text lands right before the closing brace, so it has to start with a comma when it is
// not empty.
std::string cityFile(const std::string& id, const std::string& extra = "") {
    return R"({"id":")" + id +
           R"(","status":"active","lat":1,"lon":2,"countryCode":"FR","continent":"europe","tags":["coast"],)"
           R"("level":"basic","names":{"en":"X","zh-Hans":"X"},"wikipedia":{},"facts":[])" +
           extra + "}";
}

TEST(ContentIssue, EqualWhenAllThreeFieldsAre) {
    const ContentIssue issue{"world/hubs.json", "hubID", "Hub IDs must be nonempty and unique: a"};
    EXPECT_EQ(issue, (ContentIssue{"world/hubs.json", "hubID", "Hub IDs must be nonempty and unique: a"}));
    EXPECT_NE(issue, (ContentIssue{"world/hubs.json", "hubNames", issue.message}));
    const ContentValidationError error({issue, ContentIssue{"cities", "uniqueID", "Twice"}});
    EXPECT_EQ(error.issues.size(), 2u);
    // Each issue takes one line as file, message and rule in parentheses, with a line break
    // between issues but none after the last.
    EXPECT_STREQ(error.what(),
                 "world/hubs.json: Hub IDs must be nonempty and unique: a (hubID)\ncities: Twice (uniqueID)");
}

TEST(ContentValidator, ListsJsonFilesByName) {
    test::ContentDirectory directory;
    directory.write("cities/zurich.json", "{}");
    directory.write("cities/amsterdam.json", "{}");
    directory.write("cities/BERLIN.JSON", "{}");
    directory.write("cities/.hidden.json", "{}");
    directory.write("cities/notes.txt", "");
    directory.write("cities/.json", "{}");
    // The extension is matched by case, which drops BERLIN.JSON. A name that is only .json counts
    // as a stem without extension in std::filesystem, while .hidden.json does have one, and its
    // dot sorts before the letters.
    EXPECT_EQ(names(ContentValidator::cityFiles(directory.path())),
              (std::vector<std::string>{".hidden.json", "amsterdam.json", "zurich.json"}));

    directory.write("items/b.json", "[]");
    directory.write("items/a.json", "[]");
    EXPECT_EQ(names(ContentValidator::itemFiles(directory.path())),
              (std::vector<std::string>{"a.json", "b.json"}));
    // No stories folder was written: a missing folder is an error here, not an empty list.
    EXPECT_THROW(ContentValidator::storyFiles(directory.path()), std::filesystem::filesystem_error);
}

TEST(ContentValidator, ReadsCitiesInFileOrderAndStopsAtTheFirstBadFile) {
    test::ContentDirectory directory;
    directory.write("cities/b.json", cityFile("b"));
    directory.write("cities/a.json", cityFile("a"));
    const auto cities = ContentValidator::readCities(directory.path());
    ASSERT_EQ(cities.size(), 2u);
    EXPECT_EQ(cities[0].city.id, "a");
    EXPECT_EQ(cities[0].file.filename(), "a.json");
    EXPECT_EQ(cities[1].city.id, "b");

    // First a file that parses but holds a tier that is refused, then one that is not JSON at all;
    // both surface as the same exception type, and the two good files do not help.
    directory.write("cities/c.json", cityFile("c", R"(,"tier":9)"));
    EXPECT_THROW(ContentValidator::readCities(directory.path()), DecodingError);
    directory.write("cities/c.json", "{not json");
    EXPECT_THROW(ContentValidator::readCities(directory.path()), DecodingError);
}

TEST(ContentValidator, DraftIDsTakeTheOwnIdFirstThenKeysInOrder) {
    const Json story =
        parseJson(R"({"replies":[{"id":"reply-1","text":{}}],"id":"story-1",)"
                  R"("meta":{"id":7},"zeta":[{"id":"z"}],"alpha":{"id":"a","inner":{"id":"b"}}})");
    // After the object's own id its members are visited by sorted key, not in text order: alpha
    // with its inner object, meta, replies, zeta. The id in meta is a number and is skipped.
    EXPECT_EQ(ContentValidator::draftIDs(story),
              (std::vector<std::string>{"story-1", "a", "b", "reply-1", "z"}));
    EXPECT_EQ(ContentValidator::draftIDs(parseJson(R"([{"id":"x"},3,{"id":"y"}])")),
              (std::vector<std::string>{"x", "y"}));
    // A bare string that happens to read id is a value, not a key, so it yields nothing.
    EXPECT_TRUE(ContentValidator::draftIDs(parseJson(R"("id")")).empty());
}

// The id set read from the parser's events must be the one of the parsed document, also where the
// document keeps only the last of a repeated key, and the texts the parse refuses fail as it fails.
TEST(ContentValidator, DraftIDSetIsTheSetOfTheParsedDocumentsIDs) {
    const std::string deep = std::string(200, '[') + std::string(200, ']');
    // The repeated keys are the hard cases. With "id":"first" followed by an object under the same
    // key, only "inside" may remain, and for the doubled "x" only "kept": ids already gathered
    // from the earlier value have to be taken back.
    constexpr std::array documents{
        R"({"replies":[{"id":"reply-1","text":{}}],"id":"story-1","meta":{"id":7},"alpha":{"id":"a"}})",
        R"([{"id":"x"},3,{"id":"y"},[[{"id":"z","k":{"id":"w"}}]]])",
        R"("id")",
        R"({"id":{"id":"inside"},"b":{"id":"kept"}})",
        R"({"id":"first","id":"last"})",
        R"({"id":"first","id":{"id":"inside"}})",
        R"({"x":{"id":"dropped"},"x":{"id":"kept"}})",
        R"({"x":[{"id":"a"},{"id":"a"}],"y":{"z":{"id":"b","n":null,"t":true,"f":1.5,"u":-2}}})",
    };
    for (const std::string_view text : documents) {
        SCOPED_TRACE(text);
        const std::vector<std::string> plain = ContentValidator::draftIDs(parseJson(text));
        EXPECT_EQ(ContentValidator::draftIDSet(text), std::set<std::string>(plain.begin(), plain.end()));
    }
    // Broken syntax, text after a complete document, and arrays nested 200 deep.
    for (const std::string& refused : {std::string("{not json"), std::string(R"({"id":"a"} x)"), deep}) {
        SCOPED_TRACE(refused);
        std::string expected;
        try {
            parseJson(refused);
        } catch (const DecodingError& error) {
            expected = error.what();
        }
        // An empty text means parseJson accepted the input, and there would be no message to
        // compare with.
        ASSERT_FALSE(expected.empty());
        try {
            ContentValidator::draftIDSet(refused);
            ADD_FAILURE() << "accepted";
        } catch (const DecodingError& error) {
            // The expected side is a std::string, so this compares the characters and not two
            // pointers.
            EXPECT_EQ(error.what(), expected);
        }
    }
}

TEST(ContentValidator, ContentIDsGatherEveryJsonFileAtAnyDepthAndFailOnABrokenOne) {
    test::ContentDirectory directory;
    directory.write("stories/a.json", R"([{"id":"s1","replies":[{"id":"r1"}]}])");
    directory.write("world/deep/b.json", R"({"id":"b"})");
    directory.write("notes.txt", R"({"id":"not-json"})");
    // The reply's id counts beside its story's, and the id in notes.txt does not, since that file
    // is never a candidate whatever it holds.
    EXPECT_EQ(ContentValidator::contentIDs(directory.path()), (std::set<std::string>{"b", "r1", "s1"}));
    directory.write("world/deep/c.json", "[");
    EXPECT_THROW(ContentValidator::contentIDs(directory.path()), DecodingError);
}

TEST(ContentValidator, SponsorIsFoundAtAnyDepthWhateverItsValue) {
    // Only the key matters: a null under it still counts, whereas a longer key that begins the
    // same way or a plain string in an array does not.
    EXPECT_TRUE(ContentValidator::containsSponsor(parseJson(R"([{"item":{"sponsor":null}}])")));
    EXPECT_TRUE(ContentValidator::containsSponsor(parseJson(R"({"a":[1,[{"sponsor":{"id":"x"}}]]})")));
    EXPECT_FALSE(ContentValidator::containsSponsor(parseJson(R"({"sponsorship":1})")));
    EXPECT_FALSE(ContentValidator::containsSponsor(parseJson(R"(["sponsor"])")));
}

// Runs the full validation but keeps the findings of one rule, so whatever else is reported for a
// nearly empty directory does not disturb the counts.
std::vector<ContentIssue> manifestIssues(const std::filesystem::path& directory) {
    std::vector<ContentIssue> out;
    for (const ContentIssue& issue : ContentValidator::validate(directory))
        if (issue.rule == "manifest")
            out.push_back(issue);
    return out;
}

TEST(ContentValidator, ValidateChecksTheManifest) {
    const test::ContentDirectory directory;
    const auto issues = manifestIssues(directory.path());
    ASSERT_EQ(issues.size(), 1U);
    EXPECT_EQ(issues[0].file, "manifest.json");
    EXPECT_TRUE(issues[0].message.starts_with("Cannot read a complete manifest: ")) << issues[0].message;

    // Every rejected row differs from the accepted first one in a single point: format version,
    // pack version, a version text with two parts, one with a leading v, or a missing key.
    const std::array<std::pair<const char*, bool>, 6> manifests{{
        {R"({"formatVersion":1,"packVersion":1,"minAppVersion":"1.0.0"})", true},
        {R"({"formatVersion":2,"packVersion":1,"minAppVersion":"1.0.0"})", false},
        {R"({"formatVersion":1,"packVersion":0,"minAppVersion":"1.0.0"})", false},
        {R"({"formatVersion":1,"packVersion":1,"minAppVersion":"1.0"})", false},
        {R"({"formatVersion":1,"packVersion":1,"minAppVersion":"v1.0.0"})", false},
        {R"({"formatVersion":1,"packVersion":1})", false},
    }};
    for (const auto& [manifest, valid] : manifests) {
        // Overwrites the previous manifest, so each row is judged alone in the same directory.
        directory.write("manifest.json", manifest);
        const auto found = manifestIssues(directory.path());
        if (valid) {
            EXPECT_TRUE(found.empty()) << manifest;
        } else {
            ASSERT_EQ(found.size(), 1U) << manifest;
            // Either message will do: the test does not fix whether a bad value is caught while
            // reading or by the later check of the fields.
            EXPECT_TRUE(found[0].message == "Unsupported or invalid manifest fields" ||
                        found[0].message.starts_with("Cannot read a complete manifest: "))
                << manifest;
        }
    }
}

TEST(ContentValidator, IsoRegionsHoldTheTwoLetterCountryCodes) {
    const auto& regions = ContentValidator::isoRegions();
    for (const char* code : {"FR", "CN", "US", "BR", "ZA", "NZ"}) {
        EXPECT_EQ(regions.count(code), 1u) << code;
    }
    // ZZ has the right shape but is not assigned to a country, so the set holds real codes and not
    // merely two capitals; lookup is also by exact case.
    EXPECT_EQ(regions.count("ZZ"), 0u);
    EXPECT_EQ(regions.count("fr"), 0u);
}

TEST(CityContentLoad, DirectoryWithoutTablesLoadsOnlyTheAuthoredCities) {
    test::ContentDirectory directory;
    directory.write("cities/nice.json", cityFile("nice", R"(,"wikidata":"Q33959")"));
    const CityContent content = CityContent::load(directory.path());
    ASSERT_EQ(content.cities.size(), 1u);
    EXPECT_EQ(content.cities[0].id, "nice");
    // The Wikidata id is lowered before it becomes an alias, so Q33959 is found as q33959.
    EXPECT_EQ(content.aliases, (std::map<std::string, std::string>{{"q33959", "nice"}}));
}

TEST(CityContentLoad, MergesTablesAndFilesAndNeedsTheCitiesFolder) {
    test::ContentDirectory directory;
    directory.write(
        "world/cities.tsv",
        "id\tlat\tlon\tcountryCode\tcontinent\ttier\ten\tzh\nq90\t48.85\t2.35\tFR\teurope\t1\tParis\t巴黎\n"
        "q456\t45.76\t4.84\tFR\teurope\t3\tLyon\t里昂\n");
    directory.write("world/city-tags.tsv", "id\ttags\nq456\triver\n");
    // Both tables are in place at this point, so the missing cities folder is what makes the load
    // fail.
    EXPECT_THROW(CityContent::load(directory.path()), std::filesystem::filesystem_error);

    directory.write("cities/paris.json", cityFile("paris", R"(,"wikidata":"Q90")"));
    const CityContent content = CityContent::load(directory.path());
    // The authored file carries Q90 and takes the place of table row q90, whose id lives on as an
    // alias. Lyon has no file and keeps its table id.
    EXPECT_EQ(content.canonicalIDs(), (std::set<std::string>{"paris", "q456"}));
    EXPECT_EQ(content.aliases.at("q90"), "paris");
    // The loop would pass silently without q456; the check of the canonical ids above is what
    // guards against that.
    for (const City& city : content.cities) {
        if (city.id == "q456") {
            EXPECT_EQ(city.tags, std::vector<std::string>{"river"});
        }
    }

    // The duplicate identity names the file that comes later by name: "-" sorts before ".".
    directory.write("cities/paris-again.json", cityFile("paris-again", R"(,"wikidata":"q90")"));
    try {
        CityContent::load(directory.path());
        ADD_FAILURE() << "loaded";
    } catch (const ContentValidationError& error) {
        ASSERT_EQ(error.issues.size(), 1u);
        EXPECT_EQ(error.issues[0],
                  (ContentIssue{"paris.json", "uniqueID", "Duplicate detail city identity: paris"}));
    }
}

}  // namespace
}  // namespace roam

namespace roam {
namespace {

TEST(ContentValidator, CheckPatterns) {
    EXPECT_TRUE(ContentValidator::hanPattern().search("Tokyo 东京"));
    // Letters with a macron lie outside ASCII but are not Han, so the pattern does more than look
    // for non-ASCII text.
    EXPECT_FALSE(ContentValidator::hanPattern().search("Tōkyō"));

    const text::Regex& slots = ContentValidator::slotGrammarPattern();
    EXPECT_EQ(slots.pattern().size(), 41u);
    // A match means a slot touches a letter before or after it, or carries a possessive s with a
    // straight or curly apostrophe. The last sample shows that an opening brace after a letter is
    // enough.
    for (const char* glued : {"a{city}", "{city}s", "{pet}'s bag", "{pet}\u2019s bag", "x{"}) {
        EXPECT_TRUE(slots.search(glued)) << glued;
    }
    // Spaces and punctuation may touch a slot. An s that runs on into another letter, or is parted
    // from the apostrophe by a space, is not taken for a possessive.
    for (const char* clean : {"{pet} walks to {city}.", "{pet}'sx", "({city})", "{pet}\u2019 s"}) {
        EXPECT_FALSE(slots.search(clean)) << clean;
    }

    EXPECT_TRUE(ContentValidator::versionPattern().search("1.20.3"));
    // The whole text has to be three numbers joined by dots, so even a trailing space or an empty
    // middle part fails.
    for (const char* bad : {"1.2", "1.2.3.4", "v1.2.3", "1.2.3 ", "1..3"}) {
        EXPECT_FALSE(ContentValidator::versionPattern().search(bad)) << bad;
    }
}

}  // namespace
}  // namespace roam
