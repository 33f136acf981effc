/*
 * Tests the note texts for tea, nightcap and first-journey events, from their JSON file to the
 * finished note. A draw hashes kind, seed, day and tool into a number, the number picks a line
 * from the pool of that kind, and the note puts the tool's display name into the line's slot.
 * Loading decodes first and then applies numbered rules, so a malformed file and a rule-breaking
 * one fail with different errors. Most tests start from validFile and change one thing in it, and
 * two read the content that ships with the program.
 */
#include "RoamCore/Records/Usage/UsageEventContent.hpp"

#include <gtest/gtest.h>

#include <array>
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>

#include "RoamCore/Support/ContentIssue.hpp"
#include "RoamCore/Support/DayKey.hpp"
#include "tests/RoamCore/Support/ContentFixture.hpp"
#include "tools/support/SourceDir.hpp"

namespace roam {
namespace {

// Built on the first call and then shared; the reference stays valid for the rest of the run.
const Calendar& utc() {
    static const Calendar calendar = Calendar::gregorian("UTC");
    return calendar;
}

// Throws on a key that cannot be parsed, so a mistyped date in a test fails there instead of
// passing on a wrong day.
CalendarDay day(std::string_view key) {
    return DayKey::parse(key, utc()).value();
}

Json line(std::string id, std::string zh, std::string en) {
    return Json{{"id", std::move(id)}, {"texts", Json{{"zh-Hans", std::move(zh)}, {"en", std::move(en)}}}};
}

// A valid file with exactly four lines per pool.
Json validFile() {
    Json file = Json::object();
    file["version"] = 2;
    // The ids run from "tea-1" to "nightcap-4", unique across pools as rule 2 demands. Four lines
    // is the smallest pool that rule 1 accepts, so removing any one line breaks the file.
    for (const char* kind : {"tea", "nightcap"}) {
        Json pool = Json::array();
        for (int i = 1; i <= 4; ++i) {
            const std::string n = std::to_string(i);
            pool.push_back(line(std::string(kind) + "-" + n, "茶" + n, "Tea " + n + "."));
        }
        file[kind] = pool;
    }
    // Built apart from the other two because these lines need {tool} in both languages, while tea
    // and nightcap lines must not have it. The ids start with "first-", which the fallback check
    // for unknown kinds looks for.
    Json firstRoam = Json::array();
    for (int i = 1; i <= 4; ++i) {
        const std::string n = std::to_string(i);
        firstRoam.push_back(line("first-" + n, "第一次坐{tool}" + n, "First ride with {tool} " + n + "."));
    }
    file["firstRoam"] = firstRoam;
    return file;
}

// Decodes without applying the content rules, which lets tests hold content that load would
// reject.
UsageEventContent decoded(const Json& file) {
    return decodeJson<UsageEventContent>(file, JsonPath{});
}

// The numbers are fixed because a changed hash would give the same journey a different note. With
// four lines, the position matches the draw modulo 4: the first number ends in hex 8, which leaves
// 0, and the second in hex 2, which leaves 2.
TEST(UsageEventContent, DrawReproducesTheWorkedExamples) {
    EXPECT_EQ(UsageEventContent::draw("tea", 7, day("2025-03-07"), std::nullopt), 0x7F6BC4BEFE71F4D8ULL);
    EXPECT_EQ(UsageEventContent::draw("nightcap", 7, day("2025-03-07"), std::nullopt), 0x2BB4D57E8A6026C2ULL);

    const UsageEventContent content = decoded(validFile());
    EXPECT_EQ(content.note("tea", 7, day("2025-03-07"), std::nullopt).id, "tea-1");            // position 0
    EXPECT_EQ(content.note("nightcap", 7, day("2025-03-07"), std::nullopt).id, "nightcap-3");  // position 2
}

// Seed, day and tool are changed one at a time against the same base. The last check repeats the
// base call to show that a draw depends on its arguments alone and keeps no state between calls.
TEST(UsageEventContent, DrawDependsOnEveryInput) {
    const std::uint64_t base = UsageEventContent::draw("firstRoam", 7, day("2025-03-07"), "claude");
    EXPECT_NE(UsageEventContent::draw("firstRoam", 8, day("2025-03-07"), "claude"), base);
    EXPECT_NE(UsageEventContent::draw("firstRoam", 7, day("2025-03-08"), "claude"), base);
    EXPECT_NE(UsageEventContent::draw("firstRoam", 7, day("2025-03-07"), "codex"), base);
    EXPECT_NE(UsageEventContent::draw("firstRoam", 7, day("2025-03-07"), std::nullopt), base);
    // The key is the kind followed by the tool, so an empty tool hashes like no tool.
    EXPECT_EQ(UsageEventContent::draw("tea", 7, day("2025-03-07"), ""),
              UsageEventContent::draw("tea", 7, day("2025-03-07"), std::nullopt));
    EXPECT_EQ(UsageEventContent::draw("firstRoam", 7, day("2025-03-07"), "claude"), base);
}

TEST(UsageEventContent, NoteFillsTheToolSlotWithTheDisplayNameInEveryLanguage) {
    Json file = validFile();
    // The French text has the slot twice, so filling in only the first one would show.
    for (Json& entry : file["firstRoam"])
        entry["texts"]["fr"] = "Premier voyage avec {tool}, {tool} !";
    const UsageEventContent content = decoded(file);

    const UsageEventNote note = content.note("firstRoam", 7, day("2025-03-07"), "claude");
    EXPECT_EQ(note.contentVersion, 2);
    ASSERT_EQ(note.texts.size(), 3u);
    // The ids end in a single digit that also stands in the texts. Reading it from the drawn note
    // lets the checks below hold whichever line was picked.
    const std::string n = note.id.substr(note.id.size() - 1);
    EXPECT_EQ(note.texts.at("en"), "First ride with Claude " + n + ".");
    EXPECT_EQ(note.texts.at("zh-Hans"), "第一次坐Claude" + n);
    EXPECT_EQ(note.texts.at("fr"), "Premier voyage avec Claude, Claude !");

    // A tool without a display name of its own is named by its ID, capitalised.
    EXPECT_EQ(content.note("firstRoam", 7, day("2025-03-07"), "aider").texts.at("fr"),
              "Premier voyage avec Aider, Aider !");
    // Any kind but tea and nightcap draws from the first-journey pool.
    EXPECT_EQ(content.note("somethingElse", 7, day("2025-03-07"), "claude").id.rfind("first-", 0), 0u);
}

TEST(UsageEventContent, TeaAndNightcapNotesKeepTheirTextsAndSlotlessFirstRoamEmptiesTheSlot) {
    const UsageEventContent content = decoded(validFile());
    const UsageEventNote tea = content.note("tea", 7, day("2025-03-07"), std::nullopt);
    // Compares the whole note, so a stray change to the id, the version or either text would fail.
    EXPECT_EQ(tea, (UsageEventNote{"tea-1", 2, {{"zh-Hans", "茶1"}, {"en", "Tea 1."}}}));

    const UsageEventNote first = content.note("firstRoam", 7, day("2025-03-07"), std::nullopt);
    EXPECT_EQ(first.texts.at("en").find("{tool}"), std::string::npos);
    // Without a tool the slot becomes empty text and the spaces on both sides of it stay, which
    // leaves two in a row after "with".
    EXPECT_NE(first.texts.at("en").find("with  "), std::string::npos);
}

// The position has to be counted in an order that does not come from the file; otherwise moving
// lines around in it would change notes for the same journey.
TEST(UsageEventContent, FileOrderDoesNotChangeTheChoice) {
    Json reversed = validFile();
    for (const char* kind : {"tea", "nightcap", "firstRoam"})
        std::reverse(reversed[kind].begin(), reversed[kind].end());
    const UsageEventContent a = decoded(validFile());
    const UsageEventContent b = decoded(reversed);
    // Covers the smallest and largest 32-bit seeds and a year with a leading zero. Tea and
    // nightcap are given a tool here too, and it takes part in their draw.
    for (std::uint32_t seed : {0u, 7u, 0xFFFFFFFFu})
        for (std::string_view key : {"2025-03-07", "2026-12-31", "0999-01-01"})
            for (std::string_view kind : {"tea", "nightcap", "firstRoam"})
                EXPECT_EQ(a.note(kind, seed, day(key), "codex"), b.note(kind, seed, day(key), "codex"))
                    << kind << " " << seed << " " << key;
}

TEST(UsageEventContent, ShippedTeaHoldsOnEveryKindOfLeg) {
    // A big day's tea is told whatever carried the pet: on a ferry or a plane there is no stall,
    // roadside shop, tea shop, teahouse or bench to stop at, no road or ground to be tired from and no soles to
    // wear thin. Chinese speaks of any journey as 一路, 半路, 赶路 and 路程; any other 路 is the road's.
    const UsageEventContent shipped =
        UsageEventContent::load(std::filesystem::path(TALLYROAM_SOURCE_DIR) / "Resources/Content");
    for (const UsageEventContent::Line& tea : shipped.tea) {
        const std::string& en = tea.texts.at("en");
        // A copy, because the loop below cuts words out of it; the failure message prints the
        // untouched text.
        std::string zh = tea.texts.at("zh-Hans");
        for (const char* land : {"road", "ground", "stall", "shop", "teahouse", "bench", "soles"})
            EXPECT_EQ(en.find(land), std::string::npos) << tea.id << ": " << en;
        // The words for a journey are removed first, so that any 路 still there is a road: 走了一路 is
        // cut to 走了 and passes, while 路边 keeps its 路 and fails. A std::string gives the length in
        // bytes, which erase needs to remove whole UTF-8 characters. Each round shortens the text,
        // so the search ends.
        for (const std::string journey : {"一路", "半路", "赶路", "路程"})
            for (std::size_t at = zh.find(journey); at != std::string::npos; at = zh.find(journey))
                zh.erase(at, journey.size());
        for (const char* land : {"路", "小摊", "茶铺", "茶馆", "长椅", "鞋底"})
            EXPECT_EQ(zh.find(land), std::string::npos) << tea.id << ": " << tea.texts.at("zh-Hans");
    }
}

TEST(UsageEventContent, NoteRefusesAnUnreadableDayAndAnEmptyPool) {
    const UsageEventContent content = decoded(validFile());
    // The note takes a parsed day: an unreadable one stops at its parse.
    EXPECT_EQ(DayKey::parse("2025-3-x", utc()), std::nullopt);
    EXPECT_EQ(DayKey::parse("", utc()), std::nullopt);
    // Content made by default has no lines at all, so there is no position to draw and the note
    // must throw.
    EXPECT_THROW(UsageEventContent{}.note("tea", 7, day("2025-03-07"), std::nullopt), UsageEventContentError);
}

// ---- loading

class UsageEventContentLoad : public ::testing::Test {
  protected:
    // GoogleTest builds a new fixture object for each test. The test of read errors relies on this
    // directory having no usage-events.json when it starts.
    test::ContentDirectory directory;

