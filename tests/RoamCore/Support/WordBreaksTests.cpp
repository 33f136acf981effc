#include <gtest/gtest.h>

#include <array>
#include <vector>

#include "RoamCore/Support/WordBreaks.hpp"

namespace roam::text {
namespace {

// Chinese words come from ICU's dictionary (a build of ICU without it would give a boundary between
// every two characters, and wrapped lines would tear words again); Latin words end at spaces; offsets
// count UTF-16 units, so a character beyond the first plane counts two.
TEST(WordBreaks, ChineseWordsStayWholeAndOffsetsCountUtf16Units) {
    struct Case {
        std::u16string_view text;
        std::vector<std::size_t> boundaries;
    };
    const std::array cases{
        Case{u"一串纸灯笼", {0, 2, 3, 5}},            // 一串 纸 灯笼
        Case{u"会出现在这里。", {0, 1, 3, 4, 6, 7}},  // 会 出现 在 这里 。
        Case{u"Tea at 5", {0, 3, 4, 6, 7, 8}},       Case{u"\U0001F600好", {0, 2, 3}}, Case{u"", {0}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(wordBoundaries(c.text), c.boundaries) << c.text.size();
}

}  // namespace
}  // namespace roam::text
