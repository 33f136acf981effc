/*
 * Checks the dashboard at two levels. The first tests call the display functions directly on small
 * hand-made data and compare texts, sizes and hit tests. The later ones open a whole DashboardTab
 * through the DashboardPage fixture, on a store filled with synthetic history, and drive it by
 * mouse. A click changes the shared selection at once, while the figures follow later, so a test
 * waits for showsCurrentSelection() and then looks its widgets up again, as the page may have
 * rebuilt them. The last two tests render the page in its various states and can leave the
 * pictures in a folder.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "PixelKit/PixelFont.hpp"
#include "RoamCore/Records/Usage/RazizuziGraph.hpp"
#include "TallyRoam/Platform/ApplicationResources.hpp"
#include "TallyRoam/Services/Dashboard/DashboardStore.hpp"
#include "TallyRoam/Views/Dashboard/ActivityCard.hpp"
#include "TallyRoam/Views/Dashboard/DashboardControls.hpp"
#include "TallyRoam/Views/Dashboard/DashboardDisplay.hpp"
#include "TallyRoam/Views/Dashboard/DashboardTab.hpp"
#include "TallyRoam/Views/Dashboard/TrendCard.hpp"
#include "TallyRoam/Views/Pixel/CardFrame.hpp"
#include "TallyRoam/Views/Pixel/PixelControls.hpp"
#include "TallyRoam/Views/Pixel/PixelLabel.hpp"
#include "TallyRoam/Views/Pixel/ViewEnvironment.hpp"
#include "tests/TallyRoam/QtTestSupport.hpp"
#include "tests/TallyRoam/Services/Dashboard/DashboardTestSupport.hpp"

#include <QAbstractButton>
#include <QImage>
#include <QMouseEvent>
#include <QTest>
#include <QTextLayout>

namespace roam::app {
namespace {

using namespace std::chrono_literals;
using dashboardtest::berlin;

AppTheme standardTheme(ThemeScheme scheme) {
    // Read from disk at the first call and kept until the process ends, so no theme built from one
    // of its definitions can outlast the catalogue.
    static const ThemeCatalog themes =
        ThemeCatalog::load(*ApplicationResources::folder() / "Content" / "themes");
    const ThemeDefinition& definition = themes.standard(scheme);
    return {definition, definition.scheme};
}

// The calendar is fixed rather than taken from the machine, and the heat grid test counts its days
// with the same one.
DashboardEnvironment environment(Language language, ThemeScheme scheme = ThemeScheme::light) {
    return {.theme = standardTheme(scheme),
            .l10n = std::make_shared<L10n>(language),
            .calendar = berlin(),
            .counters = nullptr};
}

// The pixel labels below a widget. They carry no meta-object of their own, so findChildren cannot
// tell them from other widgets.
std::vector<PixelLabel*> labelsIn(const QWidget& root) {
    // Keeps the order in which findChildren returns the widgets. The breakdown test depends on it,
    // taking a card's front label for its title.
    std::vector<PixelLabel*> labels;
    for (QWidget* widget : root.findChildren<QWidget*>())
        if (auto* label = dynamic_cast<PixelLabel*>(widget))
            labels.push_back(label);
    return labels;
}

// The window around the page: the same theme and language, as the main window gives it.
ViewEnvironment windowEnvironment(Language language, ThemeScheme scheme) {
    return {.theme = standardTheme(scheme), .language = language, .pets = {}};
}

// The fixed counts reappear in the tile tests: 3 active days of 7, and a longest streak of 5. The
// optional figures start out unset, so a test sees the dash unless it fills them in.
DashboardStats statsWith(UsageTotals totals, std::optional<UsageTotals> previous) {
    return {.totals = totals,
            .previous = previous,
            .calendarDays = 7,
            .activeDays = 3,
            .currentStreak = 2,
            .longestStreak = 5,
            .activeMs = std::nullopt,
            .peak = std::nullopt,
            .topModel = std::nullopt};
}

// ---- figures

TEST(DashboardDisplay, ChangeLinesRoundHalvesAwayAndNeedAPreviousPeriod) {
    const L10n l10n(Language::en);
    // An empty line means that no change is shown at all, which is not the same as the text for an
    // unchanged figure.
    struct Case {
        std::int64_t now;
        std::optional<std::int64_t> before;
        std::optional<std::string> line;
    };
    // Against 1000, 1005 is +0.5% and shows as +1, 995 is -0.5% and shows as -1, and 1004 is
    // +0.4%, which rounds to unchanged. 16000 is +1500%, written with a thousands separator. A
    // previous figure of zero gives no line, since there is nothing to divide by, and neither does
    // a missing period.
    const std::array<Case, 6> cases{{{1005, 1000, l10n("dashboard.delta", "+1")},
                                     {995, 1000, l10n("dashboard.delta", "-1")},
                                     {1004, 1000, l10n("dashboard.unchanged")},
                                     {16000, 1000, l10n("dashboard.delta", "+1,500")},
                                     {50, 0, std::nullopt},
                                     {50, std::nullopt, std::nullopt}}};
    for (const Case& c : cases) {
        std::optional<UsageTotals> previous;
        if (c.before)
            previous = UsageTotals{.input = *c.before};
        // Only the input is filled in, so the total under test equals it.
        EXPECT_EQ(metricDelta(statsWith({.input = c.now}, previous), DashboardMetric::total, l10n), c.line)
            << c.now;
    }
}

// A client or model named with a right-to-left override by the usage tool stays inside its own name: the
// figures drawn after it on the same line still read left to right.
TEST(DashboardDisplay, AToolOrModelNameCannotTurnTheFiguresAfterItAround) {
    // Qt needs a running application before fonts and text layouts can be used.
    testsupport::ensureApplication();
    const L10n l10n(Language::en);
    // The first two names carry an override; the last is plain and shows that the measuring itself
    // is sound.
    for (const std::string& name :
         {seriesName(l10n, "evil\u202Eedoc"), modelName(l10n, "gpt\u202E-x"), seriesName(l10n, "claude")}) {
        const QString line = QString::fromStdString(name + " 12 tokens");
        QTextLayout layout(line, pixel::PixelFont::font(12));
        layout.beginLayout();
        QTextLine drawn = layout.createLine();
        // Wide enough to keep the text on one line, because the positions below can be compared
        // only within a single line.
        drawn.setLineWidth(100000);
        layout.endLayout();
        // Searched from the end, so digits inside a name could not be mistaken for the figure.
        // After a name of six letters the "1" is at index 7, the "2" at 8 and the last letter at
        // 15; their x positions must grow in that order. An override that leaked out of the name
        // would make them fall.
        const int one = static_cast<int>(line.lastIndexOf(QStringLiteral("12")));
        EXPECT_LT(drawn.cursorToX(one), drawn.cursorToX(one + 1)) << name;
        EXPECT_LT(drawn.cursorToX(one + 1), drawn.cursorToX(line.size() - 1)) << name;
    }
}

TEST(DashboardDisplay, TilesShowMissingFiguresAsADash) {
    const L10n l10n(Language::en);
    // Cache reads are 50 of 100 tokens, hence the 50.0% in the fourth tile. The tiles are checked
    // by index, so a change in the order of metricTiles() has to be followed here.
    DashboardStats stats = statsWith({.input = 50, .cacheRead = 50}, std::nullopt);
    std::vector<MetricTile> tiles = metricTiles(stats, l10n);
    ASSERT_EQ(tiles.size(), 10u);
    EXPECT_EQ(tiles[3].value, "50.0%");
    EXPECT_EQ(tiles[5].value, "3 / 7");
    // 3 / 7 is 42.86%, rounded to a whole 43.
    EXPECT_EQ(tiles[5].detail, l10n("dashboard.activeRate", "43"));
    // Figures that are unset show a dash. The tile at index 7 also says why in its detail, while
    // the one at 8 has no detail at all.
    EXPECT_EQ(tiles[7].value, "-");
    EXPECT_EQ(tiles[7].detail, l10n("dashboard.filteredTime"));
    EXPECT_EQ(tiles[8].value, "-");
    EXPECT_EQ(tiles[8].detail, std::nullopt);
    EXPECT_EQ(tiles[9].value, "-");

    // Now both divisors are zero. The cache share has no value and becomes a dash, whereas the
    // active rate is given as 0.
    stats.totals = {};
    stats.calendarDays = 0;
    // The marker for an unknown model is replaced by a word in the reader's language and never
    // shown raw.
    stats.topModel = std::string(RazizuziGraph::unknownModel);
    tiles = metricTiles(stats, l10n);
    EXPECT_EQ(tiles[3].value, "-");
    EXPECT_EQ(tiles[5].detail, l10n("dashboard.activeRate", "0"));
    EXPECT_EQ(tiles[9].value, l10n("usage.unknownModel"));
    EXPECT_TRUE(tiles[9].small);
    // Chinese counts the longest streak as a bare number; English with its unit.
    EXPECT_EQ(metricTiles(stats, L10n(Language::zhHans))[6].detail,
              L10n(Language::zhHans)("dashboard.longest", "5"));
    EXPECT_EQ(tiles[6].detail, l10n("dashboard.longest", l10n.counted("days", 5)));
}

TEST(DashboardDisplay, HeatGridGeometryAndHitTest) {
    EXPECT_EQ(HeatGridGeometry::cellSide(700, 53), 10);
    // 53 columns in 200 points leave about 3.8 for each, gaps included, yet the side is still 4: a
    // narrow space does not shrink the cells further.
    EXPECT_EQ(HeatGridGeometry::cellSide(200, 53), 4);
    std::vector<HeatCell> cells;
    // d0 to d6 fill the first column and d7 to d9 the top of the second.
    for (int i = 0; i < 10; ++i)  // a short second column of three days
        cells.push_back(
            {.date = "d" + std::to_string(i), .week = i / 7, .weekday = i % 7, .value = 1, .level = 1});
    struct Case {
        double x, y;
        std::optional<std::string> date;
    };
    // With a pitch of 12 the first cell starts at (20, 16). The point (32, 40) is one column
    // across and two rows down, so it is d9, from 1 * 7 + 2. Row 7 and column 2 lie outside the
    // data and give nothing, as do points just left of or above the first cell.
    const std::array<Case, 8> cases{{{20, 16, "d0"},
                                     {19.9, 16, std::nullopt},
                                     {20, 15.9, std::nullopt},
                                     {31.9, 27.9, "d0"},  // the gaps right of and below a cell are its own
                                     {20, 16 + 7 * 12, std::nullopt},
                                     {32, 16 + 2 * 12, "d9"},
                                     {32, 16 + 3 * 12, std::nullopt},  // below the last day
                                     {20 + 2 * 12, 16, std::nullopt}}};
    for (const Case& c : cases) {
        const auto cell = HeatGridGeometry::cell(c.x, c.y, 12, cells);
        EXPECT_EQ(cell ? std::optional(cell->date) : std::nullopt, c.date) << c.x << "," << c.y;
    }
    // Neither of these can be turned into a column: NaN has no integer value, and a pitch of zero
    // would be a division by zero. Both must come back as no cell.
    EXPECT_EQ(HeatGridGeometry::cell(std::nan(""), 20, 12, cells), std::nullopt);
    EXPECT_EQ(HeatGridGeometry::cell(30, 20, 0, cells), std::nullopt);
}

TEST(DashboardDisplay, ActivityReadoutLooksTheDayUpInTheCurrentCells) {
    const L10n l10n(Language::en);
    DashboardHeat heat;
    heat.cells = {{.date = "2024-03-04", .week = 0, .weekday = 0, .value = 0, .level = 0},
                  {.date = "2024-03-05", .week = 0, .weekday = 1, .value = 1500, .level = 2}};
    // Shares its date with the second cell but holds an old value of 1. The readout has to show
    // 1500, which proves that it uses the date to find the day and ignores the value it was
    // handed.
    const HeatCell stale{.date = "2024-03-05", .week = 0, .weekday = 1, .value = 1, .level = 1};
    EXPECT_EQ(activityReadout(heat, std::nullopt, DashboardMetric::total, l10n), l10n("activity.help"));
    EXPECT_EQ(activityReadout(heat, stale, DashboardMetric::total, l10n),
              l10n.day("2024-03-05", true) + " \u00B7 " + format(DashboardMetric::total, 1500, Language::en));
    EXPECT_EQ(activityReadout(heat, heat.cells[0], DashboardMetric::total, l10n),
              l10n.day("2024-03-04", true) + " \u00B7 " + l10n("activity.noUsage"));
    // Once the day has left the data, the same hovered cell falls back to the help text instead of
    // showing its old figure.
    heat.cells.pop_back();
    EXPECT_EQ(activityReadout(heat, stale, DashboardMetric::total, l10n), l10n("activity.help"));
}

TEST(DashboardDisplay, BarsAndSharesKeepTheirSmallestSizes) {
    // With all values at zero the top must still be usable as a divisor, and the bar keeps a
    // height of 1 so that the day leaves a trace.
    EXPECT_EQ(MiniBarsGeometry::barHeight(0, MiniBarsGeometry::top({0, 0})), 1);
    EXPECT_EQ(MiniBarsGeometry::barHeight(10, 10), 48);
    // In proportion this bar would be 10,000 times lower than the full 48. It is drawn 2 high, so
    // a day with some use stands out from an empty one at 1.
    EXPECT_EQ(MiniBarsGeometry::barHeight(0.001, 10), 2);
    // A total of zero gives a share of zero rather than a division by zero.
    EXPECT_EQ(breakdownShareText(breakdownShare(5, 0)), "0.0%");
    EXPECT_EQ(breakdownBarWidth(0, 0, 200), 0);
    // 0.0001 of 200 is 0.02, raised to 1 because the value is not zero; a value of zero, just
    // above, gets no bar.
    EXPECT_EQ(breakdownBarWidth(1, 0.0001, 200), 1);
    EXPECT_EQ(breakdownShareText(breakdownShare(1, 3)), "33.3%");
}

TEST(DashboardDisplay, TrendReadoutAndLegendNameTheirSeries) {
    const L10n l10n(Language::en);
    DashboardTrend trend;
    trend.keys = {"2024-03-04", "2024-03-05"};
    trend.buckets = {{.start = "2024-03-04", .isWeek = false, .values = {}}};
    trend.readouts["2024-03-05"] = {.start = "2024-03-05",
                                    .isWeek = false,
                                    .total = 3,
                                    .series = {{std::string(UsageDashboard::otherSeries), 2}, {"codex", 1}}};
    trend.highest = trend.readouts["2024-03-05"];
    trend.legend = {{"codex", 1}, {std::string(UsageDashboard::otherSeries), 2}};
    trend.legendTotal = 3;
    // With nothing hovered, the readout describes the highest bucket and says so in its label.
    const auto idle = trendReadout(trend, DashboardMetric::messages, std::nullopt, l10n);
    ASSERT_TRUE(idle);
    EXPECT_EQ(idle->label, l10n("trend.highest", l10n.day("2024-03-05")));
    EXPECT_EQ(idle->series.front(), l10n("chart.seriesValue", l10n("usage.other"), "2"));
    // A hovered key the data lacks falls back to the highest bucket under its plain label.
    EXPECT_EQ(trendReadout(trend, DashboardMetric::messages, "2023-01-01", l10n)->label,
              l10n.day("2024-03-05"));
    const std::vector<TrendLegendEntry> legend = trendLegend(trend, DashboardMetric::messages, l10n);
    // Shares are taken of the legend total: 1 of 3 is 33% and 2 of 3 is 67%.
    EXPECT_EQ(legend[0].figure, l10n("chart.valueShare", "1", "33"));
    EXPECT_EQ(legend[1].figure, l10n("chart.valueShare", "2", "67"));
    // The series for everything else has no tool colour. A tool takes its position in the list, so
    // codex after claude is 1, and gets none when the position is past the number of colours, as
    // with a single colour.
    EXPECT_EQ(toolColorIndex(UsageDashboard::otherSeries, {"codex"}, 6), std::nullopt);
    EXPECT_EQ(toolColorIndex("codex", {"claude", "codex"}, 6), 1u);
    EXPECT_EQ(toolColorIndex("codex", {"claude", "codex"}, 1), std::nullopt);
    EXPECT_TRUE(trendTapPicksDay(trend));
    // One bucket now stands for a week, so a tap on it no longer names a single day.
    trend.buckets[0].isWeek = true;
    EXPECT_FALSE(trendTapPicksDay(trend));
}

// ---- the page, driven through its widgets

struct DashboardPage : ::testing::Test {
    // The skip leaves the members null. It happens in SetUp, so googletest does not go on to run
    // the test body that would use them.
    void SetUp() override {
        if (!dashboardtest::ensureWidgetApplication())
            GTEST_SKIP() << "no widget application in this process";
        store = std::make_unique<DashboardStore>("2024-03-10");
        const DashboardSyntheticData data = dashboardtest::history(400);
        store->update(data.days, data.hours, Instant{1});
        selection = std::make_unique<DashboardSelectionBinding>();
    }

    // The page inside a window root; it lives until the next page is opened or the test ends.
    DashboardTab* open(Language language, ThemeScheme scheme, QSize size, DashboardStore* shown = nullptr) {
        // A store passed in takes the place of the fixture's own. The page gets plain pointers to
        // store and selection, so both have to live longer than the root that holds it.
        auto* tab =
            new DashboardTab(environment(language, scheme), shown ? shown : store.get(), selection.get());
        // Takes the previous page down before the next one is shown, so two pages never sit in a
        // window at the same time.
        root.reset();
        root = std::make_unique<LocalizedRoot>(windowEnvironment(language, scheme), tab);
        root->resize(size);
        root->show();
        // Waits only on the fixture's own store. A caller that passes a store must wait for
        // itself, because a store without data may have nothing to deliver. The check is an EXPECT
        // since a fatal assertion cannot be used in a function that returns a value.
        if (shown == nullptr) {
            EXPECT_TRUE(testsupport::waitUntil([&] { return tab->showsCurrentSelection(); }, 60s));
        }
        QCoreApplication::processEvents();
        return tab;
    }

    // Rebuilt widgets are shown, and replaced ones deleted, at the next turn of the event loop.
    static void settle() {
        // Handling one event can post others, so a single turn may not be enough to finish a
        // rebuild.
        for (int i = 0; i < 3; ++i)
            QCoreApplication::processEvents();
        // processEvents() called like this can leave deleteLater() requests pending. Sending them
        // by hand removes the replaced widgets, which a search could otherwise still find.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    // Settles first, which may delete widgets, so a pointer found earlier should not be used after
    // another call. Returns the first visible widget whose text matches exactly, or null, which
    // callers check before they click.
    template <class Widget>
    Widget* find(QWidget& root, const QString& text) {
        settle();
        for (Widget* widget : root.findChildren<Widget*>())
            if (widget->text() == text && widget->isVisible())
                return widget;
        return nullptr;
    }

    std::unique_ptr<DashboardStore> store;
    std::unique_ptr<DashboardSelectionBinding> selection;
    std::unique_ptr<LocalizedRoot> root;  // goes first, with the page on the store
};

// Starts with a month, a day, a tool and a model all set, then takes them away step by step: the
// tool's chip removes the tool alone, and the week chip sets the period and removes the day. The
// model stays to the end.
TEST_F(DashboardPage, PeriodChipsClearAPickedDayAndClearChipsClearOnlyTheirField) {
    const auto tab = open(Language::en, ThemeScheme::light, {940, 800});
    const L10n l10n(Language::en);
    selection->setValue(
        {.period = DashboardPeriod::month, .day = "2024-03-04", .client = "codex", .model = "m"});
    ASSERT_TRUE(testsupport::waitUntil([&] { return tab->showsCurrentSelection(); }, 60s));
    QAbstractButton* week = find<QAbstractButton>(*tab, QString::fromStdString(l10n("period.week")));
    ASSERT_NE(week, nullptr);
    // The search goes by the Qt base class, and the cast is right only because the period buttons
    // are PixelChips.
    EXPECT_FALSE(static_cast<PixelChip*>(week)->isOn());  // a picked day turns every period off
    EXPECT_NE(week->focusPolicy() & Qt::TabFocus, 0);

    // The chip shows the display name "Codex" while the selection holds the key "codex". Its
    // accessible name says what a click does, not just which filter is set.
    QAbstractButton* tool = find<QAbstractButton>(*tab, QString::fromStdString(l10n("filter.chip", "Codex")));
    ASSERT_NE(tool, nullptr);
    EXPECT_EQ(tool->accessibleName().toStdString(), l10n("filter.clear", "Codex"));
    QTest::mouseClick(tool, Qt::LeftButton);
    // Checked without waiting, because the selection changes during the click and only the figures
    // come later.
    EXPECT_EQ(selection->value(),
              (DashboardSelection{.period = DashboardPeriod::month, .day = "2024-03-04", .model = "m"}));

    // The page shows its chips again once the cleared selection's figures are in.
    ASSERT_TRUE(testsupport::waitUntil([&] { return tab->showsCurrentSelection(); }, 60s));
    // Looked up afresh: the page may have replaced the earlier button while the new figures came
    // in.
    week = find<QAbstractButton>(*tab, QString::fromStdString(l10n("period.week")));
    ASSERT_NE(week, nullptr);
    QTest::mouseClick(week, Qt::LeftButton);
    EXPECT_EQ(selection->value(), (DashboardSelection{.period = DashboardPeriod::week, .model = "m"}));
    ASSERT_TRUE(testsupport::waitUntil([&] { return tab->showsCurrentSelection(); }, 60s));
    EXPECT_TRUE(
        static_cast<PixelChip*>(find<QAbstractButton>(*tab, QString::fromStdString(l10n("period.week"))))
            ->isOn());
}

TEST_F(DashboardPage, TheModelsSwitchAsksForNoNewPresentation) {
    const auto tab = open(Language::en, ThemeScheme::light, {940, 800});
    const L10n l10n(Language::en);
    // A copy of the refresh and the version are taken before the click. Both must be equal
    // afterwards, which shows that switching between tools and models redraws from figures already
    // there, although the switch is part of the selection.
    const DashboardRefresh before = *tab->lastRefresh();
    const std::int64_t version = store->version();
    QAbstractButton* models = find<QAbstractButton>(*tab, QString::fromStdString(l10n("dashboard.models")));
    ASSERT_NE(models, nullptr);
    QTest::mouseClick(models, Qt::LeftButton);
    EXPECT_TRUE(selection->value().showModels);
    EXPECT_EQ(*tab->lastRefresh(), before);
    EXPECT_EQ(store->version(), version);
    EXPECT_NE(find<QAbstractButton>(*tab, QString::fromStdString(l10n("dashboard.tools"))), nullptr);
}

TEST_F(DashboardPage, AClickOnTheHeatGridPicksThatDay) {
    const auto tab = open(Language::en, ThemeScheme::light, {940, 800});
    const auto grids = tab->findChildren<HeatGrid*>();
    ASSERT_EQ(grids.size(), 1);
    HeatGrid* grid = grids.front();
    const double pitch = grid->pitch();
    // One point inside the first cell, whose corner is at (20, 16).
    QTest::mouseClick(grid, Qt::LeftButton, {}, QPoint(21, 17));
    ASSERT_TRUE(selection->value().day.has_value());
    const std::string first = *selection->value().day;
    // The pitch may have a fraction, which the cast cuts off. The extra point in 21 makes up for
    // it: with a pitch of 12.9 the click lands at 33, just past the second column's start at 32.9.
    QTest::mouseClick(grid, Qt::LeftButton, {}, QPoint(21 + static_cast<int>(pitch), 17));
    // One column on is one week later.
    EXPECT_EQ(*DayKey::ordinal(*selection->value().day, berlin()) - *DayKey::ordinal(first, berlin()), 7);
    ASSERT_TRUE(testsupport::waitUntil([&] { return tab->showsCurrentSelection(); }, 60s));
    // The board in the store's result now begins on the picked day, so the click reached the
    // figures and not just the selection.
    EXPECT_EQ(store->result()->board.start, *selection->value().day);
}

TEST_F(DashboardPage, TheTrendChartReadsOutTheHoveredDayAndATapPicksIt) {
    const auto tab = open(Language::en, ThemeScheme::light, {940, 800});
    const L10n l10n(Language::en);
    // The accessible name includes the metric, so the chart can be found by it only while the
    // total is shown.
    const QString description = QString::fromStdString(l10n("trend.description", l10n("metric.total")));
    QWidget* chart = nullptr;
    for (QWidget* widget : tab->findChildren<QWidget*>())
        if (widget->accessibleName() == description && widget->isVisible())
            chart = widget;
    ASSERT_NE(chart, nullptr);
    // The cards carry no meta-object of their own, so findChildren cannot tell them from other widgets.
    TrendCard* card = nullptr;
    for (QWidget* widget : tab->findChildren<QWidget*>())
        if (auto* trend = dynamic_cast<TrendCard*>(widget))
            card = trend;
    ASSERT_NE(card, nullptr);
    EXPECT_EQ(card->hovered(), std::nullopt);
    // Sent straight to the chart, after the window's own enter and leave events have been handled: a
    // move to where the pointer already is would make no event, and a late leave would clear the hover.
    settle();
    // Three points from the right edge falls in the last bucket, and half the height keeps clear
    // of the top and bottom edges.
    const QPoint nearRightEdge(chart->width() - 3, chart->height() / 2);
    QMouseEvent move(QEvent::MouseMove, QPointF(nearRightEdge), chart->mapToGlobal(QPointF(nearRightEdge)),
                     Qt::NoButton, Qt::NoButton, Qt::NoModifier);
    // sendEvent() returns after the chart has handled the move, so the hover can be read straight
    // away.
    QCoreApplication::sendEvent(chart, &move);
    ASSERT_TRUE(card->hovered().has_value());
    EXPECT_EQ(*card->hovered(), "2024-03-10");  // the last day of the month's range
    // A hovered day is labelled with its date alone; the idle readout would wrap the date in the
    // text for the highest bucket.
    const QString plainLabel = QString::fromStdString(l10n.day("2024-03-10"));
    const std::vector<PixelLabel*> labels = labelsIn(*tab);
    EXPECT_TRUE(std::any_of(labels.begin(), labels.end(),
                            [&](PixelLabel* label) { return label->shownText() == plainLabel; }));

    const DashboardSelection before = selection->value();
    QTest::mouseClick(chart, Qt::LeftButton, {}, nearRightEdge);
    // Built from the selection before the click, so the comparison also shows that the tap changed
    // nothing but the day.
    DashboardSelection expected = before;
    expected.day = "2024-03-10";
    EXPECT_EQ(selection->value(), expected);

    // A metric chip changes the metric alone; the picked day stays.
    ASSERT_TRUE(testsupport::waitUntil([&] { return tab->showsCurrentSelection(); }, 60s));
    QAbstractButton* cost = find<QAbstractButton>(*tab, QString::fromStdString(l10n("metric.cost")));
    ASSERT_NE(cost, nullptr);
    QTest::mouseClick(cost, Qt::LeftButton);
    expected.metric = DashboardMetric::cost;
    EXPECT_EQ(selection->value(), expected);
}

TEST_F(DashboardPage, ABreakdownEntryTogglesItsFilter) {
    const auto tab = open(Language::en, ThemeScheme::dark, {940, 800});
    QWidget* codex = nullptr;
    // Run again before each click, because a changed filter can rebuild the card and delete the
    // entry found before. The card is recognised by its first label, the title of the tools list.
    const auto findEntry = [&] {
        settle();
        // The tools card lists its entries in ledger order: the one with the fewest tokens is last.
        for (QWidget* widget : tab->findChildren<QWidget*>()) {
            auto* card = dynamic_cast<CardFrame*>(widget);
            if (card == nullptr)
                continue;
            const std::vector<PixelLabel*> labels = labelsIn(*card);
            if (!labels.empty() &&
                labels.front()->shownText() == QString::fromStdString(L10n(Language::en)("breakdown.tools")))
                return card->findChildren<QWidget*>().back();
        }
        // The cast gives this return the same type as the other one, which the lambda needs to
        // have its return type deduced.
        return static_cast<QWidget*>(nullptr);
    };
    codex = findEntry();
    ASSERT_NE(codex, nullptr);
    QTest::mouseClick(codex, Qt::LeftButton, {}, QPoint(5, 5));
    EXPECT_EQ(selection->value().client, "codex");
    ASSERT_TRUE(testsupport::waitUntil([&] { return tab->showsCurrentSelection(); }, 60s));
    codex = findEntry();
    ASSERT_NE(codex, nullptr);
    // The same click on the same entry, now that it is the active filter, clears it again and
    // leaves the period alone.
    QTest::mouseClick(codex, Qt::LeftButton, {}, QPoint(5, 5));
    EXPECT_EQ(selection->value().client, std::nullopt);
    EXPECT_EQ(selection->value().period, DashboardPeriod::month);
}

// Renders the page in both languages and schemes at a small and a large size. With
// TALLYROAM_DASHBOARD_PNG set to a folder the pictures are kept there for a person to look at.
TEST_F(DashboardPage, RendersInEveryLanguageSchemeAndSize) {
    // When the variable is unset the pages are still rendered and measured, only not saved.
    const char* folder = std::getenv("TALLYROAM_DASHBOARD_PNG");
    for (const Language language : allLanguages) {
        for (const ThemeScheme scheme : {ThemeScheme::light, ThemeScheme::dark}) {
            for (const QSize size : {QSize(760, 800), QSize(1280, 900)}) {
                const auto tab = open(language, scheme, size);
                QWidget* page = tab->widget();
                const QImage image = page->grab().toImage();
                // A loose bound that catches a page which collapsed: at least 400 for the small
                // size and 450 for the large one.
                EXPECT_GE(image.height(), size.height() / 2);
                if (folder != nullptr) {
                    // The width is enough to tell the two sizes apart, so each combination gets a
                    // file of its own.
                    const std::string name = std::string(enumText(language)) + "-" +
                                             std::string(enumText(scheme)) + "-" +
                                             std::to_string(size.width()) + ".png";
                    image.save(QString::fromStdString((std::filesystem::path(folder) / name).string()),
                               "PNG");
                }
            }
        }
    }
}

// The page's other states at the small size: a picked day by hour, a picked day under a tool filter with
// its clear chips, and a failed read with nothing to show yet.
TEST_F(DashboardPage, RendersAPickedDayAFilterAndAFailure) {
    const char* folder = std::getenv("TALLYROAM_DASHBOARD_PNG");
    struct Case {
        const char* name;
        DashboardSelection selection;
        bool failed;
    };
    const std::array<Case, 3> cases{
        {{"day", {.day = "2024-03-09"}, false},
         {"filtered", {.day = "2024-03-09", .client = "codex", .showModels = true}, false},
         {"failed", {}, true}}};
    for (const Language language : allLanguages) {
        for (const Case& c : cases) {
            // Created inside the loop for the failed case alone, and gone at the end of the turn.
            // It never receives an update, so the page has no figures to fall back on.
            std::unique_ptr<DashboardStore> empty;
            DashboardStore* shown = store.get();
            if (c.failed) {
                empty = std::make_unique<DashboardStore>("2024-03-10");
                shown = empty.get();
            }
            // Set before the page is opened, so its first request is already for this case.
            selection->setValue(c.selection);
            DashboardTab* tab = open(language, ThemeScheme::light, {760, 800}, shown);
            const L10n l10n(language);
            // The failure is handed to the page directly, as the empty store reports none by
            // itself.
            if (c.failed)
                tab->setPageState(
                    {.noRecords = true, .failure = l10n("usage.recoverableFailure"), .retry = {}});
            // open() does not wait here, since it is always passed a store. The failed case is
            // left out because its store has no figures that could arrive.
            if (!c.failed) {
                ASSERT_TRUE(testsupport::waitUntil([&] { return tab->showsCurrentSelection(); }, 60s));
            }
            settle();
            const QImage image = tab->widget()->grab().toImage();
            EXPECT_FALSE(image.isNull());
            if (folder != nullptr) {
                const std::string name = std::string(enumText(language)) + "-" + c.name + ".png";
                image.save(QString::fromStdString((std::filesystem::path(folder) / name).string()), "PNG");
            }
            // The root belongs to the fixture and would otherwise outlive this turn's store,
            // leaving the page with a pointer to a deleted object.
            root.reset();  // before the empty store goes
        }
    }
}

}  // namespace
}  // namespace roam::app
