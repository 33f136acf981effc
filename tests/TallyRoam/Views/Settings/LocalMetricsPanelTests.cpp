/*
 * Checks the metrics texts on their own and then the panel that shows them and can clear the
 * records. The text tests call MetricTexts directly with a language or an L10n and need no
 * widgets. The panel tests build real widgets, so each calls ensureApplication first; the clearing
 * test drives one panel through refusal, failure and success against a real folder, and each step
 * relies on the state the one before left behind.
 */
#include <gtest/gtest.h>

#include "TallyRoam/Model/AppModel.hpp"
#include "TallyRoam/Views/Pixel/PixelLabel.hpp"
#include "TallyRoam/Views/Pixel/ViewEnvironment.hpp"
#include "TallyRoam/Views/Settings/LocalMetricsPanel.hpp"
#include "tests/TallyRoam/Model/ModelFixture.hpp"
#include "tests/TallyRoam/QtTestSupport.hpp"
#include "tests/TallyRoam/Views/ViewTestSupport.hpp"

#include <QAbstractButton>
#include <QTest>

namespace roam::app {
namespace {

using namespace testsupport;

TEST(MetricTexts, PercentagesKeepAtMostOneFractionDigit) {
    // Whole percentages drop the fraction altogether: 1 gives 100%, not 100.0%.
    const std::pair<double, const char*> cases[] = {{1, "100%"}, {0.3333, "33.3%"}, {0.5, "50%"}, {0, "0%"}};
    for (const auto& [fraction, shown] : cases) {
        EXPECT_EQ(MetricTexts::percentage(fraction, Language::en), shown);
        EXPECT_EQ(MetricTexts::percentage(fraction, Language::zhHans), shown);
    }
    EXPECT_EQ(MetricTexts::number(12345.67, Language::en), "12,345.7");
}

TEST(MetricTexts, AWeekReadsInProgressOnlyWhileItHasThreeOpenDaysOrFewer) {
    const L10n l10n(Language::en);
    // Three and four open days sit on either side of the limit. A complete week takes the plain
    // text whatever its count, as the case with 2 shows.
    EXPECT_EQ(MetricTexts::openWeek({.openDays = 3, .isComplete = false}, l10n), l10n("metrics.openDaysInProgress", 3));
    EXPECT_EQ(MetricTexts::openWeek({.openDays = 4, .isComplete = false}, l10n), l10n("metrics.openDays", 4));
    EXPECT_EQ(MetricTexts::openWeek({.openDays = 2, .isComplete = true}, l10n), l10n("metrics.openDays", 2));
}

TEST(MetricTexts, TheOutboundDistributionIsSortedAndJoinedByADot) {
    const L10n l10n(Language::en);
    EXPECT_EQ(MetricTexts::outbound({}, l10n), "\u2014");
    // Each pair is useful days and number of trips. They go in as 3 then 1 and must come out as 1
    // then 3, and one-day trips have a text of their own.
    EXPECT_EQ(MetricTexts::outbound({{3, 1}, {1, 2}}, l10n),
              l10n("metrics.oneDayTrips", 1, 2) + "  \u00B7  " + l10n("metrics.multiDayTrips", 3, 1));
}

TEST(MetricTexts, AMissingValueIsADashAnnouncedAsNotMeasured) {
    const L10n l10n(Language::en);
    LocalMetricsSummary summary;
    summary.responseRate = 0.5;
    summary.fuel = LocalMetricsSummary::FuelComparison{.recent = 1200, .previous = 800.25};
    const std::vector<MetricLine> lines = MetricTexts::lines(summary, l10n);
    // An assertion rather than an expectation, because the fixed indices below would read past the
    // end of a shorter list. They also tie this test to the order of the lines.
    ASSERT_EQ(lines.size(), 15u);
    EXPECT_EQ(lines[0].value, "\u2014");
    EXPECT_TRUE(lines[0].missing);
    // A line without a value still shows its aim.
    EXPECT_EQ(lines[0].target, "Aim: 80%");
    EXPECT_EQ(lines[2].value, "50%");
    EXPECT_EQ(lines[13].value, "1,200");
    // 800.25 lies exactly halfway between two results and is rounded up to 800.3, not to the even
    // digit.
    EXPECT_EQ(lines[14].value, "800.3");
    EXPECT_FALSE(lines[9].target.has_value());
}

TEST(LocalMetricsPanel, ClearingAsksFirstAndSaysWhenTheFileCouldNotGo) {
    ensureApplication();
    TemporaryFolder folder;
    writeSaves(folder.path(), journeyFrom("kyoto"), petRecord("pigeon"));
    MemoryUserDefaults defaults;
    AppModel model({.defaults = &defaults, .directory = folder.path(), .now = fixedNow,
                    .applicationContent = shippedContent(), .keepsLocalMetrics = true,
                    .metricsWrite = std::make_unique<ManualWrite>()});
    ASSERT_NE(model.localMetrics(), nullptr);
    // Puts at least one day on record; without it the later checks that days are kept or cleared
    // would prove nothing.
    model.recordMetricsInteraction();
    ASSERT_FALSE(model.localMetrics()->days().empty());

    int asked = 0;
    bool answer = false;
    // The callback holds asked and answer by reference and the panel holds the model's recorder.
    // All of them are declared before root, so they outlive the widgets under it.
    auto* panel = new LocalMetricsPanel(model.localMetrics(), std::nullopt, model.now(), std::nullopt, std::nullopt,
                                        [&](const std::string&, const std::string&, const std::string&) {
                                            ++asked;
                                            return answer;
                                        });
    LocalizedRoot root(environment(ThemeScheme::light), panel);
    root.resize(500, 1400);
    root.show();
    EXPECT_FALSE(panel->isExpanded());  // nothing summarised until opened
    panel->setExpanded(true);
    // Lets the layout settle after the panel opens, so that the button has its place before it is
    // clicked.
    QCoreApplication::processEvents();
    const auto clearButton = [&] {
        // Looked up afresh for each click, so no pointer is kept across a change in the panel.
        // Hidden buttons of the same name are passed over.
        for (QAbstractButton* button : root.findChildren<QAbstractButton*>("metrics.clear"))
            if (button->isVisibleTo(&root))
                return button;
        // The cast gives both returns the same type, which a lambda without a declared return type
        // requires.
        return static_cast<QAbstractButton*>(nullptr);
    };
    ASSERT_NE(clearButton(), nullptr);
    QTest::mouseClick(clearButton(), Qt::LeftButton, {}, QPoint(4, 4));
    EXPECT_EQ(asked, 1);
    EXPECT_FALSE(model.localMetrics()->days().empty());  // kept: the user said no

    // A folder where the metrics file should be cannot be removed as a file.
    const auto metricsFile = folder.path() / "metrics.json";
    // A file left here would make create_directories fail.
    std::filesystem::remove(metricsFile);
    // The inner folder matters: std::filesystem::remove deletes an empty folder but fails on one
    // that holds something.
    std::filesystem::create_directories(metricsFile / "inside");
    answer = true;
    QTest::mouseClick(clearButton(), Qt::LeftButton, {}, QPoint(4, 4));
    QCoreApplication::processEvents();
    EXPECT_TRUE(panel->clearFailed());
    // A failed removal must leave the days in memory as well, so that memory and disk do not
    // disagree.
    EXPECT_FALSE(model.localMetrics()->days().empty());

    // With the obstacle gone, the same click succeeds and also takes back the earlier failure.
    std::filesystem::remove_all(metricsFile);
    QTest::mouseClick(clearButton(), Qt::LeftButton, {}, QPoint(4, 4));
    EXPECT_FALSE(panel->clearFailed());
    EXPECT_TRUE(model.localMetrics()->days().empty());
}

TEST(LocalMetricsPanel, ASampleStartsOpenAndWithoutRecorderOrSampleClearingIsOff) {
    ensureApplication();
    LocalMetricsSummary sample;
    sample.captures = 4;
    LocalMetricsPanel withSample(nullptr, std::nullopt, Instant{}, std::nullopt, sample, {});
    EXPECT_TRUE(withSample.isExpanded());
    EXPECT_EQ(withSample.summary(), sample);
    LocalMetricsPanel bare(nullptr, std::nullopt, Instant{}, std::nullopt, std::nullopt, {});
    // Opened by hand here, as there is no sample to start it open.
    bare.setExpanded(true);
    QAbstractButton* clear = bare.findChild<QAbstractButton*>("metrics.clear");
    ASSERT_NE(clear, nullptr);
    EXPECT_FALSE(clear->isEnabled());
}

}  // namespace
}  // namespace roam::app
