/*
 * Checks how city content is built from two tab-separated tables and a set of authored cities.
 * Table bytes are parsed into basic cities, tag lines are then matched to the ids of those rows,
 * and a merge lets authored cities replace rows or join them while it records aliases. Most tests
 * hand text straight to the parsers, and those about missing or unreadable files go through a
 * temporary content directory. Bad content is reported as a ContentValidationError, whose file,
 * rule and message are compared exactly in most cases, so rewording a message means changing these
 * tests too.
 */
#include "RoamCore/Records/World/CityContent.hpp"

#include <array>
#include <bit>
#include <charconv>
#include <functional>
#include <string>

#include <gtest/gtest.h>

#include "RoamCore/Support/ContentIssue.hpp"
#include "RoamCore/Support/LocalizedText.hpp"
#include "RoamCore/Support/Text.hpp"
#include "tests/RoamCore/Support/ContentFixture.hpp"

namespace roam {
namespace {

// The header and both rows carry their own final LF, so a table is made by plain concatenation.
// The header counts as row 1, which makes the first data row number 2 in messages.
constexpr std::string_view kHeader = "id\tlat\tlon\tcountryCode\tcontinent\ttier\ten\tzh\n";
constexpr std::string_view kParisRow = "q90\t48.8566\t2.3522\tFR\teurope\t1\tParis\t巴黎\n";
constexpr std::string_view kLyonRow = "q456\t45.76\t4.84\tFR\teurope\t3\tLyon\t里昂\n";

// The one issue a failed read reports; an empty issue when nothing was thrown.
ContentIssue issueOf(const std::function<void()>& read) {
    try {
        read();
    } catch (const ContentValidationError& error) {
        // This is an EXPECT because ASSERT macros return without a value and cannot be used in a
        // function that returns one. The next line therefore has to cope with an empty list
        // itself.
        EXPECT_EQ(error.issues.size(), 1u);
        return error.issues.empty() ? ContentIssue{} : error.issues.front();
    }
    // Reached when nothing was thrown. The blank issue differs from the ones the tests expect, so
    // a read that wrongly succeeds fails the comparison. Exceptions of another type are not caught
    // here and fail the test directly.
    return ContentIssue{};
}

// Stands for a city from an authored file. Its level is "full" while table rows get "basic", so a
// test can tell which of the two survived a merge. Passing nullopt gives a city without an
// identity, which can then match a row only by its id.
City detailCity(std::string id, std::optional<std::string> wikidata) {
    City city;
    city.id = std::move(id);
    city.status = "active";
    city.countryCode = "FR";
    city.continent = "europe";
    city.level = "full";
    city.wikidata = std::move(wikidata);
    return city;
}

TEST(CityContentTable, ReadsEveryColumnOfARow) {
    const std::vector<City> rows = CityContent::parseBaseRows(std::string(kHeader) + std::string(kParisRow));
    ASSERT_EQ(rows.size(), 1u);
    const City& paris = rows.front();
    EXPECT_EQ(paris.id, "q90");
    // The table has no status or level column, so "active" here and "basic" below are set by the
    // reader.
    EXPECT_EQ(paris.status, "active");
    EXPECT_DOUBLE_EQ(paris.lat, 48.8566);
    EXPECT_DOUBLE_EQ(paris.lon, 2.3522);
    EXPECT_EQ(paris.countryCode, "FR");
    EXPECT_EQ(paris.continent, "europe");
    EXPECT_EQ(paris.tier, 1);
    EXPECT_EQ(paris.level, "basic");
    // The column headed zh is stored under the language key zh-Hans.
    EXPECT_EQ(paris.names, (LocalizedText{{"en", "Paris"}, {"zh-Hans", "巴黎"}}));
    EXPECT_TRUE(paris.tags.empty());
    EXPECT_TRUE(paris.wikipedia.empty());
    EXPECT_TRUE(paris.facts.empty());
    EXPECT_TRUE(paris.rainyMonths.empty());
    // There is no identity column either: the row's own id is taken as its Wikidata identity.
    EXPECT_EQ(paris.wikidata, std::optional<std::string>("q90"));
}

// Line ends are strict in this table. One LF may close the last row or be left out, but a second
// one makes an empty line that counts as a row: after the header (1) and Paris (2) it is reported
// as row 3. A CR is never part of a line end, so it spoils the header comparison, while in a data
// row it simply becomes part of the last name.
TEST(CityContentTable, ShapesOfTheFile) {
    struct Case {
        const char* name;
        std::string bytes;
        std::size_t rows;     // when message is empty
        std::string message;  // the one issue's message, else empty
    };
    const std::string header(kHeader);
    const std::string paris(kParisRow);
    const std::string lyon(kLyonRow);
    // The header without its LF, used for the case with no final line end and for the CR LF case.
    const std::string headerLine = header.substr(0, header.size() - 1);
    // The size must match the list. A surplus entry does not compile, and a missing one leaves a
    // blank case that expects no error from empty bytes, which fails because those raise "Empty
    // TSV". Tiers run from 1 to 4, so 0 and 5 are the values just outside.
    const std::array<Case, 25> cases{{
        {"header only", header, 0, ""},
        {"header only, no final LF", headerLine, 0, ""},
        {"empty file", "", 0, "Empty TSV"},
        {"a lone LF is an empty header", "\n", 0, "Invalid TSV header"},
        {"CR LF line ends", headerLine + "\r\n" + paris, 0, "Invalid TSV header"},
        {"header with a column renamed", "id\tlat\tlon\tcountry\tcontinent\ttier\ten\tzh\n", 0,
         "Invalid TSV header"},
        {"two rows", header + paris + lyon, 2, ""},
        {"last row without final LF", header + paris + lyon.substr(0, lyon.size() - 1), 2, ""},
        {"blank line between rows", header + paris + "\n" + lyon, 0, "Invalid TSV row 3"},
        {"blank line right after the header", header + "\n" + paris, 0, "Invalid TSV row 2"},
        {"second LF at the very end", header + paris + "\n", 0, "Invalid TSV row 3"},
        {"tier 0", header + "a\t1\t2\tFR\teurope\t0\tA\tA\n", 0, "Invalid TSV row 2"},
        {"tier 5", header + "a\t1\t2\tFR\teurope\t5\tA\tA\n", 0, "Invalid TSV row 2"},
        {"tier 4 with a plus sign", header + "a\t1\t2\tFR\teurope\t+4\tA\tA\n", 1, ""},
        {"tier written as a decimal", header + "a\t1\t2\tFR\teurope\t2.0\tA\tA\n", 0, "Invalid TSV row 2"},
        {"latitude with a leading space", header + paris + "a\t 1\t2\tFR\teurope\t2\tA\tA\n", 0,
         "Invalid TSV row 3"},
        {"latitude with trailing text", header + "a\t1x\t2\tFR\teurope\t2\tA\tA\n", 0, "Invalid TSV row 2"},
        {"latitude with two points", header + "a\t1.2.3\t2\tFR\teurope\t2\tA\tA\n", 0, "Invalid TSV row 2"},
        {"latitude of only a point", header + "a\t.\t2\tFR\teurope\t2\tA\tA\n", 0, "Invalid TSV row 2"},
        {"latitude of only a minus sign", header + "a\t-\t2\tFR\teurope\t2\tA\tA\n", 0, "Invalid TSV row 2"},
        {"longitude not a finite number", header + "a\t1\tnan\tFR\teurope\t2\tA\tA\n", 0,
         "Invalid TSV row 2"},
        {"seven fields", header + "a\t1\t2\tFR\teurope\t2\tA\n", 0, "Invalid TSV row 2"},
        {"nine fields", header + "a\t1\t2\tFR\teurope\t2\tA\tA\tA\n", 0, "Invalid TSV row 2"},
        {"CR in a data row stays in the last field", header + "a\t1\t2\tFR\teurope\t2\tA\tA\r\n", 1, ""},
        {"exponent and sign in coordinates", header + "a\t-1.5e1\t+2\tFR\teurope\t2\tA\tA\n", 1, ""},
    }};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // An empty message marks a table that must parse, and only then does the row count matter.
        if (c.message.empty()) {
            EXPECT_EQ(CityContent::parseBaseRows(c.bytes).size(), c.rows);
        } else {
            const ContentIssue issue = issueOf([&] { CityContent::parseBaseRows(c.bytes); });
            // File and rule are the same for each failure of this table, so the message alone
            // tells the cases apart.
            EXPECT_EQ(issue, (ContentIssue{"world/cities.tsv", "cityTSV", c.message}));
        }
    }
}

TEST(CityContentTable, KeepsRawFieldTextButRepairsBrokenUtf8) {
    // The literal is split after \xff because a hex escape takes in as many hex digits as follow,
    // and the b of the name would become part of it.
    const std::string bytes = std::string(kHeader) +
                              "a\t-15\t+2\tFR\teurope\t2\tA\xff"
                              "b\tA\r\n";
    const std::vector<City> rows = CityContent::parseBaseRows(bytes);
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_DOUBLE_EQ(rows[0].lat, -15);
    EXPECT_DOUBLE_EQ(rows[0].lon, 2);
    // The single bad byte turns into U+FFFD, which is EF BF BD in UTF-8, and the letters on both
    // sides are kept.
    EXPECT_EQ(rows[0].names.at("en"),
              "A\xEF\xBF\xBD"
              "b");
    EXPECT_EQ(rows[0].names.at("zh-Hans"), "A\r");
}

TEST(CityContentTable, Utf8IsCheckedWhereverASequenceFallsInTheTable) {
    // The check works on blocks of the table's bytes, so each sequence is tried at every offset,
    // across block ends and as the table's last bytes. A table reads exactly as its repaired form
    // does; a well-formed one is not changed at all.
    struct Sequence {
        const char* bytes;
        bool wellFormed;
    };
    // The malformed entries cover different ways to go wrong: a stray or surplus continuation, a
    // sequence cut short, an overlong form, a surrogate, a value past the Unicode range and bytes
    // that never occur in UTF-8.
    const std::array<Sequence, 16> sequences{{
        {"\xC3\xA9", true},                  // é
        {"\xE4\xB8\x8A\xE6\xB5\xB7", true},  // 上海
        {"\xE0\xA4\xB9", true},              // the narrowed lead E0
        {"\xED\x9F\xBF", true},              // ED below the surrogates
        {"\xF0\x9F\x8C\x8F", true},          // four bytes
        {"\xEF\xBF\xBD\xC2\xA0", true},
        {"\x80", false},                  // a stray continuation
        {"\xE4\xB8", false},              // cut short
        {"\xE4\xB8\xE6\xB5\xB7", false},  // cut short by the next lead
        {"\xE4"
         "A"
         "\x8A",
         false},                      // ASCII inside a sequence
        {"\xE0\x80\xAF", false},      // overlong
        {"\xED\xA0\x80", false},      // a surrogate
        {"\xF4\x90\x80\x80", false},  // past U+10FFFF
        {"\xC0\xAF", false},
        {"\xFF", false},
        {"\xE4\xB8\x8A\x8A", false},  // one continuation too many
    }};
    const std::string prefix = std::string(kHeader) + "a\t1\t2\tFR\teurope\t2\t";
    for (const Sequence& sequence : sequences) {
        // The padding moves the start of the sequence through 72 neighbouring offsets, so it meets
        // every position of any block up to 72 bytes long.
        for (std::size_t pad = 0; pad < 72; ++pad) {
            for (const bool last : {false, true}) {
                // The index comes from the element's address, which works only because the loop
                // variable is a reference into the array.
                SCOPED_TRACE(testing::Message() << "sequence " << (&sequence - sequences.data()) << ", pad "
                                                << pad << (last ? ", at the end" : ""));
                const std::string name = std::string(pad, 'x') + sequence.bytes;
                // With last set, the sequence sits in the final column with no LF, so a cut one
                // runs into the end of the input. Otherwise it sits in the English column and is
                // followed by a TAB.
                const std::string table = prefix + (last ? "z\t" + name : name + "\tz\n");
                const std::vector<City> rows = CityContent::parseBaseRows(table);
                // Decoding to code points and encoding again gives the repaired table, which
                // serves as the reference for the parser's own repair.
                const std::vector<City> repaired =
                    CityContent::parseBaseRows(text::utf8(text::codePoints(table)));
                ASSERT_EQ(rows.size(), 1u);
                ASSERT_EQ(rows, repaired);
                const std::string& read = rows[0].names.at(last ? "zh-Hans" : "en");
                // This works in both directions: a well-formed name must come back byte for byte,
                // and a malformed one must come back changed.
                EXPECT_EQ(read == name, sequence.wellFormed);
            }
        }
    }
}

TEST(CityContentTable, CoordinatesAreTheCorrectlyRoundedValueOfTheirText) {
    // Plain decimals take a shortcut; it must agree bit for bit with the general parser.
    std::vector<std::string> texts{"0",
                                   "-0",
                                   "90",
                                   "-90.000000",
                                   "0.1",
                                   "179.999999",
                                   "-33.868820",
                                   "48.856614",
                                   "123456789012345",
                                   "0.000000000000001",
                                   "1.2345678901234",
                                   "12.34567890123456",
                                   "1e2",
                                   "-1.5E-3",
                                   "5.",
                                   ".5"};
    // The seed is fixed, so each run builds the same 2000 texts and a failure can be repeated. The
    // arithmetic is unsigned and wraps without undefined behaviour.
    std::uint64_t state = 0x9E3779B97F4A7C15ull;
    for (int i = 0; i < 2000; ++i) {
        state = state * 6364136223846793005ull + 1442695040888963407ull;
        // Gives 1 to 15 digits. Fifteen digits stay below 10^15, which is less than 2^53, so the
        // digits read as a whole number fit a double exactly.
        const int digits = 1 + static_cast<int>((state >> 33) % 15);
        // Ranges from 0 to digits, and both ends give a text without a point: 0 is excluded in the
        // loop and the loop never reaches digits. With 5 digits and point 2, two digits come
        // before the point and three after it.
        const int point = static_cast<int>((state >> 20) % static_cast<std::uint64_t>(digits + 1));
        std::string text = (state >> 63) ? "-" : "";
        std::uint64_t digitSource = state;
        for (int d = 0; d < digits; ++d) {
            if (d == point && d != 0) {
                text += '.';
            }
            text += static_cast<char>('0' + digitSource % 10);
            // Drops the digit just used and adds a term that depends on the position, so the text
            // is not merely the decimal digits of the state.
            digitSource = digitSource / 10 + 0x5851F42D4C957F2Dull * (d + 1);
        }
        texts.push_back(text);
    }
    std::string table(kHeader);
    for (const std::string& text : texts) {
        // The table grows with each row, so its size gives every row a different id.
        table += "a" + std::to_string(table.size()) + "\t" + text + "\t0\tFR\teurope\t2\tA\tA\n";
    }
    const std::vector<City> rows = CityContent::parseBaseRows(table);
    ASSERT_EQ(rows.size(), texts.size());
    for (std::size_t i = 0; i < texts.size(); ++i) {
        double expected = 0;
        // The standard conversion is the reference. It accepts no leading plus sign and would
        // leave the value at 0, so the texts above must not start with one.
        std::from_chars(texts[i].data(), texts[i].data() + texts[i].size(), expected);
        // Comparing bits also tells -0 from 0, which compare equal as doubles.
        EXPECT_EQ(std::bit_cast<std::uint64_t>(rows[i].lat), std::bit_cast<std::uint64_t>(expected))
            << texts[i];
    }
}

// Absent files count as empty content for both tables, even when ids are passed to the tag reader.
TEST(CityContentTable, MissingFilesGiveNoRowsAndNoTags) {
    test::ContentDirectory directory;
    EXPECT_TRUE(CityContent::readBaseRows(directory.path()).empty());
    EXPECT_TRUE(CityContent::readBaseTags(directory.path(), {"q90"}).empty());
}

TEST(CityContentTable, ReadErrorsOfTheTablePassUnchanged) {
    test::ContentDirectory directory;
    // A folder in the file's place exists but cannot be read as a file. That must surface as the
    // file system's own error and not be taken for a missing table, which would give no rows.
    directory.makeFolder("world/cities.tsv");
    EXPECT_THROW(CityContent::readBaseRows(directory.path()), std::filesystem::filesystem_error);
}

// Covers readBase, which reads both files and joins them by id. Tags keep the order they have in
// the line, and a row that the tag file does not mention simply has none.
TEST(CityContentTags, AppliesTagsInLineOrder) {
    test::ContentDirectory directory;
    directory.write("world/cities.tsv",
                    std::string(kHeader) + std::string(kParisRow) + std::string(kLyonRow));
    directory.write("world/city-tags.tsv", "id\ttags\nq90\tcapital,river\n");
    const std::vector<City> rows = CityContent::readBase(directory.path());
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0].tags, (std::vector<std::string>{"capital", "river"}));
    EXPECT_TRUE(rows[1].tags.empty());
}