    // Replaces the file of the previous case when called in a loop, under the name that load looks
    // for.
    void writeFile(const Json& file) const { directory.write("usage-events.json", dumpJson(file)); }
};

// A third language may be on some lines only. The French first-journey text carries the slot
// because rule 8 requires it there, and unknown keys are ignored both in the file and in a line.
TEST_F(UsageEventContentLoad, AcceptsFourLinesPerPoolAndCarriesExtraLanguages) {
    Json file = validFile();
    file["tea"][0]["texts"]["fr"] = "Du thé.";
    file["firstRoam"][0]["texts"]["fr"] = "Avec {tool}.";
    file["comment"] = "ignored";
    file["tea"][1]["note"] = "also ignored";
    writeFile(file);
    const UsageEventContent content = UsageEventContent::load(directory.path());
    EXPECT_EQ(content.version, 2);
    EXPECT_EQ(content.tea.size(), 4u);
    EXPECT_EQ(content.tea[0].texts.at("fr"), "Du thé.");
    EXPECT_EQ(content.firstRoam[0].texts.at("fr"), "Avec {tool}.");
    // Encoding and decoding again must give equal content, the extra languages included.
    EXPECT_EQ(decodeJsonText<UsageEventContent>(encodeJsonText(content)), content);
}

// Each case breaks a fresh valid file in one place. firstBrokenRule tells which rule failed, while
// load reports the same single issue for all of them.
TEST_F(UsageEventContentLoad, EveryBrokenRuleGivesTheOneFinding) {
    struct Case {
        std::string_view name;
        // The lowest rule broken, where a case breaks several. A tea line with the slot only in
        // Chinese breaks both 6, as the languages disagree, and 7, as tea takes no tool; the
        // answer is 6. Likewise "With {tool ." also leaves English without the slot, yet the stray
        // brace of rule 5 comes first.
        int rule;
        std::function<void(Json&)> breakIt;
    };
    // Blank means more than ASCII spaces: U+3000, the ideographic space, counts as an empty
    // Chinese text.
    const std::array<Case, 22> cases{{
        {"version 0", 1, [](Json& f) { f["version"] = 0; }},
        {"version negative", 1, [](Json& f) { f["version"] = -3; }},
        {"three tea lines", 1, [](Json& f) { f["tea"].erase(f["tea"].begin()); }},
        {"three nightcap lines", 1, [](Json& f) { f["nightcap"].erase(f["nightcap"].begin()); }},
        {"three firstRoam lines", 1, [](Json& f) { f["firstRoam"].erase(f["firstRoam"].begin()); }},
        {"same id in tea and nightcap", 2, [](Json& f) { f["nightcap"][3]["id"] = "tea-2"; }},
        {"same id twice in one pool", 2, [](Json& f) { f["firstRoam"][1]["id"] = "first-1"; }},
        {"blank id", 3, [](Json& f) { f["tea"][2]["id"] = " \n\t"; }},
        {"empty id", 3, [](Json& f) { f["nightcap"][0]["id"] = ""; }},
        {"no en text", 4, [](Json& f) { f["tea"][1]["texts"].erase("en"); }},
        {"no zh-Hans text", 4, [](Json& f) { f["firstRoam"][3]["texts"].erase("zh-Hans"); }},
        {"blank en text", 4, [](Json& f) { f["nightcap"][2]["texts"]["en"] = "  \n "; }},
        {"blank zh-Hans text", 4, [](Json& f) { f["tea"][0]["texts"]["zh-Hans"] = "\u3000"; }},
        {"another slot", 5, [](Json& f) { f["firstRoam"][0]["texts"]["en"] = "{tool} in {city}."; }},
        {"lone closing brace", 5, [](Json& f) { f["tea"][3]["texts"]["zh-Hans"] = "茶}"; }},
        {"lone opening brace", 5, [](Json& f) { f["nightcap"][1]["texts"]["en"] = "Night {"; }},
        {"broken tool slot", 5, [](Json& f) { f["firstRoam"][2]["texts"]["en"] = "With {tool ."; }},
        {"tool slot in en only", 6, [](Json& f) { f["firstRoam"][1]["texts"]["zh-Hans"] = "第一次"; }},
        {"tool slot in zh-Hans only", 6, [](Json& f) { f["tea"][1]["texts"]["zh-Hans"] = "{tool}茶"; }},
        {"tool slot in a tea line", 7,
         [](Json& f) {
             // Both languages get the slot, so that rule 6 is satisfied and rule 7 is the one
             // found.
             f["tea"][2]["texts"]["en"] = "Tea with {tool}.";
             f["tea"][2]["texts"]["zh-Hans"] = "{tool}茶";
         }},
        {"tool slot in a nightcap line's third language", 7,
         [](Json& f) { f["nightcap"][0]["texts"]["fr"] = "Avec {tool}."; }},
        {"firstRoam third language without the slot", 8,
         [](Json& f) { f["firstRoam"][3]["texts"]["fr"] = "Premier voyage."; }},
    }};
    for (const auto& c : cases) {
        Json file = validFile();
        c.breakIt(file);
        EXPECT_EQ(UsageEventContent::firstBrokenRule(decoded(file)), c.rule) << c.name;
        writeFile(file);
        try {
            UsageEventContent::load(directory.path());
            ADD_FAILURE() << c.name << ": loaded";
        } catch (const ContentValidationError& error) {
            EXPECT_EQ(error.issues,
                      (std::vector<ContentIssue>{
                          {"usage-events.json", "usageEvents",
                           "Each event needs at least four unique, complete bilingual lines with supported "
                           "slots"}}))
                << c.name;
        }
    }
    // The unchanged file breaks no rule, which shows that each number above comes from the change
    // made in its case.
    EXPECT_EQ(UsageEventContent::firstBrokenRule(decoded(validFile())), std::nullopt);
}

// Load does not wrap these errors as content findings, so a caller can tell a missing file, bad
// JSON and a wrong shape from broken content rules.
TEST_F(UsageEventContentLoad, ReadAndDecodingErrorsPassUnchanged) {
    // Has to come before the first write, while the file does not exist yet.
    EXPECT_THROW(UsageEventContent::load(directory.path()), std::filesystem::filesystem_error);

    directory.write("usage-events.json", "{\"version\": 1, ");
    try {
        UsageEventContent::load(directory.path());
        ADD_FAILURE() << "loaded text that is not JSON";
    } catch (const DecodingError& error) {
        EXPECT_EQ(error.kind(), DecodingError::Kind::dataCorrupted);
        EXPECT_EQ(error.description(), "The given data was not valid JSON.");
    }

    struct Case {
        std::string_view name;
        std::function<void(Json&)> breakIt;
        DecodingError::Kind kind;
        // Reaches down to the faulty value, with pool, position and language, as in
        // "firstRoam[2].texts.en".
        std::string_view path;
    };
    const std::array<Case, 5> cases{{
        {"no version", [](Json& f) { f.erase("version"); }, DecodingError::Kind::keyNotFound, "version"},
        {"no nightcap", [](Json& f) { f.erase("nightcap"); }, DecodingError::Kind::keyNotFound, "nightcap"},
        {"version as text", [](Json& f) { f["version"] = "1"; }, DecodingError::Kind::typeMismatch,
         "version"},
        {"line without texts", [](Json& f) { f["tea"][1].erase("texts"); }, DecodingError::Kind::keyNotFound,
         "tea[1].texts"},
        {"numeric text", [](Json& f) { f["firstRoam"][2]["texts"]["en"] = 3; },
         DecodingError::Kind::typeMismatch, "firstRoam[2].texts.en"},
    }};
    for (const auto& c : cases) {
        Json file = validFile();
        c.breakIt(file);
        writeFile(file);
        try {
            UsageEventContent::load(directory.path());
            ADD_FAILURE() << c.name << ": loaded";
        } catch (const DecodingError& error) {
            EXPECT_EQ(error.kind(), c.kind) << c.name;
            EXPECT_EQ(error.path(), c.path) << c.name;
        }
    }
}

TEST(UsageEventContentBundled, LoadsWithNoFinding) {
    const auto directory = std::filesystem::path(TALLYROAM_SOURCE_DIR) / "Resources/Content";
    const UsageEventContent content = UsageEventContent::load(directory);
    // The shipped pools are held to eight lines each, twice the minimum that load enforces.
    EXPECT_GE(content.tea.size(), 8u);
    EXPECT_GE(content.nightcap.size(), 8u);
    EXPECT_GE(content.firstRoam.size(), 8u);
    // Every first-journey line reads without a left-over slot once a tool is named.
    for (const auto& entry : content.firstRoam) {
        // With a single line in the pool the draw can only pick that one, whatever the hash, so
        // each line gets its turn. Building the content directly avoids the four-line rule of
        // load, and the other two pools may stay empty because only the first-journey pool is
        // drawn from.
        UsageEventContent single{content.version, {}, {}, {entry}};
        for (const auto& [code, text] : single.note("firstRoam", 1, day("2025-01-01"), "codex").texts)
            EXPECT_EQ(text.find('{'), std::string::npos) << entry.id << " " << code;
    }
}

}  // namespace
}  // namespace roam
