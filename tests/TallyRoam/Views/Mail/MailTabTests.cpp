#include <gtest/gtest.h>

#include "tests/TallyRoam/Views/Letters/LetterFixture.hpp"

#include <algorithm>
#include <functional>
#include <memory>
#include <stdexcept>
#include <vector>

#include "RoamCore/Engines/Save/SaveStore.hpp"
#include "RoamCore/Rules/Correspondence/Mailbox.hpp"
#include "TallyRoam/Flows/Letters/LetterFlows.hpp"
#include "TallyRoam/Flows/Letters/PreparedJourney.hpp"
#include "TallyRoam/Model/AppModel.hpp"
#include "TallyRoam/Shell/Application.hpp"
#include "TallyRoam/Shell/RootContent.hpp"
#include "TallyRoam/Shell/WidgetDestination.hpp"
#include "TallyRoam/Views/Correspondence/StrayTravelerPostmark.hpp"
#include "TallyRoam/Views/Letters/LetterView.hpp"
#include "TallyRoam/Views/Mail/MailTab.hpp"
#include "TallyRoam/Views/Main/MainWindowView.hpp"
#include "TallyRoam/Views/Pixel/NavButton.hpp"
#include "TallyRoam/Views/Pixel/PixelControls.hpp"
#include "TallyRoam/Views/Pixel/ViewEnvironment.hpp"
#include "tests/TallyRoam/Model/ModelFixture.hpp"
#include "tests/TallyRoam/QtTestSupport.hpp"

#include <QCoreApplication>
#include <QLabel>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>
#include <QThreadPool>
#include <QVBoxLayout>

namespace roam::app {
namespace {

using namespace testsupport;
using letterfixture::fullLetter;

// The mail tab over a real model on a real data folder: letters 101–103 delivered an hour apart, 104
// due an hour after the fixed moment.
struct Mail {
    TemporaryFolder folder;
    MemoryUserDefaults defaults;
    std::unique_ptr<AppModel> model;
    std::unique_ptr<LocalizedRoot> root;
    MailTab* tab = nullptr;

    // `change` adds to the journey before it is saved.
    explicit Mail(const std::function<void(JourneyState&)>& change = {}) {
        ensureApplication();
        JourneyState journey = journeyFrom("shanghai");
        std::vector<Letter> letters;
        for (const auto& [id, hoursAgo] :
             {std::pair<std::int64_t, double>{101, 3}, {102, 2}, {103, 1}, {104, -1}}) {
            Letter letter = fullLetter(journey, id);
            letter.deliverAt = fixedNow().advanced(-hoursAgo * 3600);
            letters.push_back(letter);
        }
        journey.letters = letters;
        if (change)
            change(journey);
        writeSaves(folder.path(), journey, petRecord("pigeon"));
        model = std::make_unique<AppModel>(AppModel::Options{.languageOverride = Language::en,
                                                             .defaults = &defaults,
                                                             .directory = folder.path(),
                                                             .catalog = shippedCatalog(),
                                                             .themes = shippedThemes(),
                                                             .now = fixedNow,
                                                             .runtimeEnabled = false});
        model->setNow(fixedNow());
        tab = new MailTab(model.get());
        root = std::make_unique<LocalizedRoot>(model.get(), tab);
        root->setAttribute(Qt::WA_DontShowOnScreen);
        root->resize(760, 600);
        root->show();
        settle();
    }