// The tag table is more lenient about line ends than the city table: CR and CR LF are accepted
// too, and a final line end adds no empty line.
TEST(CityContentTags, LineEndsOfEveryKindReadTheSame) {
    const std::set<std::string> ids{"a", "b"};
    const std::unordered_map<std::string, std::vector<std::string>> expected{{"a", {"coast"}},
                                                                             {"b", {"lake", "island"}}};
    for (const char* lineEnd : {"\n", "\r", "\r\n"}) {
        // PrintToString escapes control characters, so the trace shows which line end failed
        // instead of printing it raw.
        SCOPED_TRACE(::testing::PrintToString(std::string(lineEnd)));
        const std::string le(lineEnd);
        EXPECT_EQ(CityContent::parseBaseTags("id\ttags" + le + "a\tcoast" + le + "b\tlake,island" + le, ids),
                  expected);
        EXPECT_EQ(CityContent::parseBaseTags("id\ttags" + le + "a\tcoast" + le + "b\tlake,island", ids),
                  expected);
    }
}

TEST(CityContentTags, ExactIssueMessages) {
    struct Case {
        const char* name;
        std::string bytes;
        std::string message;
    };
    // Rows are counted with the header as 1, and empty lines count: after the header and the line
    // for a, the empty line is row 3. Empty bytes give the header message here, not the "Empty
    // TSV" of the city table. A repeated, empty or unknown tag all end in the same message, which
    // names the city but not the tag.
    const std::array<Case, 14> cases{{
        {"no line at all", "", "Invalid TSV header"},
        {"header with other names", "id\ttag\na\tcoast\n", "Invalid TSV header"},
        {"empty line", "id\ttags\na\tcoast\n\nb\tlake\n", "Invalid TSV row 3"},
        {"line without TAB", "id\ttags\na coast\n", "Invalid TSV row 2"},
        {"line with a second TAB", "id\ttags\na\tcoast\tlake\n", "Invalid TSV row 2"},
        {"unknown city", "id\ttags\nzz\tcoast\n", "Unknown base city ID zz on row 2"},
        {"city listed twice", "id\ttags\na\tcoast\na\tlake\n", "Duplicate city ID a on row 3"},
        {"repeated tag", "id\ttags\na\tcoast,coast\n", "Invalid or duplicate city tags for a on row 2"},
        {"trailing comma", "id\ttags\na\tcoast,\n", "Invalid or duplicate city tags for a on row 2"},
        {"two commas in a row", "id\ttags\na\tcoast,,lake\n",
         "Invalid or duplicate city tags for a on row 2"},
        {"tag outside the vocabulary", "id\ttags\na\tbeach\n",
         "Invalid or duplicate city tags for a on row 2"},
        {"empty tag column", "id\ttags\na\t\n", "Invalid or duplicate city tags for a on row 2"},
        {"tag with a space", "id\ttags\na\tcoast, lake\n", "Invalid or duplicate city tags for a on row 2"},
        {"ids are matched exactly", "id\ttags\nA\tcoast\n", "Unknown base city ID A on row 2"},
    }};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const ContentIssue issue = issueOf([&] { CityContent::parseBaseTags(c.bytes, {"a", "b"}); });
        EXPECT_EQ(issue, (ContentIssue{"world/city-tags.tsv", "cityTagsTSV", c.message}));
    }
}

