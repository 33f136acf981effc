/*
 * Exercises the collection part of the main window from two sides: through a real window driven by
 * mouse clicks, and through the plain content objects a page is built from. The window tests go
 * through one fixture, which writes save files to a temporary folder, builds a model and a window
 * over them, and can do so again to stand for a restart. A test changes the model or clicks a
 * widget, lets Qt handle its events, and then compares widgets, texts and the model's record.
 * Widget identity matters here: a pointer that stays the same shows that a page was left alone, a
 * different one that it was rebuilt. Pages and their parts can be replaced, so the tests look them
 * up again after such changes.
 */
#include <gtest/gtest.h>

#include <functional>

#include "tests/TallyRoam/Views/Letters/LetterFixture.hpp"

#include "TallyRoam/Views/Books/RideBook.hpp"
#include "TallyRoam/Views/Collection/BagCollectionView.hpp"
#include "TallyRoam/Views/Collection/CollectionViews.hpp"
#include "TallyRoam/Views/Collection/CouriersCollectionView.hpp"
#include "TallyRoam/Views/Collection/MemoryBookView.hpp"
#include "TallyRoam/Views/Collection/MenusCollectionView.hpp"
#include "TallyRoam/Views/Collection/RideBookView.hpp"
#include "TallyRoam/Views/Collection/SouvenirsCollectionView.hpp"
#include "TallyRoam/Views/Main/MainWindowView.hpp"
#include "TallyRoam/Views/Main/Navigation.hpp"
#include "TallyRoam/Views/Paper/PaperButton.hpp"
#include "TallyRoam/Views/Passport/PassportTab.hpp"

#include <QApplication>
#include <QPointer>
#include <QStackedWidget>
#include <QTest>

namespace roam::app {
namespace {

using namespace testsupport;
using namespace letterfixture;

// Gives the expected texts. It agrees with the windows because start() sets the model's language
// preference to English as well.
const L10n english(Language::en);

// The main window over a real model on a real data folder, on one collection section; `start` again is
// the next run over the same folder.
struct Collection {
    // Members are built in this order and destroyed in reverse, so the time zone is set before the
    // model exists, and the folder and defaults outlive the model that points to them.
    ScopedEnvironment timeZone{"TZ", "UTC"};
    TemporaryFolder folder;
    MemoryUserDefaults defaults;
    std::unique_ptr<AppModel> model;
    // Declared after the model so that the widgets, which hold a raw pointer to the model, are
    // destroyed first.
    std::unique_ptr<LocalizedRoot> root;
    // Not deleted here: it is handed to the root. It changes with every start(), so a page pointer
    // taken before a restart must be fetched again.
    MainWindowView* view = nullptr;
    // Kept so that a restart opens on the same section as the first run.
    CollectionTab section;

    // The order matters: widgets need an application object, and the saves must be on disk before
    // start() builds a model over the folder.
    Collection(const JourneyState& journey, const CareState& care, CollectionTab section) : section(section) {
        ensureApplication();
        writeSaves(folder.path(), journey, care);
        start();
    }

    // Ends the running window and model, if there are any, and builds new ones over the same
    // folder and defaults. What survives the call is therefore what was saved, which is how the
    // tests check persistence.
    void start() {
        // The widgets go before the model they point to. The model is reset separately because
        // assigning a new one directly would construct it while the old one still existed, with
        // both on the same folder.
        root.reset();
        model.reset();
        model = std::make_unique<AppModel>(AppModel::Options{.defaults = &defaults,
                                                             .directory = folder.path(),
                                                             .catalog = shippedCatalog(),
                                                             .themes = shippedThemes(),
                                                             .now = fixedNow,
                                                             .runtimeEnabled = false});
        model->setNow(fixedNow());
        // The tests compare literal English texts, so the language must not depend on the machine.
        model->setLanguagePreference(LanguagePreference::en);
        view = new MainWindowView(model.get());
        root = std::make_unique<LocalizedRoot>(model.get(), view);
        // Lets the window count as visible, with layout and mouse events working, without
        // appearing on the desktop.
        root->setAttribute(Qt::WA_DontShowOnScreen);
        root->resize(MainWindowView::openingSize);
        root->show();
        model->setMainWindowPresented(true);
        model->navigate(MainTab::collection);
        model->setCollectionTab(section);
        // Handles the posted events, such as layout requests, before a test looks for widgets.
        QCoreApplication::processEvents();
    }

