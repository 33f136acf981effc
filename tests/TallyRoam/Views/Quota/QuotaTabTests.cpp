/*
 * Checks the quota display at two levels: the functions that turn account states into a page of
 * cards and a window into a row, and then the tab inside the main window. The first group builds
 * its states with the small helpers below and counts from a fixed instant, without any widget. The
 * second links Codex in an app with a test server, clock and schedule, and follows the page the
 * tab holds as time moves, tabs change and chips are clicked. What the tab shows is compared with
 * the page the same functions make, which ties the two levels together.
 */
#include <gtest/gtest.h>

#include "RoamCore/Records/Quota/QuotaReport.hpp"
#include "TallyRoam/Views/Accounts/AccountsView.hpp"
#include "TallyRoam/Views/Accounts/QuotaTexts.hpp"
#include "TallyRoam/Views/Main/MainWindowView.hpp"
#include "TallyRoam/Views/Pixel/NavButton.hpp"
#include "TallyRoam/Views/Pixel/ViewEnvironment.hpp"
#include "TallyRoam/Views/Quota/QuotaDisplay.hpp"
#include "TallyRoam/Views/Quota/QuotaTab.hpp"
#include "tests/TallyRoam/QtTestSupport.hpp"
#include "tests/TallyRoam/Services/Quota/QuotaApp.hpp"
#include "tests/TallyRoam/TestPrograms.hpp"

#include <QApplication>
#include <QPushButton>
#include <QTest>