// A tag must be both in the vocabulary and in the allowed set. Here beach is allowed but not in
// the vocabulary, and river is in the vocabulary but not allowed, so both are rejected and only
// capital passes.
TEST(CityContentTags, AllowedTagsNeverWidenTheVocabulary) {
    const std::set<std::string> allowed{"capital", "beach"};
    EXPECT_EQ(CityContent::parseBaseTags("id\ttags\na\tcapital\n", {"a"}, allowed).at("a"),
              std::vector<std::string>{"capital"});
    for (const char* line : {"id\ttags\na\tbeach\n", "id\ttags\na\triver\n"}) {
        const ContentIssue issue = issueOf([&] { CityContent::parseBaseTags(line, {"a"}, allowed); });
        EXPECT_EQ(issue.message, "Invalid or duplicate city tags for a on row 2");
    }
}

// Tag lines are matched to the ids of table rows. The table holds q90, so a line for paris finds
// no row, although an authored city may carry that id after a merge.
TEST(CityContentTags, TagsOfAnAuthoredCityThatIsNoRowAreRejected) {
    test::ContentDirectory directory;
    directory.write("world/cities.tsv", std::string(kHeader) + std::string(kParisRow));
    directory.write("world/city-tags.tsv", "id\ttags\nparis\tcapital\n");
    const ContentIssue issue = issueOf([&] { CityContent::readBase(directory.path()); });
    EXPECT_EQ(issue,
              (ContentIssue{"world/city-tags.tsv", "cityTagsTSV", "Unknown base city ID paris on row 2"}));
}

