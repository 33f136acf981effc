/*
 * Checks how the memory letter texts are loaded from a content directory, which rules they must
 * meet and how failures surface. Most cases take a fresh valid JSON document, change one thing,
 * write it to a directory of its own and compare the outcome of loading as text. A broken rule
 * arrives as a ContentValidationError with one fixed message, unreadable or incomplete JSON as a
 * decoding error, and an absent file as a filesystem error unless a second directory supplies a
 * copy. The last test covers the shipped texts and the same rules as reported by ContentValidator.
 */
#include "RoamCore/Records/Memory/MemoryLetterContent.hpp"

#include <gtest/gtest.h>

#include <array>
#include <filesystem>
#include <string>
#include <string_view>

#include "RoamCore/Records/Validation/ContentValidator.hpp"
#include "RoamCore/Support/ContentIssue.hpp"
#include "RoamCore/Support/Json.hpp"
#include "tests/RoamCore/Support/ContentFixture.hpp"

namespace roam {
namespace {

namespace fs = std::filesystem;

Json text(std::string_view zh, std::string_view en) {
    Json entry = Json::object();
    entry["zh-Hans"] = zh;
    entry["en"] = en;
    return entry;
}

// A file that passes every rule; each case below breaks one thing.
Json validContent() {
    Json content;
    content["version"] = 1;
    // Three variants are the minimum, so removing one is enough to fail. The number at the end
    // keeps them distinct in both languages.
    for (const char* list : {"hundredDays", "anniversary"})
        for (int i = 0; i < 3; ++i)
            content[list].push_back(
                text("第{days}天 " + std::to_string(i), "Day {days}, " + std::to_string(i)));
    // Each note names {city}, because a note without that slot is rejected.
    for (int i = 0; i < 3; ++i)
        content["lastYearToday"].push_back(
            text("去年在{city}" + std::to_string(i), "In {city} " + std::to_string(i)));
    // Each recollection has one slot of its own: {city} for the first two, {route} for the
    // repaired route. Leaving it out or adding another slot breaks the rule.
    content["recollections"]["firstLetter"] =
        text("第一封信来自{city}", "The first letter came from {city}.");
    content["recollections"]["favoriteCity"] = text("最爱{city}", "I love {city}.");
    content["recollections"]["repairedRoute"] = text("修好了{route}", "We mended the {route}.");
    return content;
}

// "ok", or the message of the one issue, or "error" for any other failure.
std::string loadOutcome(const Json& content) {
    test::ContentDirectory dir;
    dir.write(std::string(MemoryLetterContent::file), dumpJson(content));
    try {
        MemoryLetterContent::load(dir.path());
    } catch (const ContentValidationError& error) {
        // However the content breaks the rules, the loader is expected to gather it into a single
        // issue.
        EXPECT_EQ(error.issues.size(), 1u);
        EXPECT_EQ(error.issues.front().file, "memory-letters.json");
        EXPECT_EQ(error.issues.front().rule, "memoryLetters");
        return error.issues.front().message;
    } catch (const std::exception&) {
        // Kept apart from the rule message, so that a decoding failure cannot pass for a broken
        // rule.
        return "error";
    }
    return "ok";
}

// Every broken rule yields this same text, so a case shows that the content is refused but not
// which rule refused it. The comparison is exact: new wording in the loader has to be repeated
// here.
constexpr std::string_view kRuleMessage =
    "Memory mail needs a positive version, at least three distinct bilingual variants per occasion and "
    "last-year note, and complete recollections using their declared slots";

TEST(MemoryLetterContent, EachRuleOfTheFileIsChecked) {
    struct Case {
        const char* name;
        // A plain function pointer, so the lambdas in the table cannot capture anything.
        void (*edit)(Json&);
        bool passes;
    };
    // The cases also mark out the slots: {years} is refused in a hundred-days text but allowed,
    // like {age}, in an anniversary one, where the plain texts "A", "B" and "C" show that no slot
    // is required.
    const std::array cases{
        Case{"valid", [](Json&) {}, true},
        Case{"version 0", [](Json& c) { c["version"] = 0; }, false},
        Case{"two variants", [](Json& c) { c["hundredDays"].erase(0); }, false},
        Case{"English A A B C passes",
             [](Json& c) {
                 // Repeats are allowed as long as three distinct texts remain: A, A, B, C has
                 // three.
                 c["anniversary"] =
                     Json::array({text("一", "A"), text("二", "A"), text("三", "B"), text("四", "C")});
             },
             true},
        Case{"English A A B B fails",
             [](Json& c) {
                 // Distinct texts are counted for each language: the four Chinese ones differ, but
                 // the English has only A and B, so the list fails.
                 c["anniversary"] =
                     Json::array({text("一", "A"), text("二", "A"), text("三", "B"), text("四", "B")});
             },
             false},
        Case{"years in a hundred-days text", [](Json& c) { c["hundredDays"][0]["en"] = "{years} years"; },
             false},
        Case{"years and age in an anniversary text",
             [](Json& c) { c["anniversary"][0]["en"] = "{years} or {age}"; }, true},
        Case{"last-year note without city", [](Json& c) { c["lastYearToday"][1]["en"] = "A year ago."; },
             false},
        Case{"last-year note with city twice",
             [](Json& c) { c["lastYearToday"][1]["en"] = "{city}, {city}"; }, true},
        Case{"blank English", [](Json& c) { c["hundredDays"][2]["en"] = "   "; }, false},
        Case{"missing Chinese", [](Json& c) { c["hundredDays"][2].erase("zh-Hans"); }, false},
        Case{"unclosed brace", [](Json& c) { c["hundredDays"][1]["en"] = "Day {days"; }, false},
        Case{"markup", [](Json& c) { c["hundredDays"][1]["en"] = "<b>Day</b> {days}"; }, false},
        Case{"recollection without its slot",
             [](Json& c) { c["recollections"]["repairedRoute"]["zh-Hans"] = "修好了"; }, false},
        Case{"recollection with another slot",
             [](Json& c) { c["recollections"]["favoriteCity"]["en"] = "{city} and {route}"; }, false},
        Case{"extra keys",
             [](Json& c) {
                 // Unknown keys are ignored, both at the top level and as a further language
                 // within a text.
                 c["notes"] = "for translators";
                 c["hundredDays"][0]["fr"] = "Jour";
             },
             true},
    };
    for (const Case& item : cases) {
        // Built anew for each case, since the edit changes it in place.
        Json content = validContent();
        item.edit(content);
        EXPECT_EQ(loadOutcome(content), item.passes ? "ok" : std::string(kRuleMessage)) << item.name;
    }

    Json noRecollections = validContent();
    noRecollections.erase("recollections");
    EXPECT_EQ(loadOutcome(noRecollections), "error");  // a decoding error, passed on unchanged
}

TEST(MemoryLetterContent, AMissingFileFallsBackToTheBundledCopyOnly) {
    test::ContentDirectory pack;
    test::ContentDirectory bundled;
    bundled.write(std::string(MemoryLetterContent::file), dumpJson(validContent()));

    EXPECT_EQ(MemoryLetterContent::load(pack.path(), bundled.path()).hundredDays.size(), 3u);
    EXPECT_THROW(MemoryLetterContent::load(pack.path()), fs::filesystem_error);
    // Naming the pack itself as the fallback, directly or spelled with a trailing dot, offers no
    // other copy, so the filesystem error still reaches the caller.
    EXPECT_THROW(MemoryLetterContent::load(pack.path(), pack.path()), fs::filesystem_error);
    EXPECT_THROW(MemoryLetterContent::load(pack.path(), pack.path() / "."), fs::filesystem_error);

    // A file that is there but broken is never replaced by the fallback.
    pack.write(std::string(MemoryLetterContent::file), "{");
    EXPECT_THROW(MemoryLetterContent::load(pack.path(), bundled.path()), DecodingError);
}

TEST(MemoryLetterContent, TheShippedFileLoadsAndTheValidatorReportsABrokenOne) {
    const MemoryLetterContent shipped = MemoryLetterContent::load(test::shippedContent());
    // Five is a stricter bar than the loader's three: a shipped list cut to four would still load
    // but fail here.
    EXPECT_GE(shipped.hundredDays.size(), 5u);
    EXPECT_GE(shipped.anniversary.size(), 5u);
    EXPECT_GE(shipped.lastYearToday.size(), 5u);

    test::ContentDirectory dir;
    Json broken = validContent();
    broken["version"] = 0;
    dir.write(std::string(MemoryLetterContent::file), dumpJson(broken));
    bool found = false;
    // Looks for the one matching issue instead of counting them, since the directory holds nothing
    // but this file and the validator may report other things about it.
    for (const ContentIssue& issue : ContentValidator::validate(dir.path()))
        found = found || (issue.file == "memory-letters.json" && issue.rule == "memoryLetters" &&
                          issue.message == kRuleMessage);
    EXPECT_TRUE(found);

    // An absent file is no issue for the validator, whereas load throws for it when no fallback is
    // given.
    test::ContentDirectory without;
    for (const ContentIssue& issue : ContentValidator::validate(without.path()))
        EXPECT_NE(issue.file, "memory-letters.json");
}

}  // namespace
}  // namespace roam
