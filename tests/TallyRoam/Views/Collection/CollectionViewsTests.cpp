#include <gtest/gtest.h>

#include "tests/TallyRoam/Views/Letters/LetterFixture.hpp"

#include "TallyRoam/Views/Collection/CollectionViews.hpp"
#include "TallyRoam/Views/Paper/PaperButton.hpp"

#include <QTest>

namespace roam::app {
namespace {

using namespace testsupport;
using namespace letterfixture;

using Placement = CollectionCardGrid::Placement;

constexpr double headingHeight = 30;

// A heading of least column width `m`, 30 high.
CollectionCardGrid::Subview heading(double m) {
    return {.sectionMinimumWidth = m, .height = [](double) { return headingHeight; }};
}
CollectionCardGrid::Subview card(double height = 40) {
    return {.sectionMinimumWidth = std::nullopt, .height = [height](double) { return height; }};
}

TEST(CollectionCardGrid, ArrangesCardsInTheColumnsOfTheirSection) {
    struct Case {
        const char* name;
        double width;
        std::vector<CollectionCardGrid::Subview> subviews;
        std::vector<Placement> placements;
        double height;
    };
    const std::array cases{
        Case{"a heading of 120 in 400 makes three columns of 128",
             400,
             {heading(120), card(), card(), card(), card(), card()},
             {{0, 0, 400, 30, 3},
              {0, 38, 128, 168, 3},
              {136, 38, 128, 168, 3},
              {272, 38, 128, 168, 3},
              {0, 214, 128, 168, 3},
              {136, 214, 128, 168, 3}},
             382},
        Case{"cards before every heading stand one per row at the full width",
             400,
             {card(), card(), heading(120), card()},
             {{0, 0, 400, 168, 1}, {0, 176, 400, 168, 1}, {0, 364, 400, 30, 3}, {0, 402, 128, 168, 3}},
             570},
        Case{"a heading after a partly filled row starts 20 below it and the next card at column 0",
             400,
             {heading(120), card(), card(), card(), card(), heading(120), card()},
             {{0, 0, 400, 30, 3},
              {0, 38, 128, 168, 3},
              {136, 38, 128, 168, 3},
              {272, 38, 128, 168, 3},
              {0, 214, 128, 168, 3},
              {0, 402, 400, 30, 3},
              {0, 440, 128, 168, 3}},
             608},
        Case{"one card of 200 makes every card 200 high, also in other sections",
             400,
             {heading(120), card(40), card(200), heading(190), card(40)},
             {{0, 0, 400, 30, 3},
              {0, 38, 128, 200, 3},
              {136, 38, 128, 200, 3},
              {0, 258, 400, 30, 2},
              {0, 296, 196, 200, 2}},
             496},
        Case{"a heading wider than the grid still gives one column",
             400,
             {heading(500), card(), card()},
             {{0, 0, 400, 30, 1}, {0, 38, 400, 168, 1}, {0, 214, 400, 168, 1}},
             382},
        Case{"a heading whose width and spacing add up to nothing gives one column and no failure",
             400,
             {heading(-8), card()},
             {{0, 0, 400, 30, 1}, {0, 38, 400, 168, 1}},
             206},
        Case{"no subviews take no height", 400, {}, {}, 0},
    };
    for (const Case& c : cases) {
        const CollectionCardGrid::Arrangement arrangement =
            CollectionCardGrid::arrange(c.subviews, c.width, 8);
        EXPECT_EQ(arrangement.width, c.width) << c.name;
        EXPECT_EQ(arrangement.height, c.height) << c.name;
        EXPECT_EQ(arrangement.placements, c.placements) << c.name;
    }
}

TEST(CollectionCardGrid, OfferedNoWidthItAsksForItsWidestSection) {
    EXPECT_EQ(CollectionCardGrid::idealWidth(std::vector{heading(150), card(), heading(220), card()}), 220);
    EXPECT_EQ(CollectionCardGrid::idealWidth(std::vector{card(), card()}), 0);
}

// A widget of a fixed height at any width.
class Block final : public QWidget {
  public:
    explicit Block(int height) : height_(height) {}
    QSize sizeHint() const override { return {10, height_}; }

  private:
    int height_;
};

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
    EXPECT_EQ(icon->size(), icon->image().size() * 3);
    EXPECT_LE(icon->geometry().bottom() + 10, name->geometry().top());
    EXPECT_TRUE(tile->rect().contains(name->geometry()));
}

TEST(ItemOrigin, OpensADeliveredLetterAndWaitsForOneOnItsWay) {
    ensureApplication();
    Letter coming = fullLetter(journeyFrom("shanghai"), 901);
    coming.deliverAt = fixedNow().advanced(3600);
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
    EXPECT_FALSE(unknown->isVisible());
    ASSERT_NE(ahead->link(), nullptr);
    EXPECT_FALSE(ahead->link()->isEnabled());
    ASSERT_NE(delivered->link(), nullptr);
    ASSERT_TRUE(delivered->link()->isEnabled());
    EXPECT_FALSE(delivered->link()->accessibleName().isEmpty());

    QTest::mouseClick(ahead->link(), Qt::LeftButton);
    EXPECT_EQ(app.model->tab(), MainTab::collection);
    QTest::mouseClick(delivered->link(), Qt::LeftButton);
    EXPECT_EQ(app.model->tab(), MainTab::mail);
    EXPECT_EQ(app.model->selectedLetterID(), std::optional<std::int64_t>(900));
}

TEST(CollectionAction, ADisabledActionIgnoresClicks) {
    ensureApplication();
    int clicks = 0;
    auto* action = new CollectionAction("Carry today");
    QObject::connect(action, &QAbstractButton::clicked, [&] { ++clicks; });
    InLook look(action, ThemeScheme::light, Language::en, {300, 100});
    QTest::mouseClick(action, Qt::LeftButton);
    action->setEnabled(false);
    QTest::mouseClick(action, Qt::LeftButton);
    EXPECT_EQ(clicks, 1);
}

}  // namespace
}  // namespace roam::app