// Unlike the city table, a tag file that cannot be read is turned into a content issue. Only the
// start of its message is compared, which leaves the rest free to vary.
TEST(CityContentTags, UnreadableFileIsReportedAsAnIssue) {
    test::ContentDirectory directory;
    directory.makeFolder("world/city-tags.tsv");
    const ContentIssue issue = issueOf([&] { CityContent::readBaseTags(directory.path(), {"a"}); });
    EXPECT_EQ(issue.file, "world/city-tags.tsv");
    EXPECT_EQ(issue.rule, "cityTagsTSV");
    EXPECT_EQ(issue.message.rfind("Cannot read city tags: ", 0), 0u) << issue.message;
}

// Parses afresh on each call, so every merge gets rows of its own to consume.
std::vector<City> tableRows() {
    return CityContent::parseBaseRows(std::string(kHeader) + std::string(kParisRow) + std::string(kLyonRow));
}

std::vector<std::string> idsOf(const CityContent& content) {
    std::vector<std::string> ids;
    for (const City& city : content.cities) {
        ids.push_back(city.id);
    }
    // Sorted so that the tests do not depend on the order in which merge leaves the cities. The
    // order is by bytes: q456 comes before q90 because 4 is less than 9.
    std::sort(ids.begin(), ids.end());
    return ids;
}

