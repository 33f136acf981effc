/*
 * Shows the book views in real windows and checks what only widgets can tell: that a click moves
 * the model to another page, that rare cards get thicker borders, that columns follow the width,
 * and that nothing is cut in any look. Ride journeys are generated from the shipped roster, saved
 * to a temporary folder and loaded through an AppModel. Widgets are found by object names built
 * from vehicle or item ids, so those names must stay in step with the views. The last test repeats
 * the layout check for each book and can keep pictures.
 */
#include <gtest/gtest.h>

#include "tests/TallyRoam/Views/Letters/LetterFixture.hpp"

#include "RoamCore/Records/Rides/RideBookSection.hpp"
#include "TallyRoam/Views/Books/BookShelf.hpp"
#include "TallyRoam/Views/Books/RideBook.hpp"
#include "TallyRoam/Views/Books/TicketCollection.hpp"
#include "TallyRoam/Views/Collection/CollectionViews.hpp"
#include "TallyRoam/Views/Collection/RideBookView.hpp"
#include "TallyRoam/Views/Letters/Actions/BroughtItemsView.hpp"

#include <QAbstractButton>
#include <QTest>

namespace roam::app {
namespace {

using namespace testsupport;
using namespace letterfixture;

// A journey that has ridden the first `perSection` vehicles of every section for a year, a friend in
// every section's second driver; none when `perSection` is 0.
JourneyState yearOfRides(std::size_t perSection) {
    JourneyState journey = journeyFrom("shanghai");
    // Counts tickets across all sections and is not reset between them, so dates and ride counts
    // vary from one section to the next.
    int day = 0;
    for (const RideBookSection& section : RideBookSection::sections(shippedCatalog().vehicles(), {}))
        for (std::size_t i = 0; i < perSection && i < section.vehicles.size(); ++i, ++day) {
            RideTicket ticket;
            ticket.vehicle = section.vehicles[i];
            // A vehicle may have no sprite, so the lookup is tested before it is dereferenced and
            // the ticket's sprite stays empty otherwise.
            ticket.sprite = shippedCatalog().vehicles().sprite(ticket.vehicle.id)
                                ? std::optional(*shippedCatalog().vehicles().sprite(ticket.vehicle.id))
                                : std::nullopt;
            // The month cycles through 1 to 12 and the day through 10 to 19, so each date exists.
            // A count of 8 gives 2025-09-18, 9 gives 2025-10-19 without the extra zero, and 12
            // gives 2025-01-12.
            ticket.firstDate = "2025-" + std::string(day % 12 < 9 ? "0" : "") + std::to_string(day % 12 + 1) +
                               "-1" + std::to_string(day % 10);
            ticket.rideCount = 1 + day % 7;
            // The second vehicle of a section, so friends appear only when perSection is at least
            // 2.
            if (i == 1)
                ticket.friendSince = "2025-12-01";
            journey.rideBook[ticket.vehicle.id] = ticket;
        }
    return journey;
}

// Holds an app model together with what it depends on. The model is declared last and so destroyed
// first, while the defaults it points to and its folder still exist.
struct RideApp {
    TemporaryFolder folder;
    MemoryUserDefaults defaults;
    std::unique_ptr<AppModel> model;
    explicit RideApp(const JourneyState& journey) {
        // The saves are written before the model is made over the same folder, so that it can
        // start from this journey.
        writeSaves(folder.path(), journey, petRecord("pigeon"));
        model = std::make_unique<AppModel>(AppModel::Options{.defaults = &defaults,
                                                             .directory = folder.path(),
                                                             .catalog = shippedCatalog(),
                                                             .themes = shippedThemes(),
                                                             .now = fixedNow,
                                                             .runtimeEnabled = false});
    }
};

TEST(RideBookView, TheFriendsLinkOpensTheCollectionOnTheFriendsPage) {
    ensureApplication();
    RideApp app(yearOfRides(2));
    auto* view = new RideBookView(app.model.get());
    InLook look(view, ThemeScheme::light, Language::en, {700, 900});
    // The links exist only for ridden vehicles, so an empty book would leave nothing to click.
    ASSERT_FALSE(view->shelves().empty());
    // Card 1 is the section's second vehicle, the one yearOfRides made a friend, and card 0 is the
    // first, which has none. This relies on shelves keeping the roster's order and on the first
    // section holding at least two vehicles.
    const std::string friendID = view->shelves().front().cards[1].vehicleID;
    const std::string strangerID = view->shelves().front().cards[0].vehicleID;
    // A ticket without a friend must have no link at all, not merely a disabled one.
    EXPECT_EQ(view->findChild<QAbstractButton*>(QString::fromStdString("ride-friends-" + strangerID)),
              nullptr);
    auto* link = view->findChild<QAbstractButton*>(QString::fromStdString("ride-friends-" + friendID));
    ASSERT_NE(link, nullptr);
    // Starts from another tab, so the check for the collection tab below can pass only if the
    // click changed it.
    app.model->setTab(MainTab::home);
    QTest::mouseClick(link, Qt::LeftButton);
    EXPECT_EQ(app.model->collectionTab(), CollectionTab::friends);
    EXPECT_EQ(app.model->tab(), MainTab::collection);
}

TEST(RideBookView, ASetsTicketsStandOnTheRarePaper) {
    ensureApplication();
    // One ticket from each section is enough here, as every shelf then has a card to compare.
    RideApp app(yearOfRides(1));
    auto* view = new RideBookView(app.model.get());
    InLook look(view, ThemeScheme::light, Language::en, {700, 900});
    for (const RideBookShelf& shelf : view->shelves())
        for (const RideTicketCard& card : shelf.cards) {
            // Each card's paper is looked up by its vehicle's id. The assertion stops the test
            // before a missing one is dereferenced.
            auto* shown = view->findChild<ItemPaper*>(QString::fromStdString("ride-" + card.vehicleID));
            ASSERT_NE(shown, nullptr) << card.vehicleID;
            // The card's own rare flag decides the expected border, so the test needs no list of
            // which sets are rare.
            EXPECT_EQ(shown->borderWidth(), card.rare ? 4 : 2) << card.vehicleID;
        }
}

TEST(TicketCollection, NarrowWindowsShowOneCardARowAndWiderOnesMore) {
    ensureApplication();
    auto* view = new TicketCollection(
        {{.toolID = "claude-code", .date = "2026-01-02"}, {.toolID = "codex", .date = "2026-02-03"}});
    InLook look(view, ThemeScheme::light, Language::en, {400, 400});
    EXPECT_EQ(view->columns(), 1);
    // The root is resized, not the view, because the view is laid out inside it. The new column
    // count is read only after the pending events have run.
    look.root.resize(800, 400);
    QCoreApplication::processEvents();
    EXPECT_EQ(view->columns(), 3);
}

TEST(BroughtItemsView, ARareItemsCardHasTheThickerBorder) {
    ensureApplication();
    const L10n l10n(Language::en);
    const ItemLibrary& items = shippedCatalog().items();
    BroughtItems brought;
    brought.heading = l10n("letter.broughtItems");
    for (const Item& item : items.all())
        if (item.kind == "souvenir" && brought.items.size() < 2) {
            ItemDisplay shown = ItemDisplay::of(item, l10n);
            // Evaluated before the item is added, so the first souvenir is made rare and the
            // second is not, whatever the catalog says of them. The two borders then differ for
            // this reason alone.
            shown.isRare = brought.items.empty();
            brought.items.push_back(shown);
        }
    // Needs two souvenirs in the catalog, since both places are indexed below.
    ASSERT_EQ(brought.items.size(), 2u);
    auto* view = new BroughtItemsView(brought, shippedCatalog().pets(), l10n);
    InLook look(view, ThemeScheme::light, Language::en, {500, 700});
    // Finds an item's card by the object name made from its id and reads the border width from the
    // card's look.
    const auto border = [&](const ItemDisplay& shown) {
        return view->findChild<BookCard*>(QString::fromStdString("brought-" + shown.item.id))
            ->look()
            .borderWidth;
    };
    EXPECT_EQ(border(brought.items[0]), 4);
    EXPECT_EQ(border(brought.items[1]), 2);
}

// Every book in both languages, light and dark, small and large: the pictures stay in the folder
// TALLYROAM_LETTER_GALLERY names, for a person to look at.
TEST(BookViews, EveryBookFitsInEveryLook) {
    ensureApplication();
    // No rides gives the empty book; three per section gives full shelves that include a friend's
    // ticket in each section with a second vehicle.
    for (const auto& [name, perSection] :
         {std::pair{"empty", std::size_t{0}}, std::pair{"year", std::size_t{3}}}) {
        // One app serves every look of a case, while the view and its window are made anew for
        // each.
        RideApp app(yearOfRides(perSection));
        inEveryLook({{"small", {420, 600}}, {"large", {1000, 600}}},
                    [&](Language language, ThemeScheme scheme, GallerySize size, const std::string& look) {
                        auto* view = new RideBookView(app.model.get());
                        InLook shown(view, scheme, language, size.size);
                        // The page scrolls in the window: the picture is as tall as the whole page.
                        shown.root.resize(
                            size.size.width(),
                            std::max(size.size.height(), view->heightForWidth(size.size.width())));
                        // The new height takes effect only when the layout has run, so this has to
                        // come before the pieces are measured.
                        QCoreApplication::processEvents();
                        expectEveryPieceWhole(*view, look);
                        // The case's name is part of the picture's name, so the empty book and the
                        // full one do not overwrite each other.
                        shown.keep(std::string("rides-") + name + "-" + look);
                    });
    }
    inEveryLook({{"small", {300, 520}}, {"large", {900, 300}}},
                [&](Language language, ThemeScheme scheme, GallerySize size, const std::string& look) {
                    // The third ticket has a tool id that is not a familiar one and a day that
                    // cannot be read, so the fallback texts are measured too.
                    auto* view = new TicketCollection({{.toolID = "claude-code", .date = "2026-01-02"},
                                                       {.toolID = "codex", .date = "2026-02-03"},
                                                       {.toolID = "some-new-tool", .date = "someday"}});
                    InLook shown(view, scheme, language, size.size);
                    expectEveryPieceWhole(*view, look);
                    shown.keep("tickets-" + look);
                });
    inEveryLook({{"small", {360, 900}}, {"large", {700, 700}}},
                [&](Language language, ThemeScheme scheme, GallerySize size, const std::string& look) {
                    const L10n l10n(language);
                    BroughtItems brought;
                    brought.heading = l10n("letter.broughtItems");
                    // Takes the first two souvenirs and the first menu in catalog order, so the
                    // pictures change only when the catalog does.
                    for (const Item& item : shippedCatalog().items().all()) {
                        if (item.kind == "souvenir" && brought.items.size() < 2)
                            brought.items.push_back(ItemDisplay::of(item, l10n, true));
                        if (item.kind == "menu" && brought.menus.empty())
                            brought.menus.push_back(ItemDisplay::of(item, l10n));
                    }
                    // Needs at least one souvenir from the loop, as front() on an empty vector is
                    // undefined. From here on the optional parts are filled together, so the
                    // fullest card is the one that has to fit.
                    brought.items.front().isRare = true;
                    // Any short text will do as the tag, because only its room on the card is
                    // checked.
                    brought.items.front().sponsorTag = l10n("letter.broughtItems");
                    // Built from the shown name of the first item, so the length of this line
                    // follows the language as the card does.
                    brought.duplicateMessage = l10n("letter.duplicateItem", brought.items.front().name);
                    brought.clueProgress =
                        l10n("collection.revisitProgress", std::int64_t{2}, std::int64_t{3});
                    auto* view = new BroughtItemsView(brought, shippedCatalog().pets(), l10n);
                    InLook shown(view, scheme, language, size.size);
                    expectEveryPieceWhole(*view, look);
                    shown.keep("brought-" + look);
                });
}

}  // namespace
}  // namespace roam::app
