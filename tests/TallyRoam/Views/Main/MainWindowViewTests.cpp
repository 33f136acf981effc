/*
 * Works the main window as a reader would, with clicks, keys and closing, and checks that the tab
 * bar, the pages, the model and the saved files agree. Each test makes the Qt application first
 * and then a Window, which writes the saves and builds settings, model and widgets in that order.
 * Clicks change the model, and the view is read back to see that it followed. Calling start()
 * again replaces everything except the folder, so what is still there afterwards was read from
 * disk. The closing tests cover the question asked before an unsaved wish is left.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdlib>
#include <memory>
#include <vector>

#include "TallyRoam/Flows/Wishes/WishEditor.hpp"
#include "TallyRoam/Model/AppModel.hpp"
#include "TallyRoam/Scanning/UsageError.hpp"
#include "TallyRoam/Shell/StatusMenu.hpp"
#include "TallyRoam/Views/Dashboard/DashboardTab.hpp"
#include "TallyRoam/Views/Home/WishConfirmationCard.hpp"
#include "TallyRoam/Views/Home/WishConfirmationSheet.hpp"
#include "TallyRoam/Views/Journey/JourneyTab.hpp"
#include "TallyRoam/Views/Mail/MailTab.hpp"
#include "TallyRoam/Views/Main/MainWindowView.hpp"
#include "TallyRoam/Views/Main/Navigation.hpp"
#include "TallyRoam/Views/Map/JourneyMapView.hpp"
#include "TallyRoam/Views/Passport/PassportTab.hpp"
#include "TallyRoam/Views/Pixel/HomeCard.hpp"
#include "TallyRoam/Views/Pixel/NavButton.hpp"
#include "TallyRoam/Views/Pixel/ViewEnvironment.hpp"
#include "tests/TallyRoam/Model/ModelFixture.hpp"
#include "tests/TallyRoam/QtTestSupport.hpp"

#include <QLabel>
#include <QSignalSpy>
#include <QTest>

namespace roam::app {
namespace {

using namespace testsupport;
using Kind = Letter::Kind;

// A journey with letters of several kinds, delivered before the fixed moment, the newest unread.
JourneyState journeyWithMail() {
    JourneyState journey = journeyFrom("shanghai");
    const Letter base = journey.letters.empty() ? Letter{} : journey.letters.front();
    std::int64_t id = journey.letters.empty() ? 0 : journey.letters.back().id;
    // Appends a copy of the pattern letter under the next free id, so a call made later gets a
    // higher id. Hours become seconds before the fixed moment: 2 hours gives -7200.
    const auto add = [&](Kind kind, double hoursAgo, bool read) {
        Letter letter = base;
        letter.id = ++id;
        letter.kind = kind;
        letter.deliverAt = fixedNow().advanced(-hoursAgo * 3600);
        letter.read = read;
        journey.letters.push_back(letter);
    };
    // The mail tests count on this mix: one postcard, no weekly letter, and an unread letter that
    // marks the mail tab. They are added oldest first, so the unread one is also the newest.
    add(Kind::daily, 30, true);
    add(Kind::postcard, 20, true);
    add(Kind::daily, 2, false);
    return journey;
}

// The main window over a real model on a real data folder and settings file; `restart` is a new run.
struct Window {
    // Members are destroyed from the last to the first, so widgets go before the model, the model
    // before the settings it points to, and the folder last.
    TemporaryFolder folder;
    std::unique_ptr<FileUserDefaults> defaults;
    std::unique_ptr<AppModel> model;
    std::unique_ptr<LocalizedRoot> root;
    MainWindowView* view = nullptr;

    // Builds widgets without making the Qt application, so every test calls ensureApplication()
    // before it declares a Window.
    explicit Window(const std::optional<JourneyState>& journey = journeyWithMail()) {
        writeSaves(folder.path(), journey, petRecord("pigeon"));
        start();
    }

    void start() {
        // Widgets point to the model and the model points to the defaults, so they are released in
        // that order before the defaults are replaced. Reading defaults.json into a new object is
        // what makes a kept setting prove that it reached the file.
        root.reset();
        model.reset();
        defaults = std::make_unique<FileUserDefaults>(folder.path() / "defaults.json");
        model = std::make_unique<AppModel>(AppModel::Options{.defaults = defaults.get(),
                                                             .directory = folder.path(),
                                                             .catalog = shippedCatalog(),
                                                             .themes = shippedThemes(),
                                                             .now = fixedNow,
                                                             .runtimeEnabled = false});
        view = new MainWindowView(model.get());
        root = std::make_unique<LocalizedRoot>(model.get(), view);
        root->resize(MainWindowView::openingSize);
        // No events are processed here, so a test that depends on posted work has to process them
        // itself.
        root->show();
    }

    // The journey tab, opened by its button as the reader opens it: a tab is made when first shown.
    JourneyTab* openJourneyTab() const {
        QTest::mouseClick(view->tabButton(MainTab::journey), Qt::LeftButton);
        return view->journeyTab();
    }

    // Collects every highlighted tab instead of stopping at the first, so comparing the result
    // with a list of one button proves both that it is highlighted and that no other is.
    std::vector<NavButton*> selectedTabs() const {
        std::vector<NavButton*> selected;
        for (MainTab tab : allMainTabs)
            if (view->tabButton(tab)->isSelected())
                selected.push_back(view->tabButton(tab));
        return selected;
    }
};

TEST(MainWindowView, ClickingATabShowsItsPageAndHighlightsOnlyIt) {
    ensureApplication();
    Window window;
    struct Case {
        MainTab tab;
        MainWindowView::Page page;
        std::size_t chips;
    };
    // Home stands last because the window opens on it: clicking it first would pass even if the
    // click did nothing. The third value is the number of section chips the page shows, none for
    // the journey and home.
    const std::vector<Case> cases{
        {MainTab::journey, MainWindowView::Page::journey, 0},
        {MainTab::mail, MainWindowView::Page::mail, allMailFilters.size()},
        {MainTab::data, MainWindowView::Page::dashboard, allDataTabs.size()},
        {MainTab::collection, MainWindowView::Page::collection, 6},
        {MainTab::home, MainWindowView::Page::home, 0},
    };
    for (const Case& c : cases) {
        QTest::mouseClick(window.view->tabButton(c.tab), Qt::LeftButton);
        EXPECT_EQ(window.model->tab(), c.tab);
        EXPECT_EQ(window.view->page(), c.page);
        EXPECT_EQ(window.selectedTabs(), std::vector{window.view->tabButton(c.tab)});
        EXPECT_EQ(window.view->sectionChips().size(), c.chips) << rawValue(c.tab);
    }
}

// The data tab takes its colours and words when it is made: a change of theme or language while it is
// on screen makes it anew at once, not only the next time the tab is shown.
TEST(MainWindowView, TheDataTabFollowsAThemeOrLanguageChangeWhileItIsShown) {
    ensureApplication();
    Window window;
    // Light is set outright, so the later switch to dark is a real change whatever the window
    // started with.
    window.model->setAppearancePreference({AppearancePreference::Kind::light, {}});
    QTest::mouseClick(window.view->tabButton(MainTab::data), Qt::LeftButton);
    ASSERT_EQ(window.view->page(), MainWindowView::Page::dashboard);
    QCoreApplication::processEvents();  // a tab made while its page is on screen is shown next round
    // A replaced tab stays among the children until its deferred deletion runs, so the one on
    // screen is picked by visibility and not by its place in the list.
    const auto shownTab = [&] {
        for (DashboardTab* tab : window.view->findChildren<DashboardTab*>())
            if (tab->isVisible())
                return tab;
        // The cast gives both returns the same type, which a lambda without a declared return type
        // requires.
        return static_cast<DashboardTab*>(nullptr);
    };
    const DashboardTab* light = shownTab();
    ASSERT_NE(light, nullptr);

    window.model->setAppearancePreference({AppearancePreference::Kind::dark, {}});
    QCoreApplication::processEvents();
    const DashboardTab* dark = shownTab();
    ASSERT_NE(dark, nullptr);
    // Only the addresses are compared; the earlier tab is not read through its pointer, since it
    // may be waiting for deletion.
    EXPECT_NE(dark, light);

    window.model->setLanguagePreference(LanguagePreference::zhHans);
    QCoreApplication::processEvents();
    EXPECT_NE(shownTab(), dark);
    // Outside a running event loop processEvents() leaves deferred deletions waiting, so they are
    // sent by hand. Without this the count below would still include the replaced tabs.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(window.view->findChildren<DashboardTab*>().size(), 1u);  // the old ones are gone
}

TEST(MainWindowView, TheKeyboardReachesEveryTabAndEachCarriesItsLabelAsItsName) {
    ensureApplication();
    Window window;
    for (MainTab tab : allMainTabs) {
        NavButton* button = window.view->tabButton(tab);
        EXPECT_EQ(button->accessibleName().toStdString(), L10n(Language::en)(labelKey(tab)));
        // The policy is a set of bits, so one that holds more than tab focus passes as well:
        // strong focus, 11, has the tab bit 1, while click focus alone, 2, gives 0 and fails.
        EXPECT_NE(button->focusPolicy() & Qt::TabFocus, 0);
        button->setFocus();
        QTest::keyClick(button, Qt::Key_Space);
        EXPECT_EQ(window.model->tab(), tab);
    }
}

TEST(MainWindowView, TheSettingsPageHidesTheTabHighlightAndAnyTabLeavesIt) {
    ensureApplication();
    Window window;
    window.model->navigate(MainTab::journey);
    window.model->setShowingAccounts(true);
    EXPECT_EQ(window.view->page(), MainWindowView::Page::accounts);
    // The accounts page is no tab of its own and leaves the highlight on the tab it was opened
    // over, unlike the settings page below, which clears it.
    EXPECT_EQ(window.selectedTabs(), std::vector{window.view->tabButton(MainTab::journey)});

    QTest::mouseClick(window.view->settingsButton(), Qt::LeftButton);
    EXPECT_FALSE(window.model->showingAccounts());
    EXPECT_EQ(window.view->page(), MainWindowView::Page::settings);
    EXPECT_TRUE(window.view->settingsButton()->isSelected());
    EXPECT_TRUE(window.selectedTabs().empty());

    // The journey was also the last tab chosen before the settings opened, so this covers leaving
    // the settings for the very tab the reader came from.
    QTest::mouseClick(window.view->tabButton(MainTab::journey), Qt::LeftButton);
    EXPECT_EQ(window.view->page(), MainWindowView::Page::journey);
    EXPECT_FALSE(window.view->settingsButton()->isSelected());
}

TEST(MainWindowView, APageIsMadeWhenFirstShownAndKeptWhenShownAgain) {
    ensureApplication();
    Window window;
    using Page = MainWindowView::Page;
    ASSERT_EQ(window.view->page(), Page::home);
    EXPECT_NE(window.view->pageWidget(Page::home), nullptr);
    for (Page waiting : {Page::journey, Page::mail, Page::collection, Page::settings, Page::quota})
        EXPECT_EQ(window.view->pageWidget(waiting), nullptr) << "a page not shown yet is not made";
    EXPECT_EQ(window.view->journeyTab(), nullptr);
    EXPECT_EQ(window.view->mailTab(), nullptr);

    // Kept to compare addresses at the end: the same pointer after a visit elsewhere shows that
    // the tab was reused and not built again.
    JourneyTab* journey = window.openJourneyTab();
    ASSERT_NE(journey, nullptr);
    QWidget* journeyPage = window.view->pageWidget(Page::journey);
    EXPECT_TRUE(journeyPage->isVisible());
    EXPECT_EQ(window.view->mailTab(), nullptr) << "showing one tab makes no other";

    // The collection makes the section shown, not its neighbours.
    window.model->setCollectionTab(CollectionTab::menus);
    window.model->navigate(MainTab::collection);
    ASSERT_NE(window.view->pageWidget(Page::collection), nullptr);
    EXPECT_EQ(window.view->passportTab(), nullptr);
    window.model->setCollectionTab(CollectionTab::passport);
    ASSERT_NE(window.view->passportTab(), nullptr);
    EXPECT_TRUE(window.view->passportTab()->isVisible());

    // The journey has to be left for certain before its button is clicked again, or the test would
    // not show the page a second time.
    window.model->navigate(MainTab::home);
    EXPECT_EQ(window.openJourneyTab(), journey) << "shown again, the page made first is kept";
    EXPECT_EQ(window.view->pageWidget(Page::journey), journeyPage);
}

TEST(MainWindowView, TheMailTabIsMarkedWhileALetterIsUnread) {
    ensureApplication();
    Window window;
    EXPECT_TRUE(window.view->tabButton(MainTab::mail)->isMarked());
    // The width with the mark, kept to compare with an unmarked button. The two windows need the
    // same language and font for the difference to be the mark and its gap alone.
    const int marked = window.view->tabButton(MainTab::mail)->sizeHint().width();

    Window quiet(journeyFrom("shanghai"));
    // The state is changed as a copy and handed back whole through setState(). Every letter is set
    // to read, as the fixture's own letters may include unread ones and a single one would keep
    // the mark.
    JourneyState read = *quiet.model->state();
    for (Letter& letter : read.letters)
        letter.read = true;
    quiet.model->setState(read);
    EXPECT_FALSE(quiet.view->tabButton(MainTab::mail)->isMarked());
    EXPECT_EQ(quiet.view->tabButton(MainTab::mail)->sizeHint().width(),
              marked - NavButton::mark - NavButton::markGap);
}

TEST(MainWindowView, TheMapScopeChosenOnTheJourneyTabIsStoredAndReadBackAfterARestart) {
    ensureApplication();
    Window window;
    JourneyTab* journey = window.openJourneyTab();
    ASSERT_NE(journey, nullptr);
    // Picks the scope that is not in force, so the click is a real change whichever one the model
    // starts with.
    const JourneyMapScope other = window.model->journeyMapScope() == JourneyMapScope::world
                                      ? JourneyMapScope::region
                                      : JourneyMapScope::world;
    ASSERT_TRUE(journey->scopeChip(other)->isVisible());

    QTest::mouseClick(journey->scopeChip(other), Qt::LeftButton);
    EXPECT_EQ(window.model->journeyMapScope(), other);
    EXPECT_TRUE(journey->scopeChip(other)->isSelected());
    // The choice has to arrive in three places: the model, the chip's highlight and the input the
    // map draws from.
    EXPECT_EQ(journey->map()->input().scope, other);

    // The tab held in the journey pointer goes with the old window here, so everything below goes
    // through the tab opened after the restart.
    window.start();
    EXPECT_EQ(window.model->journeyMapScope(), other);
    EXPECT_EQ(window.view->journeyTab(), nullptr) << "a tab not shown yet is not made";
    JourneyTab* restarted = window.openJourneyTab();
    ASSERT_NE(restarted, nullptr);
    EXPECT_TRUE(restarted->scopeChip(other)->isSelected());
    EXPECT_EQ(restarted->map()->input().scope, other);
}

TEST(MainWindowView, TheMailTabFiltersItsListAndOpensTheLetterClicked) {
    ensureApplication();
    Window window;
    QTest::mouseClick(window.view->tabButton(MainTab::mail), Qt::LeftButton);
    MailTab* mail = window.view->mailTab();
    // The spy is attached after the click that built the tab, so it misses the opening of the
    // newest letter and counts only what is opened from here on.
    QSignalSpy opened(mail, &MailTab::letterOpened);

    // With nothing chosen the newest letter is shown and opened, and the selection stays empty.
    const std::vector<std::int64_t> all = mail->listedIDs();
    ASSERT_EQ(all.size(), window.model->state()->letters.size());
    EXPECT_TRUE(mail->list()->rows()->isShown(0));
    EXPECT_EQ(mail->shownLetterID(), all.front());
    EXPECT_EQ(window.model->selectedLetterID(), std::nullopt);
    ASSERT_EQ(opened.count(), 0);  // it was opened when the tab was built

    // The list runs from newest to oldest: its front is the letter shown unasked, its back the one
    // farthest from it.
    const std::int64_t older = all.back();
    // The row must be scrolled into view first, as the click below lands at a position inside the
    // visible area.
    ASSERT_TRUE(mail->list()->scrollToLetter(older));
    // The click goes to the viewport because a scroll area takes its mouse events there, and the
    // row's rectangle is used as a position within it.
    QTest::mouseClick(mail->list()->viewport(), Qt::LeftButton, {}, mail->list()->rowRect(older).center());
    EXPECT_EQ(window.model->selectedLetterID(), older);
    EXPECT_EQ(mail->shownLetterID(), older);
    ASSERT_EQ(opened.count(), 1);
    // Taking the record out of the spy also empties it.
    EXPECT_EQ(opened.takeFirst().at(0).toLongLong(), older);

    // The postcards chip lists the one postcard only; the weekly chip none, with its empty text.
    const auto chip = [&](MailFilter filter) {
        return window.view->sectionChips().at(
            static_cast<std::size_t>(std::ranges::find(allMailFilters, filter) - allMailFilters.begin()));
    };
    QTest::mouseClick(chip(MailFilter::postcards), Qt::LeftButton);
    EXPECT_EQ(window.model->mailFilter(), MailFilter::postcards);
    QCoreApplication::processEvents();
    ASSERT_EQ(mail->listedIDs().size(), 1U);
    EXPECT_TRUE(chip(MailFilter::postcards)->isSelected());
    EXPECT_FALSE(chip(MailFilter::all)->isSelected());

    QTest::mouseClick(chip(MailFilter::weekly), Qt::LeftButton);
    QCoreApplication::processEvents();
    EXPECT_TRUE(mail->listedIDs().empty());
    EXPECT_EQ(mail->paneText()->text().toStdString(), L10n(Language::en)("mail.weeklyEmpty"));
}

TEST(MainWindowView, AFailedUsageReadShowsTheFailureLineWithItsRetry) {
    ensureApplication();
    Window window;
    EXPECT_FALSE(window.view->failureLine()->isVisible());
    int retries = 0;
    window.view->onRetry = [&] { ++retries; };
    // An ordinary runtime error is enough: the line appears for a failure that is no UsageError
    // too, and it does so at once, without events being processed.
    window.model->setLastError(std::make_exception_ptr(std::runtime_error("disk")));
    EXPECT_TRUE(window.view->failureLine()->isVisible());
    const auto buttons = window.view->failureLine()->findChildren<NavButton*>();
    ASSERT_EQ(buttons.size(), 1);
    // The view does not retry by itself; it calls onRetry, so the count shows that one click makes
    // one call.
    QTest::mouseClick(buttons.front(), Qt::LeftButton);
    EXPECT_EQ(retries, 1);
}

// A read that failed says why in the words the tray uses too: a missing tool is named with the way to
// connect it, and "earlier figures are kept" only where the journey holds some.
TEST(MainWindowView, TheFailureLineNamesAMissingToolAndKeepsOnlyFiguresThereAre) {
    ensureApplication();
    const L10n en(Language::en);
    JourneyState counted = journeyFrom("shanghai");
    // One day with tokens and fuel is what makes this a journey that has figures to keep; the
    // first-day cases use the same journey without it.
    counted.days["2026-03-13"].tokens = 2'000'000;
    counted.days["2026-03-13"].fuel = 1'500'000;
    struct Case {
        const char* name;
        JourneyState journey;
        std::exception_ptr error;
        std::string line;
    };
    // Each error is made once and then copied into the cases. Exception pointers are equal only
    // when they share one exception object, so a second one made the same way would not match the
    // comparison at the end of the loop.
    const std::exception_ptr missing = std::make_exception_ptr(UsageError::missingBinary());
    const std::exception_ptr failed = std::make_exception_ptr(UsageError::failed(2));
    // The two missing-tool cases expect the same sentence, once spelled out and once by its key,
    // so earlier figures make no difference there. For a failed read they do: without figures the
    // line only reports the failure, with them it takes the recoverable wording.
    const std::array cases{
        Case{
            "first day, no tool", journeyFrom("shanghai"), missing,
            "The usage tool razizuzi is not installed. Put it on PATH, or name it with TALLY_ROAM_RAZIZUZI."},
        Case{"counted days, no tool", counted, missing, en("error.missingBinary")},
        Case{"first day, a failed read", journeyFrom("shanghai"), failed, en("usage.readFailed")},
        Case{"counted days, a failed read", counted, failed, en("usage.recoverableFailure")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Window window(c.journey);
        // The failure is recorded in the scan book as well as in the last error, so the window and
        // the tray menu below are both read from a model that stands as it would after a failed
        // read.
        window.model->updateScanBook([](ScanBook& book) { book.usageFailed = true; });
        window.model->setLastError(c.error);
        ASSERT_TRUE(window.view->failureLine()->isVisible());
        const auto labels = window.view->failureLine()->findChildren<QLabel*>();
        ASSERT_EQ(labels.size(), 1);
        EXPECT_EQ(labels.front()->text().toStdString(), c.line);
        const std::vector<StatusMenuEntry> tray = statusMenu(statusMenuState(*window.model), en);
        const bool trayNamesIt = std::ranges::any_of(tray, [&](const StatusMenuEntry& entry) {
            return entry.title == en("menu.usageFailed", en.error(c.error));
        });
        EXPECT_TRUE(trayNamesIt);
        // Only for a missing tool do window and tray share the whole sentence. For a failed read
        // the window's line depends on the figures held, so it is not compared with the tray's.
        if (c.error == missing) {
            EXPECT_EQ(en("menu.usageFailed", en.error(c.error)), "Usage not read: " + c.line);
        }
    }
}

// The wish sheet over the window, and its card while it asks.
WishConfirmationSheet* wishSheet(const MainWindowView& view) {
    return dynamic_cast<WishConfirmationSheet*>(
        view.findChild<QWidget*>(QStringLiteral("wishConfirmationSheet")));
}

// Closing the window with an unsaved wish shows the question as a sheet instead of closing. Keeping
// on editing leaves the window and the draft; saving keeps the wish, which a restart reads back, and
// then closes the window.
TEST(MainWindowView, ClosingWithAnUnsavedWishAsksAndSavingKeepsItAndCloses) {
    ensureApplication();
    Window window;
    // The editor belongs to this run's model, so the reference must not be used once start() has
    // replaced the model.
    WishEditor& editor = WishEditor::of(*window.model);
    editor.setDraft("somewhere with old bridges");
    WishConfirmationSheet* sheet = wishSheet(*window.view);
    ASSERT_NE(sheet, nullptr);
    EXPECT_FALSE(sheet->isVisible());

    // close() returns false when the window refuses the close event, which is how the question
    // holds the window open.
    EXPECT_FALSE(window.root->close());
    EXPECT_TRUE(window.root->isVisible());
    ASSERT_TRUE(sheet->isVisible());
    ASSERT_NE(sheet->card(), nullptr);
    EXPECT_EQ(sheet->geometry(), window.view->rect()) << "the sheet covers the window";
    EXPECT_EQ(sheet->card()->message(), nullptr) << "not clearing a saved wish";
    // An optional side trip that leaves the window in Chinese and dark. The checks after it go by
    // widgets and values, not by words, so they hold with or without it.
    if (const char* folder = std::getenv("TALLYROAM_HOME_PNG"))
        for (const LanguagePreference language : {LanguagePreference::en, LanguagePreference::zhHans})
            for (const AppearancePreference::Kind look :
                 {AppearancePreference::Kind::light, AppearancePreference::Kind::dark}) {
                window.model->setLanguagePreference(language);
                window.model->setAppearancePreference({look, ""});
                QCoreApplication::processEvents();
                window.root->grab().toImage().save(QString::fromStdString(
                    std::string(folder) + "/wish-sheet-" +
                    (language == LanguagePreference::en ? "en" : "zh-Hans") +
                    (look == AppearancePreference::Kind::light ? "-light" : "-dark") + ".png"));
            }
    // The answer is handled later, not within the click. The editor's focus counter is read
    // beforehand so that the wait can see it rise, which marks the return to the wish field.
    const std::int64_t focusBefore = editor.focusRequest();
    QTest::mouseClick(sheet->card()->keepEditingButton(), Qt::LeftButton);
    ASSERT_TRUE(waitUntil([&] { return editor.focusRequest() > focusBefore; }, std::chrono::seconds(20)));
    EXPECT_FALSE(sheet->isVisible());
    EXPECT_TRUE(window.root->isVisible());
    EXPECT_EQ(editor.draft(), std::optional<std::string>("somewhere with old bridges"));

    // The draft is still unsaved, so closing asks a second time, and the card is fetched again
    // instead of being kept from the first question.
    EXPECT_FALSE(window.root->close());
    ASSERT_NE(sheet->card(), nullptr);
    QTest::mouseClick(sheet->card()->saveButton(), Qt::LeftButton);
    // Saving finishes after the click has returned, and the window closes only then, so its
    // disappearance is the sign to wait for.
    ASSERT_TRUE(waitUntil([&] { return !window.root->isVisible(); }, std::chrono::seconds(20)));
    EXPECT_EQ(window.model->care()->wish, std::optional<std::string>("somewhere with old bridges"));

    window.start();
    EXPECT_EQ(window.model->care()->wish, std::optional<std::string>("somewhere with old bridges"));
    EXPECT_TRUE(window.root->close()) << "nothing unsaved: the window closes at once";
}

// Leaving the home room with a draft asks too; a draft of only spaces would clear the saved wish, and
// the card says so; discarding drops the draft and the saves keep no wish.
TEST(MainWindowView, LeavingTheRoomWithADraftAsksAndDiscardingDropsIt) {
    ensureApplication();
    Window window;
    WishEditor& editor = WishEditor::of(*window.model);
    editor.setDraft("the sea");
    editor.submit();
    // Waits for the wish to be present and for the saving to have ended; the first alone might
    // hold while the save is still running, and the next draft would then meet an unfinished one.
    ASSERT_TRUE(
        waitUntil([&] { return window.model->care()->wish.has_value() && !window.model->isSavingWish(); },
                  std::chrono::seconds(20)));
    // A draft of spaces still counts as a draft and so raises the question, although saving it
    // would leave no wish.
    editor.setDraft("   ");
    QTest::mouseClick(window.view->tabButton(MainTab::journey), Qt::LeftButton);
    WishConfirmationSheet* sheet = wishSheet(*window.view);
    ASSERT_TRUE(sheet->isVisible());
    ASSERT_NE(sheet->card(), nullptr);
    EXPECT_NE(sheet->card()->message(), nullptr) << "saving would clear the wish";
    QTest::mouseClick(sheet->card()->discardButton(), Qt::LeftButton);
    // The draft is an optional that discarding empties, which is not the same as a draft holding
    // an empty text.
    ASSERT_TRUE(waitUntil([&] { return !editor.draft().has_value(); }, std::chrono::seconds(20)));
    EXPECT_FALSE(sheet->isVisible());
    // The click that raised the question is not lost: once it is answered the window goes on to
    // the tab that was asked for.
    EXPECT_EQ(window.model->tab(), MainTab::journey);
    EXPECT_EQ(window.model->care()->wish, std::optional<std::string>("the sea")) << "the saved wish stays";
}

}  // namespace
}  // namespace roam::app
