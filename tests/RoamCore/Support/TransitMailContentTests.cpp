/*
 * Runs pairs of Chinese and English text through isParagraph() with one permitted slot name, then
 * varies the set of languages itself.
 */
#include "RoamCore/Support/TransitMailContent.hpp"

#include <gtest/gtest.h>

#include <array>
#include <string>

namespace roam {
namespace {

TEST(TransitMailContent, ParagraphRules) {
    struct Case {
        std::string zh;
        std::string en;
        bool accepted;
    };
    // In every refused row but the {pet} one the Chinese is the same plain word, so the refusal
    // comes from the English.
    const std::array<Case, 11> cases{{
        {"渡轮", "The ferry", true},
        {"{target}号", "To {target}", true},
        {"{pet}号", "The ferry", false},  // a slot that is not allowed
        {"渡轮", "   ", false},
        {"渡轮", "Two\nlines", false},
        {"渡轮", "Two\u2028lines", false},
        {"渡轮", "Tab\tis fine", true},
        {"渡轮", "<b>Ferry</b>", false},
        {"渡轮", "Ferry {", false},
        {"渡轮", "Ferry }", false},
        {"渡轮", "Ferry {\u0301", true},  // an accented brace is an ordinary character
    }};
    const std::set<std::string> slots{"target"};
    for (const Case& c : cases)
        EXPECT_EQ(TransitMailContent::isParagraph({{"zh-Hans", c.zh}, {"en", c.en}}, slots), c.accepted)
            << c.zh << " / " << c.en;

    // The two languages are required exactly: one missing or one too many fails, however good the
    // texts are.
    EXPECT_FALSE(TransitMailContent::isParagraph({{"en", "Ferry"}}, slots));
    EXPECT_FALSE(
        TransitMailContent::isParagraph({{"zh-Hans", "渡轮"}, {"en", "Ferry"}, {"fr", "Bac"}}, slots));
}

}  // namespace
}  // namespace roam
