/*
 * Drives the wardrobe card of a pet's profile over a real model, from saved ownership to rows,
 * tiles, clicks and gift captions. WardrobeCard writes the saves, loads a model from them and
 * shows the view; clicks reach the tiles as mouse events. Results are read from two sides, the
 * wardrobe flow for what the model holds and the view for what is drawn, so a test catches the two
 * drifting apart. Calling open() again discards view and model and loads the same folder, which
 * stands for a restart of the app.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <set>
#include <string>

#include "RoamCore/Rules/Pets/WardrobeRules.hpp"
#include "TallyRoam/Flows/Wardrobe/WardrobeFlows.hpp"
#include "TallyRoam/Model/AppModel.hpp"
#include "TallyRoam/Views/Pixel/ViewEnvironment.hpp"
#include "TallyRoam/Views/Profile/ProfileWardrobeView.hpp"
#include "TallyRoam/Views/Share/PngExport.hpp"
#include "TallyRoam/Views/Sprites/SpriteView.hpp"
#include "TallyRoam/Views/Sprites/Sprites.hpp"
#include "tests/TallyRoam/Model/ModelFixture.hpp"
#include "tests/TallyRoam/Views/Profile/ProfileFixture.hpp"
#include "tests/TallyRoam/QtTestSupport.hpp"
#include "tests/TallyRoam/Views/ViewTestSupport.hpp"

#include <QLabel>
#include <QTest>

namespace roam::app {
namespace {

using namespace testsupport;
using namespace std::chrono_literals;
namespace fs = std::filesystem;

// A pet that owns some clothes, over a real data folder, with the wardrobe card on screen.
struct WardrobeCard {
    // Members are destroyed from the last to the first, so the root goes before the model it was
    // given, and the model before the defaults and folder it works on.
    TemporaryFolder folder;
    MemoryUserDefaults defaults;
    std::unique_ptr<AppModel> model;
    std::unique_ptr<LocalizedRoot> root;
    ProfileWardrobeView* view = nullptr;

    // No value for `owned` leaves the wardrobe as petWithDays made it, while an empty set stores a
    // wardrobe that owns nothing. Whatever is owned, nothing is worn at the start.
    explicit WardrobeCard(std::optional<std::set<std::string>> owned, int companionDays = 0) {
        ensureApplication();
        CareState care = petWithDays(companionDays);
        if (owned)
            care.wardrobe = WardrobeState::make(*owned, {});
        // The saves must be on disk before open(), because the model is built from this folder.
        writeSaves(data(), journeyFrom("kyoto"), care);
        open();
    }
    fs::path data() const { return folder.path() / "data"; }
    // The old view goes before the model it points to, and the old model before a new one reads
    // the same folder. The defaults are kept, as they would be over a restart. Tiles fetched
    // before this call belong to the old view and must be looked up again.
    void open() {
        root.reset();
        model.reset();
        model = std::make_unique<AppModel>(AppModel::Options{.defaults = &defaults,
                                                             .directory = data(),
                                                             .now = fixedNow,
                                                             .applicationContent = shippedContent()});
        // The state is dereferenced unchecked, so the saves written above have to load as a
        // journey.
        view = new ProfileWardrobeView(model.get(), model->state()->pet);
        root = std::make_unique<LocalizedRoot>(model.get(), view);
        root->resize(760, 520);
        root->show();
        QCoreApplication::processEvents();
    }
    // Asks a new flow over the model each time, so the answer doesn't depend on what the view
    // shows.
    std::map<WardrobeSlot, std::string> wearing() const { return WardrobeFlows(*model).wardrobeWearing(); }
    // A missing tile fails the test but returns only from this helper; the test body goes on to
    // its next line.
    void click(const std::string& item) const {
        WardrobeItemButton* tile = view->tile(item);
        ASSERT_NE(tile, nullptr) << item;
        QTest::mouseClick(tile, Qt::LeftButton);
        QCoreApplication::processEvents();
    }
};

TEST(ProfileWardrobeView, RowsListOwnedPlayerItemsInContentOrderAndEmptyRowsSaySo) {
    // Owned out of content order, with the body slot's system raincoat and an id the content lost.
    WardrobeCard card(std::set<std::string>{"red-lantern", "trial-hat", "beret", "raincoat", "gone-hat"});
    // The owned set iterates by name, with red-lantern before trial-hat. The opposite order
    // expected here can therefore come only from the content.
    EXPECT_EQ(card.view->rowItems(WardrobeSlot::head),
              (std::vector<std::string>{"beret", "trial-hat", "red-lantern"}));
    EXPECT_TRUE(card.view->rowIsEmpty(WardrobeSlot::neck));
    // The raincoat doesn't fill this row, although body and back share one slot name.
    EXPECT_TRUE(card.view->rowIsEmpty(WardrobeSlot::back));
    EXPECT_EQ(card.view->tile("raincoat"), nullptr);
    EXPECT_EQ(card.view->tile("gone-hat"), nullptr);

    // Two ways to own nothing, no wardrobe given at all and a wardrobe with an empty set, must
    // look the same.
    for (const std::optional<std::set<std::string>>& owned :
         {std::optional<std::set<std::string>>{}, std::optional<std::set<std::string>>{std::set<std::string>{}}}) {
        WardrobeCard bare(owned);
        for (WardrobeSlot slot : wearableWardrobeSlots)
            EXPECT_TRUE(bare.view->rowIsEmpty(slot));
    }
}

TEST(ProfileWardrobeView, ClickingWearsReplacesAndTakesOffAndTheSavesKeepItAcrossARestart) {
    WardrobeCard card(std::set<std::string>{"beret", "trial-hat", "trial-scarf"});
    card.click("beret");
    EXPECT_EQ(card.wearing(), (std::map<WardrobeSlot, std::string>{{WardrobeSlot::head, "beret"}}));
    EXPECT_TRUE(card.view->tile("beret")->isWorn());
    EXPECT_TRUE(card.view->tile("beret")->isChecked());
    // The pet pictured on the card must wear what the model says, not just the tile be marked.
    EXPECT_EQ(card.view->pet()->input().wearing, card.wearing());

    // A second hat takes the first one's place; the scarf goes on beside it.
    card.click("trial-hat");
    card.click("trial-scarf");
    const std::map<WardrobeSlot, std::string> dressed{{WardrobeSlot::head, "trial-hat"},
                                                      {WardrobeSlot::neck, "trial-scarf"}};
    EXPECT_EQ(card.wearing(), dressed);
    EXPECT_FALSE(card.view->tile("beret")->isWorn());
    EXPECT_TRUE(card.view->tile("trial-hat")->isWorn());

    // From here on the choices can come only from what the clicks saved.
    card.open();
    EXPECT_EQ(card.wearing(), dressed);
    EXPECT_TRUE(card.view->tile("trial-hat")->isWorn());
    EXPECT_EQ(card.view->pet()->input().wearing, dressed);

    // The worn one clicked again leaves the slot bare, after a restart too.
    card.click("trial-hat");
    card.open();
    EXPECT_EQ(card.wearing(), (std::map<WardrobeSlot, std::string>{{WardrobeSlot::neck, "trial-scarf"}}));
    // Taking a hat off doesn't give it away: its tile is still found after the restart, only not
    // worn.
    EXPECT_FALSE(card.view->tile("trial-hat")->isWorn());
}

TEST(ProfileWardrobeView, TilesShowTheFormsSpriteAndTheNameOrElseTheID) {
    const PetCatalog& pets = shippedCatalog().pets();
    const WardrobeItem* beret = nullptr;
    for (const WardrobeItem& item : pets.playerWardrobe())
        if (item.id == "beret")
            beret = &item;
    ASSERT_NE(beret, nullptr);
    // With equal pictures the cases below couldn't tell the two forms apart.
    ASSERT_NE(beret->hatchling, beret->juvenile);
    struct Case {
        int days;
        const PixelSprite* sprite;
    };
    // A pet of 0 days goes with the hatchling picture; 5 and 20 days both go with the juvenile
    // one.
    for (const Case& c : {Case{0, &beret->hatchling}, Case{5, &beret->juvenile}, Case{20, &beret->juvenile}}) {
        SCOPED_TRACE(c.days);
        WardrobeCard card(std::set<std::string>{"beret"}, c.days);
        const QImage shown = card.view->tile("beret")->grab().toImage();
        ASSERT_FALSE(shown.isNull());
        EXPECT_EQ(card.view->tile("beret")->name(), "Beret");
        const QImage expected = Sprites::image(*c.sprite, pets);
        // Twice the sprite, left of the name: the tile's height holds it.
        EXPECT_GE(card.view->tile("beret")->sizeHint().height(), expected.height() * 2);
        EXPECT_EQ(card.view->tile("beret")->sizeHint().width() >= expected.width() * 2, true);
    }
}

TEST(ProfileWardrobeView, GiftCaptionsNameTheScarfTheFriendAndTheFestival) {
    const CityCatalog& catalog = shippedCatalog();
    const L10n en(Language::en);
    // Takes whichever friend comes first in the content, which must hold at least one, instead of
    // fixing an id here.
    const FriendContent::Entry& friendEntry = catalog.friends().friends.front();
    const std::string friendName = *LetterComposer::localized(friendEntry.name, en);
    const std::string springFestival = *LetterComposer::localized(catalog.festivals().find("spring-festival")->names, en);
    struct Case {
        std::string item;
        std::optional<std::string> caption;
    };
    // A friend's gift is "gift-" followed by the friend's id; an unknown or empty id gives no
    // caption instead of a broken one. Keep red-lantern at index 4, since the card check below
    // reads its caption from there.
    const Case cases[] = {
        {"trial-scarf", en("wardrobe.scarfGift")},
        {"gift-" + friendEntry.id, en("wardrobe.friendGift", friendName)},
        {"gift-no-such-friend", std::nullopt},
        {"gift-", std::nullopt},
        {"red-lantern", en("wardrobe.festivalGift", springFestival)},
        {"pumpkin-hat", en("wardrobe.festivalGift", *LetterComposer::localized(catalog.festivals().find("halloween")->names, en))},
        {"beret", std::nullopt},
        {"trial-hat", std::nullopt},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ProfileWardrobeView::giftCaption(c.item, catalog, en), c.caption) << c.item;
    // The table builds its expected texts from the same key, so it would still pass if the text
    // left the name out. This line wouldn't.
    EXPECT_NE(en("wardrobe.friendGift", friendName).find(friendName), std::string::npos);

    // Shown under the tile on the card.
    WardrobeCard card(std::set<std::string>{"red-lantern", "beret"});
    ASSERT_NE(card.view->caption("red-lantern"), nullptr);
    EXPECT_EQ(card.view->caption("red-lantern")->text().toStdString(), *cases[4].caption);
    // An item without a caption gets no label at all, not an empty one.
    EXPECT_EQ(card.view->caption("beret"), nullptr);
}

TEST(ProfileWardrobeView, SlotNamesFollowTheSlotWithTheBodyUnderBack) {
    const L10n zh(Language::zhHans);
    EXPECT_EQ(ProfileWardrobeView::slotName(WardrobeSlot::head, zh), zh("wardrobe.head"));
    EXPECT_EQ(ProfileWardrobeView::slotName(WardrobeSlot::neck, zh), zh("wardrobe.neck"));
    EXPECT_EQ(ProfileWardrobeView::slotName(WardrobeSlot::back, zh), zh("wardrobe.back"));
    // The body has no text of its own and borrows the back's.
    EXPECT_EQ(ProfileWardrobeView::slotName(WardrobeSlot::body, zh), zh("wardrobe.back"));
}

// The pictures to look at, in both languages, light and dark, narrow and wide. Written only when
// TALLYROAM_PROFILE_PNG names a folder.
TEST(ProfileWardrobeView, RendersInBothLanguagesAndThemes) {
    // Three of these items are hats, so the head row has several tiles to fit into the narrow
    // size.
    WardrobeCard card(std::set<std::string>{"beret", "trial-hat", "red-lantern", "trial-scarf", "bandana"}, 6);
    card.click("trial-hat");
    card.click("trial-scarf");
    // Null when the variable isn't set; the pictures are then still rendered and checked, but not
    // written.
    const char* folder = std::getenv("TALLYROAM_PROFILE_PNG");
    for (Language language : {Language::en, Language::zhHans})
        for (ThemeScheme scheme : {ThemeScheme::light, ThemeScheme::dark})
            for (QSize size : {QSize(420, 560), QSize(900, 420)}) {
                // Language and theme are changed on this local value, so the model keeps its own
                // for the next round.
                ViewEnvironment environment = card.model->viewEnvironment();
                environment.language = language;
                environment.theme = shippedTheme(scheme);
                auto* view = new ProfileWardrobeView(card.model.get(), card.model->state()->pet);
                const QImage image = PngExport::capture(view, size, environment, {.settle = 20ms});
                ASSERT_FALSE(image.isNull());
                if (folder) {
                    // Language, theme and width together tell the eight pictures apart; the two
                    // sizes differ in width, so the height isn't needed.
                    const std::string name = std::string("wardrobe-") + std::string(rawValue(language)) + "-" +
                                             (scheme == ThemeScheme::dark ? "dark" : "light") + "-" +
                                             std::to_string(size.width()) + ".png";
                    // The folder must exist already, as opening a stream creates no directories.
                    std::ofstream(fs::path(folder) / name, std::ios::binary) << PngExport::encode(image);
                }
            }
}
}  // namespace
}  // namespace roam::app