    // Finds the first widget of the type that can be seen, searching the view's whole subtree.
    // isVisible() is false for a widget with a hidden ancestor, so a section that exists but is
    // not the current one does not count. The result is null when there is none, and callers check
    // for that.
    template <typename T>
    T* shown() const {
        for (T* widget : view->findChildren<T*>())
            if (widget->isVisible())
                return widget;
        return nullptr;
    }
    // Sends a press and a release to the widget, so a disabled button does not react as it would
    // to a direct call of its signal. The null check leaves this helper alone: the calling test is
    // marked as failed but goes on with its next line.
    void click(QAbstractButton* button) const {
        ASSERT_NE(button, nullptr);
        QTest::mouseClick(button, Qt::LeftButton);
        QCoreApplication::processEvents();
    }
};

// Builds a journey whose letters are timed relative to the fixed clock. Positive hours lie in the
// past and negative ones ahead: {900, 2} was delivered two hours ago, while {901, -5} gives
// advanced(18000) and arrives in five hours. Letters are appended in the order given, each made
// from the journey as it stands by then.
JourneyState journeyWithLetters(std::initializer_list<std::pair<std::int64_t, double>> idsAndHoursAgo) {
    JourneyState journey = journeyFrom("shanghai");
    for (const auto& [id, hoursAgo] : idsAndHoursAgo) {
        Letter letter = fullLetter(journey, id);
        letter.deliverAt = fixedNow().advanced(-hoursAgo * 3600);
        journey.letters.push_back(letter);
    }
    return journey;
}

// The defaults describe a souvenir off the shelf with neither a letter nor a box, so a test names
// just what it is about.
CareState::Souvenir souvenir(std::string id, std::optional<std::int64_t> letterId = std::nullopt,
                             bool shelved = false, std::optional<std::string> boxId = std::nullopt) {
    return {.id = std::move(id),
            .letterId = letterId,
            .boxId = std::move(boxId),
            .shelved = shelved,
            .sponsor = std::nullopt};
}

// Replaces the souvenirs of the standard pet record and leaves the rest of it, such as the bag, as
// it was.
CareState souvenirsCare(std::initializer_list<CareState::Souvenir> souvenirs) {
    CareState care = petRecord("pigeon");
    care.souvenirs = souvenirs;
    return care;
}

// Tells a rebuild from no rebuild by the address of the page's content widget. The letter was
// delivered an hour before the fixed time, so moving the clock by thirty seconds brings no
// delivery and gives the page no reason to change.
TEST(CollectionSections, TheClockKeepsAPageAndAHiddenPageCatchesUpWhenShown) {
    Collection app(journeyWithLetters({{900, 1}}), petRecord("pigeon"), CollectionTab::bag);
    auto* bag = app.shown<BagCollectionView>();
    ASSERT_NE(bag, nullptr);
    // Fetches the page's direct child again at each call, because a rebuild puts another widget in
    // its place.
    const auto content = [&] { return bag->findChild<QWidget*>(QString(), Qt::FindDirectChildrenOnly); };
    QWidget* before = content();
    ASSERT_NE(before, nullptr);

    app.model->setNow(fixedNow().advanced(30));
    QCoreApplication::processEvents();
    EXPECT_EQ(content(), before) << "a tick that delivers no letter leaves the page as it is";

    app.model->setCollectionTab(CollectionTab::souvenirs);
    QCoreApplication::processEvents();
    ASSERT_FALSE(bag->isVisible());
    // The record is copied, changed and set as a whole, so the model learns of the change through
    // setCare().
    CareState care = *app.model->care();
    care.bag.todayItem = "raincoat";
    app.model->setCare(care);
    QCoreApplication::processEvents();
    EXPECT_EQ(content(), before) << "nothing is made while hidden";

    // Showing the page again is what applies the change made while it was hidden, so both the
    // content widget and the selection must now be new.
    app.model->setCollectionTab(CollectionTab::bag);
    QCoreApplication::processEvents();
    EXPECT_NE(content(), before);
    ASSERT_TRUE(bag->shown());
    EXPECT_EQ(bag->shown()->selectedID, std::optional<std::string>("raincoat"));
}

// Follows the same two tiles and the card through four changes. The letter is due one hour after
// the fixed time and the clock later moves by two, so the card starts with a disabled link and
// gets an enabled one. Equal tile pointers show that no tile was rebuilt on the way, until the
// selection itself moves.
TEST(CollectionSections, AShownPageKeepsTheWidgetsOfWhatStayedAndShowsWhatChanged) {
    // The crane's letter arrives in an hour; the keychain came in a weekly box.
    Collection app(journeyWithLetters({{900, -1}}),
                   souvenirsCare({souvenir("paper-crane", 900),
                                  souvenir("brass-keychain", std::nullopt, false, "box-1")}),
                   CollectionTab::souvenirs);
    auto* souvenirs = app.shown<SouvenirsCollectionView>();
    ASSERT_NE(souvenirs, nullptr);
    ASSERT_NE(souvenirs->grid(), nullptr);
    // Both lookups run anew at each use, since the card they start from is replaced during the
    // test.
    const auto card = [&] { return souvenirs->findChild<ItemPaper*>(QStringLiteral("souvenir-card")); };
    const auto link = [&] { return card()->findChild<ItemOrigin*>()->link(); };
    ItemTile* crane = souvenirs->grid()->tile("paper-crane");
    ItemTile* keychain = souvenirs->grid()->tile("brass-keychain");
    ASSERT_NE(crane, nullptr);
    ASSERT_NE(keychain, nullptr);
    ASSERT_TRUE(crane->isSelected());
    // A QPointer becomes null when its object is deleted, so it can prove that the old card is
    // gone, where a raw pointer would keep its old value.
    QPointer<ItemPaper> firstCard = card();
    ASSERT_FALSE(firstCard.isNull());
    ASSERT_FALSE(link()->isEnabled()) << "the letter is still on its way";

    // Applies a change and lets it settle completely. Processing events outside a running event
    // loop does not carry out deleteLater(), so the deferred deletions are sent explicitly;
    // without that, replaced cards would live on and the null checks would fail. The last round
    // handles what the deletions cause.
    const auto change = [&](const std::function<void()>& apply) {
        apply();
        QCoreApplication::processEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCoreApplication::processEvents();
    };
    // The id must be in the record, as the search result is used directly.
    const auto shelve = [&](const std::string& id) {
        CareState care = *app.model->care();
        std::ranges::find(care.souvenirs, id, &CareState::Souvenir::id)->shelved = true;
        app.model->setCare(care);
    };

    // Another souvenir goes on the shelf: nothing the page shows changes.
    change([&] { shelve("brass-keychain"); });
    EXPECT_EQ(souvenirs->grid()->tile("paper-crane"), crane);
    EXPECT_EQ(souvenirs->grid()->tile("brass-keychain"), keychain);
    EXPECT_EQ(card(), firstCard.data());

    // The letter arrives: only the card, whose link now opens it, is made anew.
    change([&] { app.model->setNow(fixedNow().advanced(2 * 3600)); });
    EXPECT_EQ(souvenirs->grid()->tile("paper-crane"), crane);
    EXPECT_EQ(souvenirs->grid()->tile("brass-keychain"), keychain);
    EXPECT_TRUE(firstCard.isNull()) << "the card that showed the letter on its way is gone";
    ASSERT_NE(card(), nullptr);
    EXPECT_TRUE(link()->isEnabled());
    // Taken after the rebuild, so the next step can show that this second card is replaced in its
    // turn.
    QPointer<ItemPaper> deliveredCard = card();

    // The selected souvenir goes on the shelf: its card says so, the tiles stay as they were.
    change([&] { shelve("paper-crane"); });
    EXPECT_EQ(souvenirs->grid()->tile("paper-crane"), crane);
    EXPECT_EQ(souvenirs->grid()->tile("brass-keychain"), keychain);
    EXPECT_TRUE(deliveredCard.isNull());
    ASSERT_NE(souvenirs->action(), nullptr);
    EXPECT_EQ(souvenirs->action()->text().toStdString(), "Take it off the shelf");
    EXPECT_TRUE(crane->isVisible() && keychain->isVisible() && card()->isVisible());

    // A click moves the selection: the two tiles whose mark changed are new, and they answer clicks.
    app.click(keychain);
    // The replaced tiles are deleted at this point. From here on the tiles are fetched by id,
    // because the two pointers from the beginning may refer to deleted widgets.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    ASSERT_NE(souvenirs->grid()->tile("brass-keychain"), nullptr);
    EXPECT_TRUE(souvenirs->grid()->tile("brass-keychain")->isSelected());
    EXPECT_FALSE(souvenirs->grid()->tile("paper-crane")->isSelected());
    app.click(souvenirs->grid()->tile("paper-crane"));
    EXPECT_TRUE(souvenirs->grid()->tile("paper-crane")->isSelected());
    EXPECT_EQ(souvenirs->shown()->selectedID, std::optional<std::string>("paper-crane"));
}

// Walks one choice through its whole life: select a tile, pack it, replace it, restart, take it
// out, restart again. Selecting a tile changes the page alone; the record changes when the action
// button is clicked.
TEST(BagCollectionView, PacksTheChosenItemForTodayAndKeepsTheChoiceAfterARestart) {
    Collection app(journeyFrom("shanghai"), petRecord("pigeon"), CollectionTab::bag);
    auto* bag = app.shown<BagCollectionView>();
    ASSERT_NE(bag, nullptr);
    ASSERT_TRUE(bag->shown());
    ASSERT_FALSE(bag->shown()->items.empty());
    ASSERT_EQ(bag->shown()->selectedID, bag->shown()->items.front().id) << "nothing carried: the first item";
    // The test clicks the raincoat next, which would prove nothing if it were selected already.
    ASSERT_NE(bag->shown()->selectedID, std::optional<std::string>("raincoat"));
    EXPECT_EQ(bag->action()->text().toStdString(), "Carry it today");
    // The pet is on its way: the hint speaks of today, not of the first day.
    EXPECT_EQ(bag->shown()->card->footer,
              "Pack one thing for today, or leave the bag to chance: it picks one itself.");

    // The old mark must go as well, so both the new tile and the first item's tile are checked.
    app.click(bag->grid()->tile("raincoat"));
    EXPECT_EQ(bag->selectedItemID(), std::optional<std::string>("raincoat"));
    EXPECT_TRUE(bag->grid()->tile("raincoat")->isSelected());
    EXPECT_FALSE(bag->grid()->tile(bag->shown()->items.front().id)->isSelected());
    app.click(bag->action());
    EXPECT_EQ(app.model->care()->bag.todayItem, std::optional<std::string>("raincoat"));
    EXPECT_EQ(bag->action()->text().toStdString(), "Leave it at home today");

    // Another item replaces the choice: the pet carries one thing a day.
    app.click(bag->grid()->tile("note-slip"));
    // The button speaks of the selected item, not of the bag: the raincoat is still packed, but
    // the slip is not, so the offer is to carry it.
    EXPECT_EQ(bag->action()->text().toStdString(), "Carry it today");
    app.click(bag->action());
    EXPECT_EQ(app.model->care()->bag.todayItem, std::optional<std::string>("note-slip"));

    app.start();
    // The restart destroyed the former page, so the pointer has to be renewed before use.
    bag = app.shown<BagCollectionView>();
    ASSERT_NE(bag, nullptr);
    EXPECT_EQ(app.model->care()->bag.todayItem, std::optional<std::string>("note-slip"));
    // The selection made by clicking went with the old window. The page starts from the packed
    // item instead, which is why it does not fall back to the first one as it did at the
    // beginning.
    EXPECT_EQ(bag->shown()->selectedID, std::optional<std::string>("note-slip"))
        << "today's item comes first";
    EXPECT_EQ(bag->action()->text().toStdString(), "Leave it at home today");
    app.click(bag->action());
    EXPECT_EQ(app.model->care()->bag.todayItem, std::nullopt);

    // An emptied choice has to be saved too, otherwise the slip would come back with the next run.
    app.start();
    EXPECT_EQ(app.model->care()->bag.todayItem, std::nullopt);
}

// Four of the five souvenirs start on the shelf, which fills it. The fifth is refused, then one of
// the four is taken down and the fifth fits. The restart at the end shows that both moves were
// saved.
TEST(SouvenirsCollectionView, PutsASouvenirOnTheShelfOnlyWhileTheShelfHasRoom) {
    Collection app(
        journeyWithLetters({{900, 2}}),
        souvenirsCare({souvenir("travel-magnet", std::nullopt, true),
                       souvenir("brass-keychain", std::nullopt, true),
                       souvenir("travel-pennant", std::nullopt, true),
                       souvenir("pocket-compass", std::nullopt, true), souvenir("paper-crane", 900)}),
        CollectionTab::souvenirs);
    auto* souvenirs = app.shown<SouvenirsCollectionView>();
    ASSERT_NE(souvenirs, nullptr);
    app.click(souvenirs->grid()->tile("paper-crane"));
    ASSERT_TRUE(souvenirs->shown()->card);
    EXPECT_EQ(souvenirs->action()->text().toStdString(), "Put it on the shelf");
    EXPECT_EQ(souvenirs->shown()->card->shelfFull,
              std::optional<std::string>("The shelf is full: take one down first."));
    EXPECT_TRUE(souvenirs->action()->isEnabled()) << "the model explains the refusal, not the button";
    // A copy of the whole record, so the comparison after the refused click would notice a change
    // anywhere in it, not just in the shelf flag.
    const CareState before = *app.model->care();
    app.click(souvenirs->action());
    EXPECT_EQ(*app.model->care(), before);

    // A shelved souvenir gets no note about the full shelf, since taking it down needs no room.
    app.click(souvenirs->grid()->tile("brass-keychain"));
    EXPECT_EQ(souvenirs->action()->text().toStdString(), "Take it off the shelf");
    EXPECT_FALSE(souvenirs->shown()->card->shelfFull);
    app.click(souvenirs->action());
    EXPECT_EQ(souvenirs->action()->text().toStdString(), "Put it on the shelf");
    // Taking a souvenir down leaves it selected, so the button now offers the opposite step for
    // the same item.
    EXPECT_EQ(souvenirs->selectedItemID(), std::optional<std::string>("brass-keychain"));

    app.click(souvenirs->grid()->tile("paper-crane"));
    EXPECT_FALSE(souvenirs->shown()->card->shelfFull);
    app.click(souvenirs->action());
    EXPECT_EQ(souvenirs->action()->text().toStdString(), "Take it off the shelf");

    app.start();
    // Reads through the fixture's current model at each call, and so sees the record loaded by the
    // restart.
    const auto shelved = [&](const std::string& id) {
        return std::ranges::find(app.model->care()->souvenirs, id, &CareState::Souvenir::id)->shelved;
    };
    EXPECT_FALSE(shelved("brass-keychain"));
    EXPECT_TRUE(shelved("paper-crane"));
}

// One click has to change several things together: the tab, the selected letter, the mail filter
// and the page the window shows. Model and window are checked separately, as the first could move
// without the second.
TEST(SouvenirsCollectionView, ASouvenirsLetterLinkOpensTheLetterInTheMailTab) {
    Collection app(journeyWithLetters({{900, 2}}), souvenirsCare({souvenir("paper-crane", 900)}),
                   CollectionTab::souvenirs);
    auto* souvenirs = app.shown<SouvenirsCollectionView>();
    ASSERT_NE(souvenirs, nullptr);
    auto* origin = souvenirs->findChild<ItemOrigin*>();
    ASSERT_NE(origin, nullptr);
    ASSERT_NE(origin->link(), nullptr);
    app.click(origin->link());
    EXPECT_EQ(app.model->tab(), MainTab::mail);
    EXPECT_EQ(app.model->selectedLetterID(), std::optional<std::int64_t>(900));
    EXPECT_EQ(app.model->mailFilter(), MailFilter::all);
    EXPECT_EQ(app.view->page(), MainWindowView::Page::mail);
}

// The record lists the Shanghai menu first, so finding Hangzhou in front shows that the page sorts
// its sections. With nothing chosen, the first menu in that sorted order is selected, and its
// letter is five hours away, which gives the disabled link.
TEST(MenusCollectionView, ListsMenusByCityAndLinksEachToItsLetterOnceDelivered) {
    CareState care = petRecord("pigeon");
    // Hangzhou sorts before Shanghai; its menu's letter is still on its way.
    care.menus = {{.id = "shanghai-xiaolongbao", .letterId = 900},
                  {.id = "hangzhou-longjing-shrimp", .letterId = 901}};
    Collection app(journeyWithLetters({{900, 2}, {901, -5}}), care, CollectionTab::menus);
    auto* menus = app.shown<MenusCollectionView>();
    ASSERT_NE(menus, nullptr);
    ASSERT_TRUE(menus->shown());
    ASSERT_EQ(menus->shown()->sections.size(), 2u);
    EXPECT_EQ(menus->shown()->sections[0].cityId, "hangzhou");
    EXPECT_EQ(menus->shown()->sections[1].cityId, "shanghai");
    EXPECT_EQ(menus->shown()->selectedID, std::optional<std::string>("hangzhou-longjing-shrimp"));

    auto* origin = menus->findChild<ItemOrigin*>();
    ASSERT_NE(origin, nullptr);
    ASSERT_NE(origin->link(), nullptr);
    EXPECT_FALSE(origin->link()->isEnabled()) << "its letter is not delivered yet";

    // There is one grid per city but a single selection for the page: choosing in the second grid
    // must clear the mark in the first.
    ASSERT_EQ(menus->grids().size(), 2u);
    app.click(menus->grids()[1]->tile("shanghai-xiaolongbao"));
    EXPECT_TRUE(menus->grids()[1]->tile("shanghai-xiaolongbao")->isSelected());
    EXPECT_FALSE(menus->grids()[0]->tile("hangzhou-longjing-shrimp")->isSelected());
    // Looked up again because the card belongs to the selected menu, which the click has just
    // changed.
    origin = menus->findChild<ItemOrigin*>();
    ASSERT_NE(origin->link(), nullptr);
    ASSERT_TRUE(origin->link()->isEnabled());
    app.click(origin->link());
    EXPECT_EQ(app.model->tab(), MainTab::mail);
    EXPECT_EQ(app.model->selectedLetterID(), std::optional<std::int64_t>(900));
}

// A widget shown before it has a parent opens as a window of its own, if only for a moment.
TEST(CollectionSections, BuildingEverySectionOpensNoWindowOfItsOwn) {
    // Installed on the application, it sees the events of every widget. It notes those shown while
    // being a window, which is what a widget without a parent is. The class name is copied at once
    // because the widget may be gone when the results are read; its pointer is merely compared.
    struct WindowWatch : QObject {
        std::vector<std::pair<const QWidget*, std::string>> opened;
        bool eventFilter(QObject* object, QEvent* event) override {
            if (event->type() == QEvent::Show)
                if (auto* widget = qobject_cast<QWidget*>(object); widget != nullptr && widget->isWindow())
                    opened.emplace_back(widget, widget->metaObject()->className());
            // Returning false lets the event go on to its receiver, so watching changes nothing.
            return false;
        }
    } watch;
    testsupport::ensureApplication();  // the filter goes on the application before the first view
    QApplication::instance()->installEventFilter(&watch);
    // Souvenirs and menus with letters are needed so that the sections build their cards and links
    // too, not just empty pages.
    CareState care = souvenirsCare({souvenir("paper-crane", 900), souvenir("brass-keychain", 901)});
    care.menus = {{.id = "shanghai-xiaolongbao", .letterId = 900},
                  {.id = "hangzhou-longjing-shrimp", .letterId = 901}};
    Collection app(journeyWithLetters({{900, 2}, {901, -5}}), care, CollectionTab::souvenirs);
    for (CollectionTab section : allCollectionTabs) {
        app.model->setCollectionTab(section);
        QCoreApplication::processEvents();
    }
    // Watching ends before the checks, so the tear-down of the window plays no part in the result.
    QApplication::instance()->removeEventFilter(&watch);
    // Guards against an empty success: without any link built, the loop below could pass while
    // testing little.
    ASSERT_NE(app.view->findChild<ItemOrigin*>(), nullptr) << "the sections hold links to letters";
    // The root is the one widget allowed to open as a window.
    for (const auto& [widget, name] : watch.opened)
        EXPECT_EQ(widget, app.root.get()) << name << " opened as a window";
}

// Starts with readable saves, damages the journey file and starts again, so the lock comes from
// loading. One souvenir is in the record because the shelf button belongs to a souvenir's card.
TEST(CollectionSections, WhileTheSavesAreLockedTheBagAndShelfButtonsAreDisabled) {
    CareState care = souvenirsCare({souvenir("travel-magnet")});
    Collection app(journeyFrom("shanghai"), care, CollectionTab::bag);
    // A journey that no longer reads locks the saves; the pet record still shows.
    writeBytes(app.folder.path() / "journey.json", "{ damaged");
    app.start();
    ASSERT_TRUE(app.model->isLocked());
    ASSERT_TRUE(app.model->care());
    // The locked window shows the recovery page; the sections are still made from the model.
    for (CollectionTab section : {CollectionTab::bag, CollectionTab::souvenirs}) {
        app.model->setCollectionTab(section);
        QCoreApplication::processEvents();
        // Uses findChild() instead of the fixture's shown(), because the recovery page covers the
        // sections and none of them counts as visible.
        CollectionAction* action = section == CollectionTab::bag
                                       ? app.view->findChild<BagCollectionView*>()->action()
                                       : app.view->findChild<SouvenirsCollectionView*>()->action();
        ASSERT_NE(action, nullptr) << static_cast<int>(section);
        EXPECT_FALSE(action->isEnabled()) << static_cast<int>(section);
    }
}

// Visits the seven sections in turn and checks that the wanted page is visible and the other six
// are not. The second check catches a page left showing after a switch.
TEST(CollectionSections, EachSectionHasItsOwnPage) {
    Collection app(journeyFrom("shanghai"), petRecord("pigeon"), CollectionTab::passport);
    struct Case {
        CollectionTab section;
        // A function rather than a pointer, so the search runs after the switch and gives the
        // state of that moment.
        std::function<QWidget*()> page;
    };
    const std::array cases{
        Case{CollectionTab::passport, [&] { return app.shown<PassportTab>(); }},
        Case{CollectionTab::bag, [&] { return app.shown<BagCollectionView>(); }},
        Case{CollectionTab::souvenirs, [&] { return app.shown<SouvenirsCollectionView>(); }},
        Case{CollectionTab::menus, [&] { return app.shown<MenusCollectionView>(); }},
        Case{CollectionTab::couriers, [&] { return app.shown<CouriersCollectionView>(); }},
        Case{CollectionTab::rides, [&] { return app.shown<RideBookView>(); }},
        Case{CollectionTab::memories, [&] { return app.shown<MemoryBookView>(); }},
    };
    for (const Case& c : cases) {
        app.model->setCollectionTab(c.section);
        QCoreApplication::processEvents();
        EXPECT_NE(c.page(), nullptr) << static_cast<int>(c.section);
        for (const Case& other : cases) {
            if (other.section == c.section)
                continue;
            EXPECT_EQ(other.page(), nullptr)
                << static_cast<int>(c.section) << " shows " << static_cast<int>(other.section);
        }
    }
}

// ---- what the pages show

Item giftFromNobody() {
    // No friend is set on this item, so a card made for it has nobody to name and must use the
    // general wording.
    Item gift;
    gift.id = "gift-from-nobody";
    gift.kind = "gift";
    gift.icon = "note";
    gift.names = both("Mystery parcel", "神秘包裹");
    return gift;
}

// Tests the content of the page without a window. One found combination is shared by the cases:
// the sketchbook belongs to two, so its count is 1 of 2, while the raincoat's single one is not
// found and gives 0 of 1.
TEST(BagCollection, TheCardTellsWhereAnItemCameFromAndWhatItsCombinationsFound) {
    const CityCatalog& catalog = shippedCatalog();
    CareState care = petRecord("pigeon");
    care.foundCombos = std::vector<std::string>{"combo.sketchbook-coast"};
    // The id must exist in the shipped catalog, as the result is dereferenced unchecked.
    const auto bagItem = [&](const std::string& id) { return *catalog.items().find(id); };
    // The reward's name is taken from the catalog, so the expectation follows if the wording
    // changes there.
    const std::string harbourSketch = english.itemName(bagItem("combo-harbour-sketch"));

    // The items, today's item and the chosen one go in; the selection, the combination line and
    // the gift line are what must come out.
    struct Case {
        const char* name;
        std::vector<Item> items;
        std::optional<std::string> todayItem;
        std::optional<std::string> chosen;
        std::optional<std::string> selected;
        std::optional<BagComboProgress> combos;
        std::optional<std::string> giftFrom;
    };
    const std::array cases{
        Case{"one of two combinations found names its reward",
             {bagItem("sketchbook"), bagItem("raincoat")},
             std::nullopt,
             std::nullopt,
             "sketchbook",
             BagComboProgress{"Combinations found: 1 of 2", harbourSketch},
             std::nullopt},
        Case{"nothing found shows the count alone",
             {bagItem("sketchbook"), bagItem("raincoat")},
             std::nullopt,
             "raincoat",
             "raincoat",
             BagComboProgress{"Combinations found: 0 of 1", ""},
             std::nullopt},
        Case{"an item of no combination shows no combination line",
             {bagItem("folding-map")},
             std::nullopt,
             std::nullopt,
             "folding-map",
             std::nullopt,
             std::nullopt},
        Case{"a choice that left the bag falls back to today's item",
             {bagItem("sketchbook"), bagItem("raincoat")},
             "raincoat",
             "old-camera",
             "raincoat",
             BagComboProgress{"Combinations found: 0 of 1", ""},
             std::nullopt},
        Case{"a gift whose friend is unknown is a friend's",
             {giftFromNobody()},
             std::nullopt,
             std::nullopt,
             "gift-from-nobody",
             std::nullopt,
             "A gift from a friend"},
    };
    for (const Case& c : cases) {
        // The record is shared by all cases, so today's item is set anew each time, also to
        // nothing, or it would carry over from the case before.
        care.bag.todayItem = c.todayItem;
        const BagCollection shown = BagCollection::make({.catalog = catalog,
                                                         .care = care,
                                                         .items = c.items,
                                                         .carriedCount = 3,
                                                         .selectedItemID = c.chosen},
                                                        english);
        EXPECT_EQ(shown.selectedID, c.selected) << c.name;
        ASSERT_TRUE(shown.card) << c.name;
        EXPECT_EQ(shown.card->combos, c.combos) << c.name;
        EXPECT_EQ(shown.card->giftFrom, c.giftFrom) << c.name;
        // A gift replaces the usual origin: its card has the giver's line but neither a source nor
        // a count of letters, although the same count of 3 is passed in for it.
        const bool gift = c.giftFrom.has_value();
        EXPECT_EQ(shown.card->source.has_value(), !gift) << c.name;
        EXPECT_EQ(shown.card->carriedCount,
                  gift ? std::nullopt : std::optional<std::string>("Letters it has travelled in: 3"))
            << c.name;
        // Compares two optionals. With the raincoat packed and selected they are equal and the
        // button offers to leave it; with nothing packed and the sketchbook selected they differ,
        // so it offers to carry it.
        EXPECT_EQ(shown.card->action, c.todayItem == c.selected ? "Leave it at home today" : "Carry it today")
            << c.name;
        EXPECT_FALSE(shown.card->heading.rarity) << c.name << ": the bag shows no common rarity";
    }

    care.bag.owned.clear();
    // Without items there is nothing to fall back to, so neither a selection nor a card exists,
    // and code using the card must check for it.
    const BagCollection empty = BagCollection::make(
        {.catalog = catalog, .care = care, .items = {}, .carriedCount = 0, .selectedItemID = std::nullopt},
        english);
    EXPECT_FALSE(empty.selectedID);
    EXPECT_FALSE(empty.card);
}

// The page's accessors return null when the bag is empty, so callers cannot count on a grid or a
// button.
TEST(BagCollectionView, AnEmptyBagShowsOnlyTheSourceLine) {
    CareState care = petRecord("pigeon");
    care.bag.owned.clear();
    Collection app(journeyFrom("shanghai"), care, CollectionTab::bag);
    auto* bag = app.shown<BagCollectionView>();
    ASSERT_NE(bag, nullptr);
    EXPECT_EQ(bag->grid(), nullptr);
    EXPECT_EQ(bag->action(), nullptr);
    auto* empty = bag->findChild<PaperText*>(QStringLiteral("collection-empty"));
    ASSERT_NE(empty, nullptr);
    EXPECT_EQ(empty->text().toStdString(), english("collection.bagSource"));
    // mapTo() gives the text's position within the page, whatever containers lie between them.
    EXPECT_EQ(empty->mapTo(bag, QPoint(0, 0)).y(), 0) << "at the top of the page, however tall";
}

// The crane has both a letter and a box in its record, to show which one wins: the card names the
// box and leaves the letter out. With nothing chosen, the first souvenir is the selected one.
TEST(SouvenirsCollection, TheCardSaysWhereTheSouvenirCameFromAndTheCluesFollowByCity) {
    const CityCatalog& catalog = shippedCatalog();
    const JourneyState journey = journeyWithLetters({{900, 2}});
    CareState care =
        souvenirsCare({souvenir("paper-crane", 900, false, "box-1"), souvenir("travel-magnet", 900)});
    // The zero for Suzhou must give no row, so three entries lead to two rows.
    care.trailClues = {{"shanghai", 2}, {"hangzhou", 1}, {"suzhou", 0}};

    const SouvenirsCollection boxed =
        SouvenirsCollection::make(care, catalog, journey.letters, std::nullopt, english);
    ASSERT_TRUE(boxed.card);
    EXPECT_EQ(boxed.card->souvenirID, "paper-crane");
    EXPECT_EQ(boxed.card->weeklyBox, std::optional<std::string>("From a weekly box"))
        << "the box, not the letter";
    EXPECT_FALSE(boxed.card->letterId);
    EXPECT_TRUE(boxed.card->heading.isRare);

    // The magnet has a letter but no box, so the same rule now gives the letter.
    const SouvenirsCollection lettered =
        SouvenirsCollection::make(care, catalog, journey.letters, std::string("travel-magnet"), english);
    ASSERT_TRUE(lettered.card);
    EXPECT_EQ(lettered.card->letterId, std::optional<std::int64_t>(900));
    EXPECT_FALSE(lettered.card->weeklyBox);
    EXPECT_EQ(lettered.card->heading.rarity, std::optional<std::string>(english("item.rarityCommon")))
        << "a common souvenir shows its rarity";

    ASSERT_EQ(boxed.clues.size(), 2u) << "a city without clues has no row";
    EXPECT_EQ(boxed.clues[0].cityId, "hangzhou");
    EXPECT_EQ(boxed.clues[1].cityId, "shanghai");
    ASSERT_TRUE(boxed.clues[1].summary);
    // Checks just the beginning, the city's name and the separator, and leaves the rest of the
    // summary open.
    EXPECT_TRUE(boxed.clues[1].summary->starts_with(english.cityName(catalog.city("shanghai")) + " · "));

    care.souvenirs.clear();
    const SouvenirsCollection none =
        SouvenirsCollection::make(care, catalog, journey.letters, std::nullopt, english);
    EXPECT_TRUE(none.items.empty());
    EXPECT_FALSE(none.card);
    EXPECT_EQ(none.clues.size(), 2u) << "the clues show without souvenirs";
}

// Both souvenirs come from the same letter, so the border can differ through rarity alone: 4 for
// the rare crane, which is selected at first, and 2 for the common magnet.
TEST(SouvenirsCollectionView, ARareSouvenirsPaperHasTheWideBorder) {
    Collection app(journeyWithLetters({{900, 2}}),
                   souvenirsCare({souvenir("paper-crane", 900), souvenir("travel-magnet", 900)}),
                   CollectionTab::souvenirs);
    auto* souvenirs = app.shown<SouvenirsCollectionView>();
    ASSERT_NE(souvenirs, nullptr);
    EXPECT_EQ(souvenirs->findChild<ItemPaper*>()->borderWidth(), 4);
    app.click(souvenirs->grid()->tile("travel-magnet"));
    EXPECT_EQ(souvenirs->findChild<ItemPaper*>()->borderWidth(), 2);
}

// Each section over a pet that has gathered something of everything, in both languages, light and
// dark, narrow and wide: every text whole. The pictures stay in the folder TALLYROAM_LETTER_GALLERY names.
TEST(CollectionSections, EverySectionFitsInEveryLook) {
    // Needed before the views and the fixture's model, as this test does not go through
    // Collection.
    ensureApplication();
    CareState care = souvenirsCare({souvenir("paper-crane", 900), souvenir("travel-magnet", 900, true),
                                    souvenir("box-candle", std::nullopt, false, "box-1")});
    care.menus = {{.id = "shanghai-xiaolongbao", .letterId = 900},
                  {.id = "hangzhou-longjing-shrimp", .letterId = 900}};
    care.trailClues = {{"shanghai", 2}, {"hangzhou", 1}};
    care.foundCombos = std::vector<std::string>{"combo.sketchbook-coast"};
    care.bag.todayItem = "sketchbook";
    LetterApp app;
    // Written before start(), so that the model opens on this record.
    writeSaves(app.folder.path(), journeyWithLetters({{900, 2}}), care);
    app.start();
    // Functions that make a view, because every look needs a fresh one.
    const std::vector<std::pair<std::string, std::function<QWidget*()>>> sections{
        {"bag", [&] { return new BagCollectionView(app.model.get()); }},
        {"souvenirs", [&] { return new SouvenirsCollectionView(app.model.get()); }},
        {"menus", [&] { return new MenusCollectionView(app.model.get()); }},
    };
    for (const auto& [name, make] : sections)
        inEveryLook({{"small", {460, 600}}, {"large", {1000, 600}}},
                    [&](Language language, ThemeScheme scheme, GallerySize size, const std::string& look) {
                        QWidget* view = make();
                        InLook shown(view, scheme, language, size.size);
                        // Gives the page the full height it needs at this width, so a text is not
                        // judged cut merely because the window is short. A page needing 900 in a
                        // window of 460 by 600 gets 900; one needing 400 keeps 600.
                        shown.root.resize(
                            size.size.width(),
                            std::max(size.size.height(), view->heightForWidth(size.size.width())));
                        QCoreApplication::processEvents();
                        // Section and look go into the name, so a failure tells which combination
                        // it came from.
                        expectEveryPieceWhole(*view, name + "-" + look);
                        shown.keep("collection-" + name + "-" + look);
                    });
}

}  // namespace
}  // namespace roam::app