// The row q90 disappears in favour of the authored paris, and q90 lives on as an alias, so
// whatever still names the old id can be resolved.
TEST(CityContentMerge, AuthoredCityReplacesTheRowOfItsWikidataIdentity) {
    const CityContent content = CityContent::merge(tableRows(), {{"paris.json", detailCity("paris", "q90")}});
    EXPECT_EQ(idsOf(content), (std::vector<std::string>{"paris", "q456"}));
    EXPECT_EQ(content.aliases, (std::map<std::string, std::string>{{"q90", "paris"}}));
    for (const City& city : content.cities) {
        // The id check above has already proved that paris is present, so this loop cannot pass by
        // finding nothing.
        if (city.id == "paris") {
            EXPECT_EQ(city.level, "full");
        }
    }
}

// With no identity given, the match is made on the id alone. The replaced row's id is still
// recorded, as an alias that leads to itself, and it stays canonical as well.
TEST(CityContentMerge, AuthoredCityWithATableIdReplacesThatRow) {
    const CityContent content =
        CityContent::merge(tableRows(), {{"q456.json", detailCity("q456", std::nullopt)}});
    EXPECT_EQ(idsOf(content), (std::vector<std::string>{"q456", "q90"}));
    EXPECT_EQ(content.aliases, (std::map<std::string, std::string>{{"q456", "q456"}}));
    EXPECT_EQ(content.canonicalIDs(), (std::set<std::string>{"q456", "q90"}));
}

