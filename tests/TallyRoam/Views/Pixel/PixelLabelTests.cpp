#include <gtest/gtest.h>

// The model's fixture first: its core headers must come before Qt's keyword macros.
#include "tests/TallyRoam/Model/ModelFixture.hpp"

#include "TallyRoam/Views/Pixel/PixelFont.hpp"
#include "TallyRoam/Views/Pixel/PixelLabel.hpp"
#include "tests/TallyRoam/QtTestSupport.hpp"
#include "tests/TallyRoam/Views/ViewTestSupport.hpp"

#include <QFontMetrics>
#include <QVBoxLayout>

namespace roam::app {
namespace {

using namespace testsupport;

// The rows of the image that hold any pixel in the text's colour.
std::vector<bool> inkedRows(const QImage& image, QColor ink) {
    std::vector<bool> rows(static_cast<std::size_t>(image.height()), false);
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width() && !rows[static_cast<std::size_t>(y)]; ++x)
            rows[static_cast<std::size_t>(y)] = pixel(image, x, y) == ink;
    return rows;
}

// The lengths of the runs of blank rows between the first and the last inked row.
std::vector<int> innerGaps(const std::vector<bool>& rows) {
    std::vector<int> gaps;
    const auto first = std::find(rows.begin(), rows.end(), true);
    const auto last = std::find(rows.rbegin(), rows.rend(), true).base();
    int run = 0;
    for (auto row = first; row < last; ++row) {
        if (*row) {
            if (run)
                gaps.push_back(run);
            run = 0;
        } else {
            ++run;
        }
    }
    return gaps;
}

TEST(PixelLabel, WrappedLinesStandAnEvenWholePixelGapApart) {
    struct Case {
        int points;
        int leading;
    };
    for (const Case& c : {Case{12, 2}, Case{16, 2}, Case{20, 2}, Case{24, 4}}) {
        SCOPED_TRACE(c.points);
        EXPECT_EQ(PixelLabel::leading(c.points), c.leading);
    }

    ensureApplication();
    const int line = QFontMetrics(PixelFont::font(12)).height();
    // Chinese glyphs fill their cells, so without leading the two lines would touch.
    const std::string chinese = "旅途中的每一座城市都留下了一枚邮戳";
    auto* label = new PixelLabel(PixelLabel::text(chinese),
                                 {.points = 12, .wraps = true, .alignment = Qt::AlignLeft | Qt::AlignTop});
    EXPECT_EQ(label->heightForWidth(100000), line);
    const int width = 16 * 9;  // nine glyphs a line: two lines
    EXPECT_EQ(label->heightForWidth(width), 2 * line + PixelLabel::leading(12));

    const ViewEnvironment shown = environment(ThemeScheme::light, Language::zhHans);
    const QImage image = render(label, QSize(width, 2 * line + 2), shown);
    const std::vector<int> gaps = innerGaps(inkedRows(image, token(shown, ThemeToken::text)));
    ASSERT_FALSE(gaps.empty()) << "the two lines touch";
    EXPECT_GE(*std::max_element(gaps.begin(), gaps.end()), PixelLabel::leading(12));
}

TEST(PixelLabel, AnOwnLineBreakStartsANewLineAndASingleLineLabelKeepsItsHeight) {
    ensureApplication();
    const int line = QFontMetrics(PixelFont::font(12)).height();
    PixelLabel broken(PixelLabel::text("one\ntwo"), {.wraps = true});
    EXPECT_EQ(broken.heightForWidth(1000), 2 * line + PixelLabel::leading(12));
    PixelLabel single(PixelLabel::text("one two three four five"));
    EXPECT_EQ(single.sizeHint().height(), line);
    EXPECT_FALSE(single.hasHeightForWidth());
}

}  // namespace
}  // namespace roam::app