namespace roam::app {
namespace {

using namespace std::chrono_literals;
using namespace testsupport;

// Ages and countdowns in the display tests are offsets from this instant, so their texts don't
// depend on when the tests run.
const Instant now = Instant::fromUnix(1'800'000'000);
const L10n english(Language::en);

// `resetsIn` is in seconds from `now`; a negative value is a reset already past, and no value is a
// reset time nobody knows.
QuotaWindow window(double percent, std::optional<double> resetsIn = std::nullopt) {
    return {.kind = QuotaWindowKind::weekly,
            .remainingPercent = percent,
            .resetsAt = resetsIn ? std::optional(now.advanced(*resetsIn)) : std::nullopt};
}

// Makes a linked account whatever its status. One that was never linked is a default
// QuotaAccountState, as accounts() fills in for the sources a test leaves out.
QuotaAccountState account(QuotaStatus status, std::vector<QuotaReading> readings = {},
                          std::optional<QuotaFailure> failure = std::nullopt, bool refreshing = false) {
    QuotaAccountState state;
    state.linked = true;
    state.status = std::move(status);
    state.readings = std::move(readings);
    state.failure = std::move(failure);
    state.isRefreshing = refreshing;
    return state;
}

QuotaAccounts accounts(QuotaAccountState codex = {}, QuotaAccountState claude = {},
                       QuotaAccountState other = {}) {
    return {{QuotaSource::codex, codex}, {QuotaSource::claude, claude}, {QuotaSource::otherTools, other}};
}

// Flattens a card to its status followed by its lines in order. The "window " prefix keeps a quota
// bar distinguishable from a plain text line, so the comparison also checks where the bars stand.
std::vector<std::string> texts(const QuotaCard& card) {
    std::vector<std::string> lines{card.status};
    for (const QuotaCardLine& line : card.lines)
        lines.push_back(line.window ? "window " + line.window->remaining : line.text);
    return lines;
}

TEST(QuotaDisplay, CardsListWhatEachSourceStateCallsFor) {
    // Read ten minutes before `now`, so a card that printed the present time as the time of the
    // reading would fail.
    const QuotaReading reading{.providerID = "codex", .windows = {window(60)}, .readAt = now.advanced(-600)};
    const std::string updatedLine = english("quota.updated", QuotaTexts::timestamp(english, reading.readAt));
    struct Case {
        const char* name;
        QuotaAccountState state;
        std::vector<std::string> lines;
    };
    // Readings are listed for an ok or stale source, but not for an expired one even though it
    // still has them. A stale card ends with the reason: 60% left and a rate limit for 3600 more
    // seconds give four lines, namely the stale status, the window, the time of the reading and
    // the end of the limit.
    const std::vector<Case> cases{
        {"never linked", {}, {"Not linked yet"}},
        {"failed without readings",
         account(QuotaStatus::unavailable(QuotaUnavailable::network)),
         {english("quota.failed", english("quota.network")), "No quota to show yet."}},
        {"ok without readings", account(QuotaStatus::ok()), {"Up to date", "No quota to show yet."}},
        {"ok with a reading",
         account(QuotaStatus::ok(), {reading}),
         {"Up to date", "window 60% left", updatedLine}},
        {"readings of a failed source are not listed",
         account(QuotaStatus::expired(), {reading}),
         {english("quota.expired", "Codex"), "No quota to show yet."}},
        {"stale after a rate limit with an end",
         account(QuotaStatus::stale(reading.readAt), {reading},
                 QuotaFailure::rateLimited(now.advanced(3600))),
         {english("quota.stale", QuotaTexts::timestamp(english, reading.readAt)), "window 60% left",
          updatedLine,
          english("quota.rateLimitedUntil", QuotaTexts::timestamp(english, now.advanced(3600)))}},
        {"stale after a rate limit without an end",
         account(QuotaStatus::stale(reading.readAt), {reading}, QuotaFailure::rateLimited(std::nullopt)),
         {english("quota.stale", QuotaTexts::timestamp(english, reading.readAt)), "window 60% left",
          updatedLine, "The provider asked for a pause. Trying again later."}},
        {"stale after an outage",
         account(QuotaStatus::stale(reading.readAt), {},
                 QuotaFailure::unavailable(QuotaUnavailable::timedOut)),
         {english("quota.stale", QuotaTexts::timestamp(english, reading.readAt)), "No quota to show yet.",
          english("quota.timedOut")}},
    };
    for (const Case& c : cases) {
        const QuotaPage page = quotaPage(accounts(c.state), now, english);
        // Stops the test here if a card is missing, since the lines below index into the list.
        ASSERT_EQ(page.cards.size(), 3u);
        EXPECT_EQ(page.cards[0].title, "Codex");
        EXPECT_EQ(texts(page.cards[0]), c.lines) << c.name;
        // Being empty depends on linking, not on readings: a linked source that failed before its
        // first reading still makes a page with something on it.
        EXPECT_EQ(page.empty, !c.state.linked) << c.name;
        EXPECT_EQ(texts(page.cards[2]), std::vector<std::string>{"Not linked yet"}) << c.name;
    }
}

TEST(QuotaDisplay, OtherToolsReadingsAreHeadedByTheToolAndRefreshingIsMarked) {
    const QuotaReading reading{.providerID = "aider", .windows = {window(50), window(10)}, .readAt = now};
    const QuotaPage page =
        quotaPage(accounts({}, {}, account(QuotaStatus::ok(), {reading}, std::nullopt, true)), now, english);
    // A reference into `page`, which has to outlive it.
    const QuotaCard& other = page.cards[2];
    EXPECT_EQ(other.title, "Other coding tools");
    EXPECT_TRUE(other.refreshing);
    // The tool's name, two windows and, as in the cases above, the time of the reading.
    ASSERT_EQ(other.lines.size(), 4u);
    EXPECT_EQ(other.lines[0].text, "Aider");
    EXPECT_EQ(other.lines[0].token, ThemeToken::text);
    EXPECT_TRUE(other.lines[1].window && other.lines[2].window);
    EXPECT_FALSE(page.empty);
    // Sources nobody linked keep their cards, so the order stays Codex, Claude, other tools.
    EXPECT_EQ(page.cards[0].source, QuotaSource::codex);
    EXPECT_EQ(page.cards[1].title, "Claude");
}

TEST(QuotaDisplay, WindowRowsMarkLowQuotaRoundTheFigureAndCountDownToTheReset) {
    struct Case {
        double percent;
        // Seconds to the reset, of which only whole units are shown: 59 minutes 59 seconds reads
        // as 59 minutes, 90 minutes as 1 hour, and 1440 minutes as 1 day 0 hours. Both 30 seconds
        // ahead and 60 seconds past read as soon.
        std::optional<double> resetsIn;
        bool low;
        int fillOf100;
        std::string remaining;
        std::string reset;
    };
    // The low mark goes by the exact figure and not the printed one: 19.6 and 20 both read "20%
    // left", but only 19.6 is low. Figures out of range keep their text while the bar is held to
    // its ends, so 150 fills 100 and -5 fills 0.
    const std::vector<Case> cases{
        {19.6, std::nullopt, true, 20, "20% left", "Reset time unknown"},
        {20, 30, false, 20, "20% left", english.reset(QuotaReport::ResetDescription::soon())},
        {150, -60, false, 100, "150% left", english.reset(QuotaReport::ResetDescription::soon())},
        {-5, 59 * 60 + 59, true, 0, "-5% left", english.reset(QuotaReport::ResetDescription::minutes(59))},
        {50.5, 1440 * 60, false, 51, "51% left",
         english.reset(QuotaReport::ResetDescription::daysHours(1, 0))},
        {42, 90 * 60, false, 42, "42% left", english.reset(QuotaReport::ResetDescription::hours(1))},
    };
    for (const Case& c : cases) {
        const QuotaWindowRow row =
            quotaWindowRow(window(c.percent, c.resetsIn), now, english, Calendar::current());
        EXPECT_EQ(row.label, "Weekly");
        EXPECT_EQ(row.low, c.low) << c.percent;
        EXPECT_EQ(quotaBarFill(100, row.percent), c.fillOf100) << c.percent;
        EXPECT_EQ(row.remaining, c.remaining) << c.percent;
        EXPECT_EQ(row.reset, c.reset) << c.percent;
    }
    // NaN compares false with every bound, so limiting the range alone wouldn't catch it, and
    // converting it to an integer is undefined.
    EXPECT_EQ(quotaBarFill(100, std::nan("")), 0);
    EXPECT_EQ(quotaBarFill(7, 50), 4);  // 3.5 rounds away from zero
}

class QuotaTabTest : public ::testing::Test {
  protected:
    // The application must exist before a test body makes its first widget; the members below are
    // already built when this runs.
    void SetUp() override { ensureApplication(); }

    // Declared before the server, whose initializer reads this path.
    TemporaryFolder folder;
    ProviderServer server{folder.path()};
    TestClock clock;
    TestSchedule schedule;
    // Held as members, so both variables are in place before a test body builds its QuotaApp.
    ScopedEnvironment tool{"TALLY_ROAM_RAZIZUZI", RAZIZUZI_DOUBLE_PATH};
    ScopedEnvironment mode{"RAZIZUZI_DOUBLE_MODE", nullptr};
};

TEST_F(QuotaTabTest, TheClockRemakesNoCardWhoseTextsStayAndAHiddenTabCatchesUpWhenShown) {
    const QuotaApp app({.folder = folder.path(),
                        .server = &server,
                        .clock = clock,
                        .schedule = schedule,
                        .language = Language::en});
    auto* view = new MainWindowView(app.model.get(), {.quota = app.quota.get()});
    // Declared after the app, so the window is destroyed first, while the model it uses is still
    // alive.
    LocalizedRoot root(app.model.get(), view);
    root.resize(MainWindowView::minimumWindowSize);
    root.show();
    app.model->navigate(MainTab::data);
    app.model->setDataTab(DataTab::quota);
    auto* tab = view->pageWidget(MainWindowView::Page::quota)->findChild<QuotaTab*>();
    ASSERT_NE(tab, nullptr);
    app.link(QuotaSource::codex);
    // A widget given to deleteLater stays among its parent's children until this event is
    // delivered, and findChildren would still return it.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    // The lists hold pointers, so equal lists later mean the very same widgets and not lookalikes
    // built anew.
    const QList<QuotaBar*> bars = tab->findChildren<QuotaBar*>();
    ASSERT_FALSE(bars.empty());

    // A second rarely moves a countdown's text; only a changed page is built again.
    const QuotaPage page = tab->shown();
    app.model->setNow(app.model->now().advanced(1));
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    if (tab->shown() == page) {
        EXPECT_EQ(tab->findChildren<QuotaBar*>(), bars);
    }
    // Taken afresh, because the second that just passed may have changed the page after all.
    const QuotaPage kept = tab->shown();
    const QList<QuotaBar*> shownBars = tab->findChildren<QuotaBar*>();

    app.model->setDataTab(DataTab::dashboard);
    ASSERT_FALSE(tab->isVisible());
    // Long enough to alter a countdown that is still running, so an update behind the scenes would
    // show in the page.
    app.model->setNow(app.model->now().advanced(3 * 3600));
    EXPECT_EQ(tab->shown(), kept) << "nothing is made while hidden";
    EXPECT_EQ(tab->findChildren<QuotaBar*>(), shownBars);

    app.model->setDataTab(DataTab::quota);
    // The expected page is made with the model's moved clock, so showing the tab must bring it up
    // to date without another tick.
    EXPECT_EQ(tab->shown(), quotaPage(app.quota->quotaRuntime().accounts(), app.model->now(), L10n(Language::en)))
        << "shown again, it is the page of now";
}

TEST_F(QuotaTabTest, TheDataSectionShowsTheQuotaTabWhoseChipsOpenAccountsAndRefresh) {
    const QuotaApp app({.folder = folder.path(),
                        .server = &server,
                        .clock = clock,
                        .schedule = schedule,
                        .language = Language::en});
    auto* view = new MainWindowView(app.model.get(), {.quota = app.quota.get()});
    LocalizedRoot root(app.model.get(), view);
    root.resize(MainWindowView::minimumWindowSize);
    root.show();

    app.model->navigate(MainTab::data);
    app.model->setDataTab(DataTab::quota);
    ASSERT_EQ(view->page(), MainWindowView::Page::quota);
    auto* tab = view->pageWidget(MainWindowView::Page::quota)->findChild<QuotaTab*>();
    ASSERT_NE(tab, nullptr);
    EXPECT_TRUE(tab->shown().empty);

    app.link(QuotaSource::codex);
    // Nothing is called on the tab between linking and this check: it has to follow the accounts
    // by itself.
    EXPECT_FALSE(tab->shown().empty);
    ASSERT_FALSE(tab->shown().cards[0].lines.empty());
    EXPECT_TRUE(tab->shown().cards[0].lines[0].window.has_value());
    EXPECT_FALSE(tab->findChildren<QuotaBar*>().empty());

    // Counted before the click, so that a request beyond this number is one the chip caused. It
    // arrives some time later, hence the wait.
    const std::size_t before = server.seen().size();
    QTest::mouseClick(tab->refreshChip(), Qt::LeftButton);
    EXPECT_TRUE(waitUntil([&] { return server.seen().size() > before; }, 60s));

    QTest::mouseClick(tab->accountsChip(), Qt::LeftButton);
    EXPECT_TRUE(app.model->showingAccounts());
    EXPECT_EQ(view->page(), MainWindowView::Page::accounts);
    // Gives null if the page is another kind of widget, which the next line checks before the
    // button is used.
    auto* accounts = qobject_cast<AccountsView*>(view->pageWidget(MainWindowView::Page::accounts));
    ASSERT_NE(accounts, nullptr);
    accounts->closeButton()->click();
    EXPECT_FALSE(app.model->showingAccounts());
    // Closing the accounts leads back to the tab they were opened from, not to the start of the
    // data section.
    EXPECT_EQ(view->page(), MainWindowView::Page::quota);
    // The refresh begun by the chip may still be running; it has to end before the app and the
    // server it talks to are destroyed.
    EXPECT_TRUE(waitUntil([&] { return !app.runtime().account(QuotaSource::codex).isRefreshing; }, 60s));
}

}  // namespace
}  // namespace roam::app