    static void settle() {
        QCoreApplication::processEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    std::vector<std::int64_t> ids() const { return tab->listedIDs(); }
    MailListModel& rows() const { return *tab->list()->rows(); }
    // What the letter's row shows: its unread mark, and whether it is the shown letter's row.
    bool rowUnread(std::int64_t id) const { return rows().entryAt(rows().rowOf(id)).unread; }
    bool rowShown(std::int64_t id) const { return rows().isShown(rows().rowOf(id)); }
    // A click on the letter's row, brought into view first, as the user's.
    void click(std::int64_t id) const {
        MailList* list = tab->list();
        ASSERT_TRUE(list->scrollToLetter(id)) << "letter " << id << " is not listed";
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->rowRect(id).center());
    }
    // Whether the letter is read in the files, once the save worker is done.
    bool readOnDisk(std::int64_t id) const {
        model->finishSaves();
        QCoreApplication::processEvents();
        SaveStore store(folder.path(), saveStoreOptions());
        store.load();
        for (const Letter& letter : store.journey().record()->letters)
            if (letter.id == id)
                return letter.read;
        return false;
    }
    bool readInModel(std::int64_t id) const {
        for (const Letter& letter : model->state()->letters)
            if (letter.id == id)
                return letter.read;
        return false;
    }
};

// The whole main window over the fixture's model, shown at its smallest.
struct MainWindow {
    explicit MainWindow(Mail& mail)
        : view(new MainWindowView(mail.model.get())), root(mail.model.get(), view) {
        root.setAttribute(Qt::WA_DontShowOnScreen);
        root.resize(MainWindowView::minimumWindowSize);
        root.show();
        Mail::settle();
    }
    MainWindowView* view;
    LocalizedRoot root;
};

// A letter of the mailbox fixture's own, delivered between 101 and 102.
Letter ownLetter(const JourneyState& journey, std::int64_t id, Letter::Kind kind) {
    Letter letter = fullLetter(journey, id);
    letter.kind = kind;
    letter.strayReply.reset();
    letter.strayReceipts.reset();
    letter.deliverAt = fixedNow().advanced(-2.5 * 3600);
    return letter;
}

// What the list's model tells its view: rows inserted, changed, or the whole list again.
struct RowSignals {
    explicit RowSignals(MailListModel& rows)
        : inserted(&rows, &QAbstractItemModel::rowsInserted),
          changed(&rows, &QAbstractItemModel::dataChanged),
          reset(&rows, &QAbstractItemModel::modelReset) {}
    // The rows that changed, in the order told.
    std::vector<int> changedRows() const {
        std::vector<int> found;
        for (const QList<QVariant>& each : changed)
            for (int row = each.at(0).toModelIndex().row(); row <= each.at(1).toModelIndex().row(); ++row)
                found.push_back(row);
        return found;
    }
    QSignalSpy inserted;
    QSignalSpy changed;
    QSignalSpy reset;
};

// A row in a column narrower than its title's one line takes the height its title wraps to there, so
// the day line under the title always shows.
TEST(MailList, ARowTakesTheHeightItsTitleWrapsToInItsColumn) {
    testsupport::ensureApplication();
    const QString title = QStringLiteral("A festival letter: Christmas");
    int width = 240;
    const int oneLine = MailRowLayout::height(title, width);
    while (width > 100 && MailRowLayout::height(title, width) == oneLine)
        --width;
    ASSERT_GT(MailRowLayout::height(title, width), oneLine);
    Letter letter;
    letter.id = 1;
    MailListModel rows({.title = [&](const Letter&) { return title; },
                        .day = [](const std::string&) { return QStringLiteral("Dec 25, 2027"); }});
    rows.list({{.id = 1, .letter = &letter, .unread = true}}, nullptr);
    MailList list(&rows);
    list.setAttribute(Qt::WA_DontShowOnScreen);
    list.resize(width + 2 * MailRowLayout::margin, 400);
    list.show();
    QCoreApplication::processEvents();
    EXPECT_EQ(list.rowRect(1).width(), width);
    EXPECT_EQ(list.rowRect(1).height(), MailRowLayout::height(title, width));
}

TEST(MailTab, TheClockKeepsTheRowsAndAnArrivalAddsOnlyItsOwn) {
    Mail mail;
    ASSERT_EQ(mail.ids(), (std::vector<std::int64_t>{103, 102, 101}));
    RowSignals told(mail.rows());

    mail.model->setNow(fixedNow().advanced(30));
    Mail::settle();
    EXPECT_EQ(told.inserted.count() + told.changed.count() + told.reset.count(), 0)
        << "a tick that delivers nothing touches no row";

    mail.model->setNow(fixedNow().advanced(2 * 3600));
    Mail::settle();
    ASSERT_EQ(mail.ids(), (std::vector<std::int64_t>{104, 103, 102, 101}));
    ASSERT_EQ(told.inserted.count(), 1) << "the arrival is inserted on top";
    EXPECT_EQ(told.inserted.front().at(1).toInt(), 0);
    EXPECT_EQ(told.inserted.front().at(2).toInt(), 0);
    EXPECT_EQ(told.reset.count(), 0) << "the older rows stay";
}

TEST(MailTab, ReadingALetterChangesItsRowAndTheOneItTakesTheHighlightFrom) {
    Mail mail;
    ASSERT_TRUE(mail.rowUnread(102));
    RowSignals told(mail.rows());

    // Selecting it opens it in the pane, which reads it.
    mail.model->setSelectedLetterID(102);
    Mail::settle();
    EXPECT_EQ(told.reset.count() + told.inserted.count(), 0);
    std::vector<int> changed = told.changedRows();
    std::ranges::sort(changed);
    changed.erase(std::ranges::unique(changed).begin(), changed.end());
    EXPECT_EQ(changed, (std::vector<int>{0, 1})) << "the rows of 103 and 102 only";
    EXPECT_FALSE(mail.rowUnread(102));
    EXPECT_TRUE(mail.rowShown(102));
    EXPECT_FALSE(mail.rowShown(103));
    EXPECT_EQ(mail.tab->shownLetterID(), 102);
}

TEST(MailTab, AHiddenTabDoesNothingUntilItShowsAndThenCatchesUp) {
    Mail mail;
    mail.tab->hide();
    RowSignals told(mail.rows());

    mail.model->setNow(fixedNow().advanced(2 * 3600));
    ASSERT_EQ(LetterFlows(*mail.model, fixedNow).markRead(101, /*opened=*/true), FlowOutcome::done);
    Mail::settle();
    EXPECT_EQ(told.inserted.count() + told.changed.count() + told.reset.count(), 0)
        << "no row is made or changed while hidden";
    EXPECT_TRUE(mail.rowUnread(101));

    mail.tab->show();
    Mail::settle();
    EXPECT_EQ(mail.ids(), (std::vector<std::int64_t>{104, 103, 102, 101}));
    EXPECT_EQ(told.reset.count(), 0);
    EXPECT_FALSE(mail.rowUnread(101));
}

// A long life's mailbox: letters 1–400, an hour apart, the newest an hour before the fixed moment, each
// with a body long enough to scroll the pane.
void longMailbox(JourneyState& journey) {
    std::string body;
    for (int paragraph = 0; paragraph < 30; ++paragraph)
        body += "A long day on the road, and every mile of it written down for you.\n\n";
    std::vector<Letter> letters;
    for (std::int64_t id = 1; id <= 400; ++id) {
        Letter letter = fullLetter(journey, id);
        letter.kind = Letter::Kind::daily;
        letter.deliverAt = fixedNow().advanced(-static_cast<double>(401 - id) * 3600);
        letter.texts = letterfixture::both(body, body);
        letters.push_back(letter);
    }
    journey.letters = letters;
}

// The main window over the long mailbox, shown on its mail tab.
struct LongMail {
    LongMail() : mail(longMailbox) {
        // The window's own tab, in place of the fixture's.
        mail.root.reset();
        window = new MainWindowView(mail.model.get());
        root = std::make_unique<LocalizedRoot>(mail.model.get(), window);
        root->setAttribute(Qt::WA_DontShowOnScreen);
        root->resize(MainWindowView::openingSize);
        root->show();
        Mail::settle();
        mail.model->navigate(MainTab::mail);
        Mail::settle();
        mail.tab = window->mailTab();
    }
    MailTab* tab() const { return window->mailTab(); }
    // Whether the letter's row lies wholly inside the list's view.
    bool rowInView(std::int64_t id) const {
        MailList* list = tab()->list();
        return list->viewport()->rect().contains(list->rowRect(id));
    }
    Mail mail;
    MainWindowView* window = nullptr;
    std::unique_ptr<LocalizedRoot> root;
};

TEST(MailTab, OpeningTheTabComposesOnlyTheRowsInView) {
    LongMail long_;
    ASSERT_NE(long_.tab(), nullptr);
    MailListModel& rows = *long_.tab()->list()->rows();
    ASSERT_EQ(rows.rowCount(), 400);
    EXPECT_GT(rows.composedRows(), 0);
    EXPECT_LT(rows.composedRows(), 60) << "a column shows a few dozen rows, not four hundred";
    EXPECT_TRUE(long_.rowInView(400));

    // Rows far down are composed once they come into view, with their own titles.
    MailList* list = long_.tab()->list();
    list->verticalScrollBar()->setValue(list->verticalScrollBar()->maximum());
    Mail::settle();
    EXPECT_TRUE(long_.rowInView(1));
    EXPECT_EQ(rows.title(rows.rowOf(1)), rows.data(rows.index(rows.rowOf(1)), Qt::DisplayRole).toString());
    EXPECT_FALSE(rows.title(rows.rowOf(1)).isEmpty());
    EXPECT_LT(rows.composedRows(), 120);
}

TEST(MailTab, ALetterNewlyShownOpensAtItsTop) {
    LongMail long_;
    QScrollBar* pane = long_.tab()->findChild<PixelScrollArea*>()->verticalScrollBar();
    ASSERT_GT(pane->maximum(), 0) << "the letter is longer than the pane";
    pane->setValue(pane->maximum() / 2);
    long_.mail.click(399);
    Mail::settle();
    ASSERT_EQ(long_.tab()->shownLetterID(), 399);
    EXPECT_EQ(pane->value(), 0);
}

// A link to a letter far down the list selects it and brings its row into view.
TEST(MailTab, ALetterLinkOrAMemoryBookLinkSelectsAndScrollsToItsRow) {
    const std::vector<std::pair<const char*, std::function<void(AppModel&, std::int64_t)>>> links{
        {"a letter link",
         [](AppModel& model, std::int64_t id) {
             openWidgetDestination(model,
                                   *WidgetDestination::fromURL("pikkapak://letter/" + std::to_string(id)));
         }},
        {"a memory-book link",
         [](AppModel& model, std::int64_t id) {
             ASSERT_TRUE(LetterFlows(model, fixedNow).openCollectionLetter(id));
         }},
    };
    for (const auto& [name, open] : links) {
        LongMail long_;
        ASSERT_FALSE(long_.rowInView(20)) << name;
        open(*long_.mail.model, 20);
        Mail::settle();
        EXPECT_EQ(long_.tab()->shownLetterID(), 20) << name;
        EXPECT_TRUE(long_.mail.rowShown(20)) << name;
        EXPECT_TRUE(long_.rowInView(20)) << name;
    }
}

TEST(MailTab, TheReadingPaneShowsTheLetterInTheLetterViewAndReadingItSavesIt) {
    Mail mail;
    LetterView* page = mail.tab->letterView();
    ASSERT_NE(page, nullptr);
    // The newest is shown, and opened: read in memory and, once the worker has written, on disk.
    EXPECT_EQ(page->letterID(), 103);
    EXPECT_TRUE(mail.readInModel(103));
    EXPECT_TRUE(mail.readOnDisk(103));
    ASSERT_TRUE(page->page());
    EXPECT_TRUE(letterfixture::shows(*page, page->page()->voice));

    // An unread letter chosen in the list: the same page shows it, and reading it is saved.
    ASSERT_FALSE(mail.readInModel(101));
    mail.click(101);
    Mail::settle();
    EXPECT_EQ(mail.tab->letterView(), page) << "one page for every letter";
    EXPECT_EQ(page->letterID(), 101);
    EXPECT_TRUE(page->isVisibleTo(mail.root.get()));
    EXPECT_TRUE(mail.readInModel(101));
    EXPECT_FALSE(mail.rowUnread(101));
    EXPECT_TRUE(mail.readOnDisk(101));

    // A letter read already shows its page again, whole: the body is there, not only title and day.
    mail.click(103);
    Mail::settle();
    EXPECT_EQ(page->letterID(), 103);
    ASSERT_TRUE(page->page());
    EXPECT_TRUE(letterfixture::shows(*page, page->page()->voice));
    EXPECT_TRUE(letterfixture::shows(*page, page->page()->title));
}

TEST(MailTab, APageHandedTheSameLetterKeepsItsWidgets) {
    Mail mail;
    LetterView* page = mail.tab->letterView();
    const int builds = page->builds();
    mail.model->setNow(fixedNow().advanced(30));
    Mail::settle();
    EXPECT_EQ(page->builds(), builds) << "a tick rebuilds nothing";
    mail.click(102);
    Mail::settle();
    EXPECT_EQ(page->builds(), builds + 1) << "reading the letter it shows does not build the page again";
}

TEST(MailTab, ALinkOrANotificationOpensTheLetterInTheReadingPane) {
    const auto shownAfter = [](const std::function<void(AppModel&)>& open, std::int64_t id) {
        Mail mail;
        MainWindow shown(mail);
        MainWindowView* window = shown.view;
        open(*mail.model);
        Mail::settle();
        ASSERT_EQ(window->page(), MainWindowView::Page::mail);
        ASSERT_NE(window->mailTab(), nullptr);
        EXPECT_EQ(window->mailTab()->shownLetterID(), id);
        LetterView* page = window->mailTab()->letterView();
        EXPECT_EQ(page->letterID(), id);
        EXPECT_TRUE(page->isVisibleTo(&shown.root));
        ASSERT_TRUE(page->page());
        EXPECT_TRUE(letterfixture::shows(*page, page->page()->voice));
        EXPECT_TRUE(mail.readOnDisk(id));
    };
    shownAfter(
        [](AppModel& model) {
            openWidgetDestination(model, *WidgetDestination::fromURL("pikkapak://letter/101"));
        },
        101);
    shownAfter([](AppModel& model) { model.openNotificationLetter(102); }, 102);
}

// The mail tab's first opening reads the newest letter at once: a window that shows unread mail has a
// worker copy the journey beforehand, so the reading need not copy it on the main thread, and lets the
// copy go when it hides.
TEST(MailTab, AWindowShowingUnreadMailKeepsACopyOfTheJourneyForItsFirstReading) {
    Mail mail;
    // The fixture's own tab read the newest letter: it leaves, and the letter is unread again.
    mail.root->hide();
    JourneyState journey = *mail.model->state();
    for (Letter& letter : journey.letters)
        letter.read = letter.read && letter.id != 103;
    mail.model->setState(std::move(journey));
    mail.model->navigate(MainTab::home);
    MainWindow shown(mail);
    MainWindowView* window = shown.view;
    QThreadPool::globalInstance()->waitForDone();
    ASSERT_NE(window->page(), MainWindowView::Page::mail);
    EXPECT_TRUE(window->readingCopy()->isReadyFor(*mail.model->state()));

    mail.model->navigate(MainTab::mail);
    Mail::settle();
    ASSERT_NE(window->mailTab(), nullptr);
    EXPECT_EQ(window->mailTab()->shownLetterID(), 103);
    EXPECT_TRUE(mail.readInModel(103));
    EXPECT_TRUE(mail.readOnDisk(103));
    // 101 and 102 still unread: a copy of the journey as read now, for the next reading.
    QThreadPool::globalInstance()->waitForDone();
    EXPECT_TRUE(window->readingCopy()->isReadyFor(*mail.model->state()));

    shown.root.hide();
    QThreadPool::globalInstance()->waitForDone();
    EXPECT_FALSE(window->readingCopy()->isReadyFor(*mail.model->state()));
}

TEST(MailTab, AStrayLetterShowsItsPostmarkInItsHeader) {
    const EncounterAppearance pigeon{.species = "pigeon", .stage = "teen"};
    Mail mail;
    {
        JourneyState journey = *mail.model->state();
        StrayLetter stray = StrayLetter::make(
            "lighthouse", "2026-03-11", letterfixture::both("A fellow traveller", "一位旅伴"),
            letterfixture::both("Whoever finds this", "捡到信的你"),
            letterfixture::both("The keeper let me ring the bell.", "看守人让我敲了钟。"),
            letterfixture::both("Thank you for passing it on.", "谢谢你把信传下去。"));
        stray.letterId = Uuid::parse("6f1c2d3e-4b5a-4c7d-8e9f-0a1b2c3d4e5f");
        stray.originCityId = "lisbon";
        stray.originCityNames = letterfixture::both("Lisbon", "里斯本");
        stray.senderAppearance = pigeon;
        stray.replyDate = "2026-03-10";
        // Delivered on a day no letter of the journey arrived on: it stands alone in the mailbox.
        const Instant at = fixedNow().advanced(-3 * 86400);
        stray.delivery = StrayLetter::Delivery{
            .day = {.start = at.advanced(-3600), .duration = 86400}, .deliverAt = at, .read = false};
        journey.strayLetters = std::vector<StrayLetter>{stray};
        mail.model->setState(journey);
        Mail::settle();
    }
    const std::vector<std::int64_t> ids = mail.ids();
    const auto stray = std::ranges::find_if(ids, [](std::int64_t id) { return id < 0; });
    ASSERT_NE(stray, ids.end()) << "the stray reply stands alone in the list";
    mail.click(*stray);
    Mail::settle();
    LetterView* page = mail.tab->letterView();
    ASSERT_EQ(page->letterID(), *stray);
    const auto* postmark = page->findChild<StrayTravelerPostmarkView*>("stray-postmark");
    ASSERT_NE(postmark, nullptr);
    EXPECT_EQ(postmark->postmark().city, "Lisbon");
    EXPECT_TRUE(postmark->isVisibleTo(page));

    // An ordinary letter has none.
    mail.click(103);
    Mail::settle();
    EXPECT_EQ(page->findChild<StrayTravelerPostmarkView*>("stray-postmark"), nullptr);
}

// A transit encounter card with no letter of its day to ride with stands alone in the list, also when
// the hub brought nothing else.
TEST(MailTab, ATransitCardAloneIsListedWithoutOtherHubMail) {
    Mail mail([](JourneyState& journey) {
        TransitEncounterCard card;
        card.id = Uuid::random();
        card.passageDay = "2026-03-01";  // no letter of the journey is of that day
        card.texts = letterfixture::both("We shared a carriage.", "我们同坐一节车厢。");
        const Instant at = fixedNow().advanced(-4 * 86400);
        card.delivery = StrayLetter::Delivery{
            .day = {.start = at.advanced(-3600), .duration = 86400}, .deliverAt = at, .read = false};
        journey.transitEncounterCards = std::vector<TransitEncounterCard>{card};
    });
    EXPECT_EQ(mail.ids(), (std::vector<std::int64_t>{103, 102, 101, Mailbox::firstTransitCardId}));
    EXPECT_TRUE(mail.rowUnread(Mailbox::firstTransitCardId));
}

TEST(MailTab, AnArrivalLetterShowsItsItineraryAndItsSightsUnderTheirHeadings) {
    Mail mail([](JourneyState& journey) {
        Letter arrival = ownLetter(journey, 150, Letter::Kind::daily);
        arrival.facts = {
            Letter::FactSnapshot{.id = "bund",
                                 .names = letterfixture::both("The Bund", "外滩"),
                                 .sources = {"https://example.org/bund"},
                                 .summary = letterfixture::both("A riverside walk.", "江边步道。")}};
        journey.letters.push_back(arrival);
        Letter logbook = ownLetter(journey, 151, Letter::Kind::logbook);
        logbook.deliverAt = fixedNow().advanced(-2.6 * 3600);
        journey.letters.push_back(logbook);
    });
    const L10n en(Language::en);
    mail.click(150);
    Mail::settle();
    LetterView* page = mail.tab->letterView();
    ASSERT_EQ(page->letterID(), 150);
    ASSERT_TRUE(page->page());
    ASSERT_FALSE(page->page()->itinerary.empty());
    const auto* itinerary = page->findChild<PaperText*>("letter-itinerary");
    ASSERT_NE(itinerary, nullptr);
    EXPECT_EQ(itinerary->text().toStdString(), en("letter.itinerary"));
    for (const std::string& line : page->page()->itinerary)
        EXPECT_TRUE(letterfixture::shows(*page, line)) << line;
    const auto* sights = page->findChild<PaperText*>("letter-sights");
    ASSERT_NE(sights, nullptr);
    EXPECT_EQ(sights->text().toStdString(), en("letter.sights"));
    EXPECT_TRUE(letterfixture::shows(*page, "The Bund"));
    EXPECT_LT(itinerary->mapTo(page, QPoint()).y(), page->height());
    EXPECT_GT(itinerary->mapTo(page, QPoint()).y(), sights->mapTo(page, QPoint()).y())
        << "the itinerary follows the place facts";

    mail.click(151);
    Mail::settle();
    ASSERT_EQ(page->letterID(), 151);
    EXPECT_EQ(page->findChild<PaperText*>("letter-itinerary"), nullptr) << "a logbook needs no heading";
}

TEST(MainWindowRetry, TheFailureLinesRetryRunsTheRefreshTheShellGave) {
    Mail mail;
    int refreshes = 0;
    auto* content = new RootContent(*mail.model, MainWindowServices{.refresh = [&] { ++refreshes; }});
    LocalizedRoot root(mail.model.get(), content);
    root.setAttribute(Qt::WA_DontShowOnScreen);
    root.show();
    auto* window = dynamic_cast<MainWindowView*>(content->current());
    ASSERT_NE(window, nullptr);
    mail.model->setLastError(std::make_exception_ptr(std::runtime_error("disk")));
    Mail::settle();
    ASSERT_TRUE(window->failureLine()->isVisible());
    const auto buttons = window->failureLine()->findChildren<NavButton*>();
    ASSERT_EQ(buttons.size(), 1);
    QTest::mouseClick(buttons.front(), Qt::LeftButton);
    EXPECT_EQ(refreshes, 1);
}

}  // namespace
}  // namespace roam::app
