#include <gtest/gtest.h>

#include <cctype>
#include <string>

// The model's fixture first: its core headers must come before Qt's keyword macros.
#include "tests/TallyRoam/Model/ModelFixture.hpp"

#include "RoamCore/Records/Care/Item.hpp"
#include "RoamCore/Support/Text.hpp"
#include "TallyRoam/Localization/L10n.hpp"

namespace roam::app {
namespace {

using namespace testsupport;

// A name inside a sentence: in English lower-cased at its first letter unless the content gives it a
// running name, which only a name that begins with a proper noun needs and which then keeps that
// name; in Chinese the name itself.
std::string expectedRunning(const Item& item, Language language) {
    const std::string name = language == Language::en ? item.names.at("en") : item.names.at("zh-Hans");
    if (language != Language::en)
        return name;
    if (item.runningNames)
        return item.runningNames->at("en");
    return text::lowercased(name.substr(0, 1)) + name.substr(1);
}

// Chinese text beside an inserted name: one space where a Han character meets a Latin letter or digit.
std::string besideChinese(const std::string& before, const std::string& name, const std::string& after) {
    const auto latin = [](char c) { return std::isalnum(static_cast<unsigned char>(c)) != 0; };
    std::string out = before;
    if (!before.empty() && !name.empty() && latin(name.front()) && !latin(before.back()))
        out += ' ';
    out += name;
    if (!name.empty() && !after.empty() && latin(name.back()) && !latin(after.front()))
        out += ' ';
    return out + after;
}

// Every item name the content inserts into running text, in every sentence that inserts it, in both
// languages: the English sentences carry the name in its running form with the article they need, and
// the Chinese ones set it against the characters beside it without a space.
TEST(RunningNames, EveryItemNameStandsInItsSentencesInItsRunningForm) {
    const L10n en(Language::en);
    const L10n zh(Language::zhHans);
    const auto& items = shippedCatalog().items().all();
    ASSERT_GT(items.size(), 100u);
    for (const Item& item : items) {
        SCOPED_TRACE(item.id);
        const std::string english = expectedRunning(item, Language::en);
        const std::string chinese = expectedRunning(item, Language::zhHans);
        EXPECT_EQ(en.itemRunningName(item), english);
        EXPECT_EQ(zh.itemRunningName(item), chinese);
        if (item.runningNames) {
            EXPECT_EQ(item.runningNames->at("en"), item.names.at("en")) << "a proper noun keeps its name";
            EXPECT_TRUE(english[0] >= 'A' && english[0] <= 'Z') << "a running name that differs in nothing";
        }

        struct Sentence {
            std::string written;
            std::string expected;
        };
        const Sentence sentences[] = {
            {en("home.memory.city", en.itemRunningName(item), "Shanghai"),
             "This " + english + " reminds me of Shanghai."},
            {en("home.status.departure", 28, en("item.the", en.itemRunningName(item))),
             "Leaves in 28 min, taking the " + english},
            {en("floating.carrying", en("item.the", en.itemRunningName(item))),
             "I’m carrying the " + english + "."},
            {en("letter.duplicateItem", en.itemRunningName(item)),
             "The " + english + " was already in the bag, so it stayed behind as a clue."},
            {zh("home.memory.city", zh.itemRunningName(item), "上海"),
             besideChinese("看到这件", chinese, "，就想起了上海。")},
            {zh("home.status.departure", 28, zh("item.the", zh.itemRunningName(item))),
             besideChinese("28 分钟后出发，带上", chinese, "")},
            {zh("floating.carrying", zh("item.the", zh.itemRunningName(item))),
             besideChinese("我带着", chinese, "呢。")},
            {zh("letter.duplicateItem", zh.itemRunningName(item)),
             besideChinese("", chinese, "已经有了，于是留在原地，成了一条线索。")},
        };
        for (const Sentence& sentence : sentences)
            EXPECT_EQ(sentence.written, sentence.expected);
    }
}

// An account's name inside a sentence: the tools' own names as they are, the other tools as a phrase
// that reads in running text; Chinese without a space against it.
TEST(RunningNames, AnExpiredLoginNamesItsAccountInRunningText) {
    const L10n en(Language::en);
    const L10n zh(Language::zhHans);
    EXPECT_EQ(en("quota.expired", en("accounts.otherToolsRunning")),
              "The sign-in for your other coding tools has expired. Sign in again in that tool, then link it "
              "again.");
    EXPECT_EQ(zh("quota.expired", zh("accounts.otherToolsRunning")),
              "其他编程工具的登录已过期。请先在该工具中重新登录，再重新关联。");
    EXPECT_EQ(zh("quota.expired", "Codex"), "Codex 的登录已过期。请先在该工具中重新登录，再重新关联。");
}

}  // namespace
}  // namespace roam::app
