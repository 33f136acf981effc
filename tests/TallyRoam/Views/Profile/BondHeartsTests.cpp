/*
 * Checks how a heart count plus a progress fraction becomes lit pixel columns, first as plain
 * numbers from litColumns and then in a rendered image. The drawing test relies on the same column
 * rule, so a change to the rounding shows up in both.
 */
#include <gtest/gtest.h>

#include <array>

#include "TallyRoam/Views/Profile/BondHearts.hpp"
#include "tests/TallyRoam/QtTestSupport.hpp"
#include "tests/TallyRoam/Views/ViewTestSupport.hpp"

namespace roam::app {
namespace {

using namespace testsupport;

TEST(BondHearts, WholeHeartsThenThePartOneColumnByColumnThenEmptyOnes) {
    using Input = BondHeartsView::Input;
    struct Case {
        Input input;
        std::array<int, 5> firstFive;
    };
    // A part heart lights floor(progress * 5) columns: 0.5 gives 2.5 and so 2, 0.19 gives 0.95 and
    // so none, 0.99 still stops at 4. Progress outside 0 to 1 is clamped, so 1.5 fills one heart
    // and does not spill into the next.
    const std::array<Case, 7> cases{{
        {{.hearts = 0, .progress = std::nullopt, .count = 10}, {0, 0, 0, 0, 0}},
        {{.hearts = 3, .progress = 0.5, .count = 10}, {5, 5, 5, 2, 0}},
        {{.hearts = 1, .progress = 0.19, .count = 10}, {5, 0, 0, 0, 0}},
        {{.hearts = 1, .progress = 0.2, .count = 10}, {5, 1, 0, 0, 0}},
        {{.hearts = 1, .progress = 0.99, .count = 10}, {5, 4, 0, 0, 0}},
        {{.hearts = 0, .progress = 1.5, .count = 10}, {5, 0, 0, 0, 0}},
        {{.hearts = 0, .progress = -0.5, .count = 10}, {0, 0, 0, 0, 0}},
    }};
    for (const Case& c : cases)
        for (int i = 0; i < 5; ++i)
            EXPECT_EQ(BondHeartsView::litColumns(c.input, i), c.firstFive[static_cast<std::size_t>(i)])
                << c.input.hearts << " hearts, heart " << i;
}

TEST(BondHearts, TheHeartsPointLightsOnlyFromThreeColumns) {
    ensureApplication();
    const ViewEnvironment light = environment(ThemeScheme::light);
    // Two lit columns: the bottom point (row 4, column 2) stays unlit; three light it.
    for (auto [progress, pointLit] : {std::pair{0.4, false}, std::pair{0.6, true}}) {
        const QImage image = render(
            new BondHeartsView({.hearts = 0, .progress = progress, .count = 1, .pixel = 4, .spacing = 0}),
            {20, 20}, light);
        // With 4-pixel cells and no spacing, (9, 17) lies just inside column 2, row 4.
        EXPECT_EQ(pixel(image, 2 * 4 + 1, 4 * 4 + 1),
                  token(light, pointLit ? ThemeToken::paperCompanionText : ThemeToken::controlOff))
            << progress;
        EXPECT_EQ(pixel(image, 1, 1 * 4 + 1),
                  token(light, ThemeToken::paperCompanionText));  // column 0 is lit
    }
    // The corner cell belongs to no heart, while the bottom point does.
    EXPECT_FALSE(BondHeartsView::isHeartPixel(0, 0));
    EXPECT_TRUE(BondHeartsView::isHeartPixel(4, 2));
    EXPECT_EQ(BondHeartsView({.count = 0}).sizeHint().width(), 0);
}

}  // namespace
}  // namespace roam::app
