#include "RoamCore/Records/Pets/WeeklyMailContent.hpp"

#include <gtest/gtest.h>

#include <array>
#include <functional>
#include <string>

#include "RoamCore/Support/ContentIssue.hpp"
#include "tests/RoamCore/Support/ContentFixture.hpp"

namespace roam {
namespace {

namespace fs = std::filesystem;

Json bilingual(const std::string& zh, const std::string& en) {
    Json text = Json::object();
    text["zh-Hans"] = zh;
    text["en"] = en;
    return text;
}

// A valid file, as JSON, every line kind holding exactly its slots.
Json validContent() {
    Json lines = Json::object();
    for (const auto& [kind, slots] : WeeklyMailContent::slots()) {
        std::string text = kind;
        for (const std::string& slot : slots)
            text += " {" + slot + "}";
        lines[kind] = bilingual("中 " + text, text);
    }
    Json content = Json::object();
    content["version"] = 1;
    content["openings"] = Json::array();
    content["openings"].push_back(bilingual("你好。", "Hello."));
    content["closings"] = Json::array();
    content["closings"].push_back(bilingual("再见。", "Bye."));
    content["lines"] = lines;
    return content;
}

// What loading the edited file throws, as "ok", "file", "decoding" or the one issue's "rule: message".
std::string loadOutcome(const Json& content) {
    test::ContentDirectory dir;
    dir.write("weekly-mail.json", dumpJson(content));
    try {
        WeeklyMailContent::load(dir.path());
    } catch (const ContentValidationError& error) {
        if (error.issues.size() != 1)
            return "issues:" + std::to_string(error.issues.size());
        return error.issues.front().file + " " + error.issues.front().rule + ": " +
               error.issues.front().message;
    } catch (const DecodingError&) {
        return "decoding";
    }
    return "ok";
}

constexpr const char* kIssue =
    "weekly-mail.json weeklyMail: Complete bilingual copy with matching supported slots is required";

TEST(WeeklyMailContent, EveryBrokenRuleGivesTheOneIssue) {
    struct Case {
        const char* name;
        std::function<void(Json&)> edit;
        std::string outcome;
    };
    const std::array cases{
        Case{"valid", [](Json&) {}, "ok"},
        Case{"version 0", [](Json& c) { c["version"] = 0; }, kIssue},
        Case{"version -1", [](Json& c) { c["version"] = -1; }, kIssue},
        Case{"no openings", [](Json& c) { c["openings"] = Json::array(); }, kIssue},
        Case{"no closings", [](Json& c) { c["closings"] = Json::array(); }, kIssue},
        Case{"blank opening", [](Json& c) { c["openings"][0]["en"] = " \n\t "; }, kIssue},
        Case{"opening without Chinese", [](Json& c) { c["openings"][0].erase("zh-Hans"); }, kIssue},
        Case{"opening with a slot", [](Json& c) { c["openings"][0]["en"] = "From {start}"; }, kIssue},
        Case{"closing with a slot", [](Json& c) { c["closings"][0]["zh-Hans"] = "{pet}"; }, kIssue},
        Case{"summary lacks distance", [](Json& c) { c["lines"]["summary"]["en"] = "{start} {end}"; },
             kIssue},
        Case{"summary adds tools",
             [](Json& c) { c["lines"]["summary"]["zh-Hans"] = "{start}{end}{distance}{tools}"; }, kIssue},
        Case{"quiet with a lone brace", [](Json& c) { c["lines"]["quiet"]["en"] = "calm }"; }, kIssue},
        Case{"quiet with an open brace", [](Json& c) { c["lines"]["quiet"]["en"] = "calm {"; }, kIssue},
        Case{"no trendFromZero", [](Json& c) { c["lines"].erase("trendFromZero"); }, kIssue},
        Case{"longest in one language only", [](Json& c) { c["lines"]["longest"].erase("en"); }, kIssue},
        Case{"a slot used twice is still its set",
             [](Json& c) { c["lines"]["tools"]["en"] = "{tools} and {tools}"; }, "ok"},
        Case{"an unknown line kind may hold anything",
             [](Json& c) { c["lines"]["draft"] = bilingual("", "{oops"); }, "ok"},
        // The words for a week far from the one before may be left out, but where given they are whole.
        Case{"the far trends may be given",
             [](Json& c) { c["lines"]["trendFarLess"] = bilingual("少多了。", "Far less."); }, "ok"},
        Case{"a far trend with a slot",
             [](Json& c) { c["lines"]["trendFarMore"] = bilingual("多{percent}", "more {percent}"); },
             kIssue},
        Case{"a far trend in one language only",
             [](Json& c) { c["lines"]["trendToZero"] = bilingual("", "Still."); }, kIssue},
        // The remarks after a trend's line are optional, and each one given is a whole plain sentence.
        Case{"trend remarks may be given",
             [](Json& c) { c["trendRemarks"]["trendUp"] = Json::array({bilingual("好。", "Good.")}); }, "ok"},
        Case{"a trend remark with a slot",
             [](Json& c) {
                 c["trendRemarks"]["trendDown"] = Json::array({bilingual("少{percent}", "less {percent}")});
             },
             kIssue},
        Case{"a trend remark in one language only",
             [](Json& c) { c["trendRemarks"]["trendUp"] = Json::array({bilingual("", "Good.")}); }, kIssue},
        Case{"trend remarks that are not lists are a decoding error",
             [](Json& c) { c["trendRemarks"]["trendUp"] = bilingual("好。", "Good."); }, "decoding"},
        Case{"unknown top-level keys are ignored", [](Json& c) { c["notes"] = "x"; }, "ok"},
        Case{"no lines key is a decoding error", [](Json& c) { c.erase("lines"); }, "decoding"},
        Case{"a mistyped version is a decoding error", [](Json& c) { c["version"] = "1"; }, "decoding"},
    };
    for (const Case& c : cases) {
        Json content = validContent();
        c.edit(content);
        EXPECT_EQ(loadOutcome(content), c.outcome) << c.name;
    }
}

TEST(WeeklyMailContent, AMissingFileIsAFileError) {
    test::ContentDirectory dir;
    EXPECT_THROW(WeeklyMailContent::load(dir.path()), fs::filesystem_error);
}

TEST(WeeklyMailContent, ShippedCopyPassesAndOffersVariety) {
    const WeeklyMailContent content = WeeklyMailContent::load(test::shippedContent());
    // A year of Sundays should rarely meet the same opening and closing twice.
    EXPECT_GE(content.openings.size() * content.closings.size(), 200u);
    for (const auto& [kind, slots] : WeeklyMailContent::slots())
        EXPECT_TRUE(content.lines.contains(kind)) << kind;
    // Two months hold nine Sundays: a comparison told each of them needs as many remarks to say.
    for (const char* kind : {"trendUp", "trendDown"})
        EXPECT_GE(content.trendRemarks.count(kind) ? content.trendRemarks.at(kind).size() : 0, 9u) << kind;
    EXPECT_GE(content.closings.size(), 9u);
}

}  // namespace
}  // namespace roam