// No row has the identity q33959, so nothing is replaced and the city count grows from 2 to 3. The
// identity becomes an alias but not a canonical id.
TEST(CityContentMerge, UnmatchedAuthoredCityIsAddedWithItsIdentityAsAlias) {
    const CityContent content =
        CityContent::merge(tableRows(), {{"nice.json", detailCity("nice", "q33959")}});
    EXPECT_EQ(idsOf(content), (std::vector<std::string>{"nice", "q456", "q90"}));
    EXPECT_EQ(content.aliases, (std::map<std::string, std::string>{{"q33959", "nice"}}));
    EXPECT_EQ(content.canonicalIDs().count("q33959"), 0u);
}

TEST(CityContentMerge, OneAuthoredCityCanReplaceTwoRows) {
    // Matched by its own id and by its identity: both rows go, and both ids lead to it.
    const CityContent content = CityContent::merge(tableRows(), {{"q90.json", detailCity("q90", "q456")}});
    // Two rows and one authored city end as a single city, so a merge can also shrink the list.
    EXPECT_EQ(idsOf(content), (std::vector<std::string>{"q90"}));
    EXPECT_EQ(content.aliases, (std::map<std::string, std::string>{{"q456", "q90"}, {"q90", "q90"}}));
}

// Ids are compared with case, so the identity q90 does not match the row Q90 and both cities
// remain.
TEST(CityContentMerge, TableIdsInUpperCaseAreOnlyReplacedById) {
    std::vector<City> rows =
        CityContent::parseBaseRows(std::string(kHeader) + "Q90\t48.8\t2.3\tFR\teurope\t1\tParis\t巴黎\n");
    const CityContent content =
        CityContent::merge(std::move(rows), {{"paris.json", detailCity("paris", "q90")}});
    EXPECT_EQ(idsOf(content), (std::vector<std::string>{"Q90", "paris"}));
}

