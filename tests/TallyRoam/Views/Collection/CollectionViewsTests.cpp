/*
 * Tests the building blocks of the collection pages one at a time: the card layout, the item
 * picker, the tile, the link to a letter and the action button. Most are placed in a small themed
 * window and clicked with the mouse, while the layout is given a rectangle directly and its
 * arithmetic checked. Selections and clicks are observed through callbacks, signals or the model,
 * since the widgets report them instead of acting on their own.
 */
#include <gtest/gtest.h>

#include "tests/TallyRoam/Views/Letters/LetterFixture.hpp"

#include "TallyRoam/Views/Collection/CollectionViews.hpp"
#include "TallyRoam/Views/Paper/PaperButton.hpp"

#include <QTest>

namespace roam::app {
namespace {

using namespace testsupport;
using namespace letterfixture;

// A widget of a fixed height at any width.
class Block final : public QWidget {
  public:
    explicit Block(int height) : height_(height) {}
    // The narrow hint of 10 keeps the blocks from deciding a width, so the grid's own rules do.
    QSize sizeHint() const override { return {10, height_}; }

  private:
    int height_;
};

// Three columns share 400 less two gaps of 8: (400 - 16) / 3 = 128, so they start at 10, 146 and
// 282. The tallest card sets the height of both rows, even the second, whose one card asks for 40.
// The rows start at 20 + 30 + 8 = 58 and 58 + 200 + 8 = 266.
TEST(CollectionCardGrid, PlacesItsWidgetsWhereTheArrangementSays) {
    ensureApplication();
    QWidget holder;
    auto* grid = new CollectionCardGrid(8, &holder);
    auto* title = new Block(30);
    grid->addHeading(title, 120);
    std::vector<Block*> cards;
    for (int height : {40, 40, 200, 40}) {
        cards.push_back(new Block(height));
        grid->addCard(cards.back());
    }
    EXPECT_EQ(grid->heightForWidth(400), 30 + 8 + 200 + 8 + 200);
    // The width comes from the 120 given with the heading, not from the block's hint.
    EXPECT_EQ(grid->sizeHint().width(), 120);
    grid->setGeometry(QRect(10, 20, 400, grid->heightForWidth(400)));
    EXPECT_EQ(title->geometry(), QRect(10, 20, 400, 30));
    EXPECT_EQ(cards[0]->geometry(), QRect(10, 58, 128, 200));
    EXPECT_EQ(cards[1]->geometry(), QRect(146, 58, 128, 200));
    EXPECT_EQ(cards[2]->geometry(), QRect(282, 58, 128, 200));
    EXPECT_EQ(cards[3]->geometry(), QRect(10, 266, 128, 200));
}

Item item(const std::string& id) {
    Item made;
    made.id = id;
    made.kind = "bag";
    made.icon = "note";
    made.names = both("Thing " + id, "东西" + id);
    return made;
}

TEST(BagItemPicker, AClickOnTheSelectedTileClearsItAndOnAnotherSelectsThatOne) {
    ensureApplication();
    const std::vector<Item> items{item("a"), item("b"), item("c")};
    // Collects every call in order, so a missing or doubled report would show as well.
    std::vector<std::optional<std::string>> chosen;
    auto* picker = new BagItemPicker(items, std::string("b"), L10n(Language::en),
                                     [&](std::optional<std::string> id) { chosen.push_back(id); });
    InLook look(picker, ThemeScheme::light, Language::en, {440, 400});
    ASSERT_EQ(picker->grid()->tiles().size(), 3u);
    EXPECT_FALSE(picker->grid()->tile("a")->isSelected());
    EXPECT_TRUE(picker->grid()->tile("b")->isSelected());
    QTest::mouseClick(picker->grid()->tile("b"), Qt::LeftButton);
    QTest::mouseClick(picker->grid()->tile("c"), Qt::LeftButton);
    EXPECT_EQ(chosen, (std::vector<std::optional<std::string>>{std::nullopt, std::string("c")}));
    // The picker keeps no selection: the click did not move the mark.
    EXPECT_TRUE(picker->grid()->tile("b")->isSelected());
    EXPECT_FALSE(picker->grid()->tile("c")->isSelected());
}

TEST(ItemTile, ShowsItsNameUnderItsIconInAtLeastTheTileHeight) {
    ensureApplication();
    const std::vector<Item> items{*shippedCatalog().items().find("raincoat")};
    auto* grid = new ItemTileGrid(items, std::nullopt, L10n(Language::zhHans), {});
    ViewEnvironment withPets = environment(ThemeScheme::dark, Language::zhHans);
    // The icon is drawn from the pet catalog in the environment, so the root must be given one.
    withPets.pets = shippedCatalog().pets();
    LocalizedRoot root(withPets, grid);
    root.resize(300, 300);
    root.show();
    QCoreApplication::processEvents();
    ItemTile* tile = grid->tile("raincoat");
    ASSERT_NE(tile, nullptr);
    EXPECT_GE(tile->height(), CollectionTileStyle::minimumHeight);
    EXPECT_EQ(tile->accessibleName().toStdString(), L10n(Language::zhHans).itemName(items.front()));
    const auto* icon = tile->findChild<ItemIcon*>();
    const auto* name = tile->findChild<PaperText*>();
    ASSERT_NE(icon, nullptr);
    ASSERT_NE(name, nullptr);
    EXPECT_FALSE(icon->image().isNull()) << "the window's pet catalog draws the icon";
    // The icon is drawn at three times its pixel size; an image of 16 by 16 would need 48 by 48.
    EXPECT_EQ(icon->size(), icon->image().size() * 3);
    // QRect::bottom() is the last row inside the rectangle, so this asks for at least 9 free rows
    // between icon and name.
    EXPECT_LE(icon->geometry().bottom() + 10, name->geometry().top());
    EXPECT_TRUE(tile->rect().contains(name->geometry()));
}

TEST(ItemOrigin, OpensADeliveredLetterAndWaitsForOneOnItsWay) {
    ensureApplication();
    Letter coming = fullLetter(journeyFrom("shanghai"), 901);
    coming.deliverAt = fixedNow().advanced(3600);
    // Only letter 901 is added here; the test counts on the fixture's own journey for the
    // delivered letter 900.
    LetterApp app({coming});
    app.model->setTab(MainTab::collection);
    const L10n l10n(Language::en);

    auto* delivered = new ItemOrigin(app.model.get(), 900, l10n);
    auto* ahead = new ItemOrigin(app.model.get(), 901, l10n);
    auto* unknown = new ItemOrigin(app.model.get(), 4242, l10n);
    auto* column = new QWidget;
    auto* rows = new QVBoxLayout(column);
    for (QWidget* row : std::initializer_list<QWidget*>{delivered, ahead, unknown})
        rows->addWidget(row);
    InLook look(column, ThemeScheme::light, Language::en, {420, 300});

    EXPECT_EQ(unknown->link(), nullptr);
    // The window is shown, so this row must have hidden itself.
    EXPECT_FALSE(unknown->isVisible());
    ASSERT_NE(ahead->link(), nullptr);
    EXPECT_FALSE(ahead->link()->isEnabled());
    ASSERT_NE(delivered->link(), nullptr);
    ASSERT_TRUE(delivered->link()->isEnabled());
    EXPECT_FALSE(delivered->link()->accessibleName().isEmpty());

    // The tab was set to the collection beforehand, so staying there shows that the disabled link
    // did nothing.
    QTest::mouseClick(ahead->link(), Qt::LeftButton);
    EXPECT_EQ(app.model->tab(), MainTab::collection);
    QTest::mouseClick(delivered->link(), Qt::LeftButton);
    EXPECT_EQ(app.model->tab(), MainTab::mail);
    EXPECT_EQ(app.model->selectedLetterID(), std::optional<std::int64_t>(900));
}

TEST(CollectionAction, ADisabledActionIgnoresClicks) {
    ensureApplication();
    // Declared before the button's window, so it outlives the button whose signal changes it.
    int clicks = 0;
    auto* action = new CollectionAction("Carry today");
    QObject::connect(action, &QAbstractButton::clicked, [&] { ++clicks; });
    InLook look(action, ThemeScheme::light, Language::en, {300, 100});
    QTest::mouseClick(action, Qt::LeftButton);
    action->setEnabled(false);
    // The first click counted and this one must not, so the total stays at 1.
    QTest::mouseClick(action, Qt::LeftButton);
    EXPECT_EQ(clicks, 1);
}

}  // namespace
}  // namespace roam::app
