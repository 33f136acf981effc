#include <gtest/gtest.h>

#include "tests/TallyRoam/Views/Letters/LetterFixture.hpp"

#include <algorithm>
#include <functional>
#include <memory>
#include <stdexcept>
#include <vector>

#include "RoamCore/Engines/Save/SaveStore.hpp"
#include "TallyRoam/Flows/Letters/LetterFlows.hpp"
#include "TallyRoam/Model/AppModel.hpp"
#include "TallyRoam/Shell/Application.hpp"
#include "TallyRoam/Shell/RootContent.hpp"
#include "TallyRoam/Shell/WidgetDestination.hpp"
#include "TallyRoam/Views/Correspondence/StrayTravelerPostmark.hpp"
#include "TallyRoam/Views/Letters/LetterView.hpp"
#include "TallyRoam/Views/Mail/MailTab.hpp"
#include "TallyRoam/Views/Main/MainWindowView.hpp"
#include "TallyRoam/Views/Pixel/NavButton.hpp"
#include "TallyRoam/Views/Pixel/ViewEnvironment.hpp"
#include "tests/TallyRoam/Model/ModelFixture.hpp"
#include "tests/TallyRoam/QtTestSupport.hpp"

#include <QCoreApplication>
#include <QLabel>
#include <QTest>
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
    std::vector<std::int64_t> ids() const {
        std::vector<std::int64_t> found;
        for (MailRow* row : tab->rows())
            found.push_back(row->letterID());
        return found;
    }
    MailRow* row(std::int64_t id) const {
        for (MailRow* row : tab->rows())
            if (row->letterID() == id)
                return row;
        return nullptr;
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

// A letter of the mailbox fixture's own, delivered between 101 and 102.
Letter ownLetter(const JourneyState& journey, std::int64_t id, Letter::Kind kind) {
    Letter letter = fullLetter(journey, id);
    letter.kind = kind;
    letter.strayReply.reset();
    letter.strayReceipts.reset();
    letter.deliverAt = fixedNow().advanced(-2.5 * 3600);
    return letter;
}

// A row in a column narrower than its hint takes the height its title needs there: a title on one line
// at the hint's width and on two in the column kept the day line below it in view.
TEST(MailRow, ARowTakesTheHeightItsTitleWrapsToInItsColumn) {
    testsupport::ensureApplication();
    const QString title = QStringLiteral("A festival letter: Christmas");
    MailRow probe(1, title, QStringLiteral("Dec 25, 2027"), true, false);
    int width = probe.sizeHint().width();
    while (width > 100 && probe.heightForWidth(width) == probe.sizeHint().height())
        --width;
    ASSERT_GT(probe.heightForWidth(width), probe.sizeHint().height());
    QWidget column;
    auto* layout = new QVBoxLayout(&column);
    layout->setContentsMargins(0, 0, 0, 0);
    auto* row = new MailRow(1, title, QStringLiteral("Dec 25, 2027"), true, false);
    layout->addWidget(row);
    layout->addStretch(1);
    column.resize(width, 400);
    column.show();
    QCoreApplication::processEvents();
    EXPECT_EQ(row->width(), width);
    EXPECT_EQ(row->height(), row->heightForWidth(width));
}

TEST(MailTab, TheClockKeepsTheRowsAndAnArrivalAddsOnlyItsOwn) {
    Mail mail;
    ASSERT_EQ(mail.ids(), (std::vector<std::int64_t>{103, 102, 101}));
    const std::vector<MailRow*> before = mail.tab->rows();

    mail.model->setNow(fixedNow().advanced(30));
    Mail::settle();
    EXPECT_EQ(mail.tab->rows(), before) << "a tick that delivers nothing touches no row";

    mail.model->setNow(fixedNow().advanced(2 * 3600));
    Mail::settle();
    ASSERT_EQ(mail.ids(), (std::vector<std::int64_t>{104, 103, 102, 101}));
    const std::vector<MailRow*> after = mail.tab->rows();
    EXPECT_EQ(std::vector<MailRow*>(after.begin() + 1, after.end()), before) << "the older rows stay";
}

TEST(MailTab, ReadingALetterRepaintsItsRowInPlace) {
    Mail mail;
    MailRow* second = mail.row(102);
    ASSERT_NE(second, nullptr);
    ASSERT_TRUE(second->isUnread());
    const std::vector<MailRow*> before = mail.tab->rows();

    // Selecting it opens it in the pane, which reads it.
    mail.model->setSelectedLetterID(102);
    Mail::settle();
    EXPECT_EQ(mail.tab->rows(), before);
    EXPECT_FALSE(second->isUnread());
    EXPECT_TRUE(second->isShown());
    EXPECT_FALSE(mail.row(103)->isShown());
    EXPECT_EQ(mail.tab->shownLetterID(), 102);
}

TEST(MailTab, AHiddenTabDoesNothingUntilItShowsAndThenCatchesUp) {
    Mail mail;
    const std::vector<MailRow*> before = mail.tab->rows();
    mail.tab->hide();

    mail.model->setNow(fixedNow().advanced(2 * 3600));
    ASSERT_EQ(LetterFlows(*mail.model, fixedNow).markRead(101, /*opened=*/true), FlowOutcome::done);
    Mail::settle();
    EXPECT_EQ(mail.tab->rows(), before) << "no row is made or changed while hidden";
    EXPECT_TRUE(mail.row(101)->isUnread());

    mail.tab->show();
    Mail::settle();
    EXPECT_EQ(mail.ids(), (std::vector<std::int64_t>{104, 103, 102, 101}));
    EXPECT_EQ(mail.row(101), before[2]);
    EXPECT_FALSE(mail.row(101)->isUnread());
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
    QTest::mouseClick(mail.row(101), Qt::LeftButton);
    Mail::settle();
    EXPECT_EQ(mail.tab->letterView(), page) << "one page for every letter";
    EXPECT_EQ(page->letterID(), 101);
    EXPECT_TRUE(page->isVisibleTo(mail.root.get()));
    EXPECT_TRUE(mail.readInModel(101));
    EXPECT_FALSE(mail.row(101)->isUnread());
    EXPECT_TRUE(mail.readOnDisk(101));

    // A letter read already shows its page again, whole: the body is there, not only title and day.
    QTest::mouseClick(mail.row(103), Qt::LeftButton);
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
    QTest::mouseClick(mail.row(102), Qt::LeftButton);
    Mail::settle();
    EXPECT_EQ(page->builds(), builds + 1) << "reading the letter it shows does not build the page again";
}

TEST(MailTab, ALinkOrANotificationOpensTheLetterInTheReadingPane) {
    const auto shownAfter = [](const std::function<void(AppModel&)>& open, std::int64_t id) {
        Mail mail;
        auto* window = new MainWindowView(mail.model.get());
        LocalizedRoot root(mail.model.get(), window);
        root.setAttribute(Qt::WA_DontShowOnScreen);
        root.resize(MainWindowView::minimumWindowSize);
        root.show();
        Mail::settle();
        open(*mail.model);
        Mail::settle();
        ASSERT_EQ(window->page(), MainWindowView::Page::mail);
        ASSERT_NE(window->mailTab(), nullptr);
        EXPECT_EQ(window->mailTab()->shownLetterID(), id);
        LetterView* page = window->mailTab()->letterView();
        EXPECT_EQ(page->letterID(), id);
        EXPECT_TRUE(page->isVisibleTo(&root));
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
    QTest::mouseClick(mail.row(*stray), Qt::LeftButton);
    Mail::settle();
    LetterView* page = mail.tab->letterView();
    ASSERT_EQ(page->letterID(), *stray);
    const auto* postmark = page->findChild<StrayTravelerPostmarkView*>("stray-postmark");
    ASSERT_NE(postmark, nullptr);
    EXPECT_EQ(postmark->postmark().city, "Lisbon");
    EXPECT_TRUE(postmark->isVisibleTo(page));

    // An ordinary letter has none.
    QTest::mouseClick(mail.row(103), Qt::LeftButton);
    Mail::settle();
    EXPECT_EQ(page->findChild<StrayTravelerPostmarkView*>("stray-postmark"), nullptr);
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
    QTest::mouseClick(mail.row(150), Qt::LeftButton);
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

    QTest::mouseClick(mail.row(151), Qt::LeftButton);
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