// Three clashes are refused: a repeated row id, two authored cities with one identity, and two
// authored cities with one id. For authored cities the issue names the file that comes second,
// since the first was accepted before the clash appeared.
TEST(CityContentMerge, DuplicateIdentitiesAreRejected) {
    std::vector<City> twice = tableRows();
    // Repeats the Paris row. The merge is given no authored city, so the clash can only come from
    // the table.
    twice.push_back(twice.front());
    EXPECT_EQ(issueOf([&] { CityContent::merge(twice, {}); }),
              (ContentIssue{"world/cities.tsv", "uniqueID", "Duplicate base city ID: q90"}));

    EXPECT_EQ(issueOf([&] {
                  CityContent::merge(tableRows(), {{"a.json", detailCity("paris", "q90")},
                                                   {"b.json", detailCity("paris-2", "q90")}});
              }),
              (ContentIssue{"b.json", "uniqueID", "Duplicate detail city identity: paris-2"}));
    EXPECT_EQ(issueOf([&] {
                  CityContent::merge(tableRows(), {{"a.json", detailCity("nice", std::nullopt)},
                                                   {"c.json", detailCity("nice", "q1")}});
              }),
              (ContentIssue{"c.json", "uniqueID", "Duplicate detail city identity: nice"}));
}

// Europe comes from the table and Asia from an authored city. The placeholder has a continent set
// on purpose, which shows that it is left out for being a placeholder and not for lacking a
// continent.
TEST(CityContentMerge, ContinentsLeaveOutPlaceholders) {
    City placeholder = City::placeholder("ghost");
    placeholder.continent = "oceania";
    City asian = detailCity("tokyo", std::nullopt);
    asian.continent = "asia";
    const CityContent content =
        CityContent::merge(tableRows(), {{"ghost.json", placeholder}, {"tokyo.json", asian}});
    EXPECT_EQ(content.continents(), (std::set<std::string>{"asia", "europe"}));
}

}  // namespace
}  // namespace roam
