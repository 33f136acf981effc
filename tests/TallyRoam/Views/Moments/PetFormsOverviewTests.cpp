/*
 * Checks which pets the overview sheets draw, in what order and in which clothes. Shown puts a
 * sheet into a visible root so that it builds its content; the tests then read tiles() and texts()
 * and compare them with the shipped catalog. Tiles come as one flat list, so the tests work out
 * species, form and item from the index by division and remainder. The nesting differs between
 * sheets, and a change to a sheet's loops has to be matched by the arithmetic here. The last test
 * renders every sheet to a picture.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>

#include "RoamCore/Rules/Pets/WardrobeRules.hpp"
#include "TallyRoam/Views/Moments/PetFormsOverview.hpp"
#include "tests/TallyRoam/Model/ModelFixture.hpp"
#include "tests/TallyRoam/QtTestSupport.hpp"
#include "tests/TallyRoam/Views/Moments/MomentFixture.hpp"
// After the core: Qt's keyword macros would otherwise rewrite the core's own names.
#include "TallyRoam/Views/Pixel/ViewEnvironment.hpp"
#include "tests/TallyRoam/Views/ViewTestSupport.hpp"

namespace roam::app {
namespace {

using namespace testsupport;
using Mode = PetFormsOverview::Mode;

// A sheet shown in a root of the given language, so it builds.
template <class Sheet>
struct Shown {
    // Whatever follows the language is forwarded to the constructor of the sheet. The application
    // must exist before the first widget does, and the sheet is placed in the root before show(),
    // since showing is what makes it build.
    template <class... Arguments>
    explicit Shown(Language language, Arguments&&... arguments) {
        ensureApplication();
        sheet = new Sheet(std::forward<Arguments>(arguments)...);
        root = std::make_unique<LocalizedRoot>(environment(ThemeScheme::light, language), sheet);
        root->resize(960, 1200);
        root->show();
    }
    std::unique_ptr<LocalizedRoot> root;
    // Points at the widget placed in root; use it only while this object lives.
    Sheet* sheet = nullptr;
};

// Taken from the catalog each time, so the expected counts grow along with it when a species is
// added.
std::size_t species() {
    return shippedCatalog().pets().all().size();
}

TEST(PetFormsOverview, EachFormsSheetDrawsEverySpeciesInItsFormsWithOnlyItsOwnExtra) {
    const PetCatalog& pets = shippedCatalog().pets();
    // With a single species the index arithmetic below could not tell a wrong order from a right
    // one.
    ASSERT_GE(species(), 2u);
    struct Case {
        Mode mode;
        std::vector<PetForm> forms;
        bool nightcap;
        bool raincoat;
    };
    const std::vector<PetForm> all{PetForm::hatchling, PetForm::juvenile, PetForm::teen};
    // The nightcap sheet leaves out the hatchling and so has two tiles per species where the
    // others have three.
    for (const Case& c : {Case{Mode::forms, all, false, false},
                          Case{Mode::nightcaps, {PetForm::juvenile, PetForm::teen}, true, false},
                          Case{Mode::raincoat, all, false, true}}) {
        EXPECT_EQ(PetFormsOverview::forms(c.mode), c.forms);
        Shown<PetFormsOverview> shown(Language::en, pets, c.mode);
        const auto& tiles = shown.sheet->tiles();
        ASSERT_EQ(tiles.size(), species() * c.forms.size());
        for (std::size_t i = 0; i < tiles.size(); ++i) {
            // Forms run fastest, species slowest. With three forms, tile 4 is species 4 / 3 = 1 in
            // form 4 % 3 = 1, the second species as a juvenile; with the two nightcap forms, tile
            // 4 is the third species as a juvenile.
            EXPECT_EQ(tiles[i].pet, pets.all()[i / c.forms.size()].id);
            EXPECT_EQ(tiles[i].form, c.forms[i % c.forms.size()]);
            EXPECT_EQ(tiles[i].nightcap, c.nightcap);
            EXPECT_EQ(tiles[i].raincoat, c.raincoat);
            EXPECT_TRUE(tiles[i].wearing.empty());
            EXPECT_EQ(tiles[i].identity, std::nullopt);
            EXPECT_EQ(tiles[i].frame, PetFrame::rest);
        }
        const L10n en(Language::en);
        EXPECT_EQ(shown.sheet->texts().front(), en(PetFormsOverview::titleKey(c.mode)));
    }
}

TEST(PetFormsOverview, TheTrialDressesEachSpeciesInTheWholeSetAndThenInEachItemAlone) {
    const PetCatalog& pets = shippedCatalog().pets();
    // The catalog decides which items are on trial; the checks below pin the rule, not the ids, so
    // a new wardrobe item does not break them. The strict comparison of neighbouring slots proves
    // both the order and that no slot appears twice.
    const std::vector<WardrobeItem> trial = PetFormsOverview::trialItems(pets, Mode::wardrobeTrial);
    ASSERT_FALSE(trial.empty());
    // At most one per slot, in slot order, each the first of its slot in the catalog.
    for (std::size_t i = 1; i < trial.size(); ++i)
        EXPECT_LT(trial[i - 1].slot, trial[i].slot);
    for (const WardrobeItem& item : trial)
        EXPECT_EQ(
            std::ranges::find_if(pets.wardrobe(), [&](const WardrobeItem& w) { return w.slot == item.slot; })
                ->id,
            item.id);
    EXPECT_TRUE(PetFormsOverview::trialItems(pets, Mode::forms).empty());

    std::map<WardrobeSlot, std::string> whole;
    for (const WardrobeItem& item : trial)
        whole[item.slot] = item.id;
    Shown<PetFormsOverview> shown(Language::en, pets, Mode::wardrobeTrial);
    const auto& tiles = shown.sheet->tiles();
    // A species takes three tiles in the whole set, one per form, followed by one teen tile per
    // item. With four items that makes seven: the second species starts at tile 7 and its single
    // items at tile 10.
    const std::size_t perSpecies = 3 + trial.size();
    ASSERT_EQ(tiles.size(), species() * perSpecies);
    for (std::size_t s = 0; s < species(); ++s) {
        for (std::size_t f = 0; f < 3; ++f)
            EXPECT_EQ(tiles[s * perSpecies + f].wearing, whole);
        for (std::size_t t = 0; t < trial.size(); ++t) {
            const Sprites::CacheKey& single = tiles[s * perSpecies + 3 + t];
            EXPECT_EQ(single.form, PetForm::teen);
            EXPECT_EQ(single.wearing, (std::map<WardrobeSlot, std::string>{{trial[t].slot, trial[t].id}}));
        }
    }
    const L10n en(Language::en);
    const auto& texts = shown.sheet->texts();
    // The heading over the single items and the label of the first item must each turn up once per
    // species. The cast is there because std::ranges::count returns a signed number.
    EXPECT_EQ(std::ranges::count(texts, en("snapshot.wardrobeTrialSingle")), static_cast<long>(species()));
    EXPECT_EQ(std::ranges::count(texts, *LetterComposer::localized(trial.front().names, en)),
              static_cast<long>(species()));
}

TEST(PetFormsOverview, TheWardrobeSheetsShowOnlyThePlayersItemsOfTheirKindInCatalogOrder) {
    const PetCatalog& pets = shippedCatalog().pets();
    const std::vector<WardrobeItem> fresh = PetFormsOverview::selectedItems(pets, Mode::wardrobeNew);
    // Rebuilds the expected list by walking the player's wardrobe and using the set of new ids
    // only as a filter, so the order comes from the catalog and not from the set.
    std::vector<std::string> expected;
    for (const WardrobeItem& item : pets.playerWardrobe())
        if (WardrobeRules::newItemIDs().contains(item.id))
            expected.push_back(item.id);
    std::vector<std::string> ids;
    for (const WardrobeItem& item : fresh)
        ids.push_back(item.id);
    EXPECT_EQ(ids, expected);
    // An empty list would let the search for the raincoat and the tile loop pass without checking
    // anything.
    ASSERT_FALSE(ids.empty());
    EXPECT_EQ(std::ranges::find(ids, "raincoat"), ids.end()) << "system clothing is never the player's";
    for (const WardrobeItem& gift : PetFormsOverview::selectedItems(pets, Mode::wardrobeGifts))
        EXPECT_TRUE(gift.id.starts_with("gift-")) << gift.id;
    EXPECT_TRUE(PetFormsOverview::selectedItems(pets, Mode::forms).empty());

    Shown<PetFormsOverview> shown(Language::zhHans, pets, Mode::wardrobeNew);
    const auto& tiles = shown.sheet->tiles();
    ASSERT_EQ(tiles.size(), fresh.size() * 3 * species());
    // Here species run fastest, then forms, then items. With five species an item fills 15 tiles,
    // so tile 17 belongs to item 17 / 15 = 1, form (17 / 5) % 3 = 0 and species 17 % 5 = 2.
    for (std::size_t i = 0; i < tiles.size(); ++i) {
        const WardrobeItem& item = fresh[i / (3 * species())];
        EXPECT_EQ(tiles[i].wearing, (std::map<WardrobeSlot, std::string>{{item.slot, item.id}}));
        EXPECT_EQ(tiles[i].form, allPetForms[(i / species()) % 3]);
        EXPECT_EQ(tiles[i].pet, pets.all()[i % species()].id);
        EXPECT_FALSE(tiles[i].nightcap);
        EXPECT_FALSE(tiles[i].raincoat);
    }
    // A sheet without items: the title and the species header only.
    const PetCatalog& catalog = pets;
    // Runs only while the catalog has no gifts. The sheet must then still build, with one title
    // and one header per species but no tile.
    if (PetFormsOverview::selectedItems(catalog, Mode::wardrobeGifts).empty()) {
        Shown<PetFormsOverview> gifts(Language::en, catalog, Mode::wardrobeGifts);
        EXPECT_TRUE(gifts.sheet->tiles().empty());
        EXPECT_EQ(gifts.sheet->texts().size(), 1 + species());
    }
}

// The identities run fastest, six to a species: tile 8 is the third identity of the second
// species. The frame is stepLeft because a sheet that ignored its argument and drew the resting
// pet would go unnoticed with rest.
TEST(PetFormsOverview, TheOutfitsSheetDrawsEveryTeenInEachIdentityInTheChosenFrame) {
    const CityCatalog& catalog = shippedCatalog();
    for (const bool nightcap : {false, true}) {
        Shown<PetOutfitsOverview> shown(Language::en, catalog, PetFrame::stepLeft, nightcap);
        const auto& tiles = shown.sheet->tiles();
        ASSERT_EQ(tiles.size(), species() * 6);
        for (std::size_t i = 0; i < tiles.size(); ++i) {
            EXPECT_EQ(tiles[i].identity, allTravellerIdentities[i % 6]);
            EXPECT_EQ(tiles[i].pet, catalog.pets().all()[i / 6].id);
            EXPECT_EQ(tiles[i].form, PetForm::teen);
            EXPECT_EQ(tiles[i].frame, PetFrame::stepLeft);
            EXPECT_EQ(tiles[i].nightcap, nightcap);
            EXPECT_TRUE(tiles[i].wearing.empty());
            EXPECT_FALSE(tiles[i].raincoat);
        }
    }
}

// Every sheet at the size it is rendered at, in both languages, light and dark.
TEST(PetFormsOverview, RendersEverySheet) {
    const CityCatalog& catalog = shippedCatalog();
    struct Sheet {
        const char* name;
        // Empty selects the outfits sheet, which is a class of its own and has no mode.
        std::optional<Mode> mode;
        QSize size;
    };
    // The sizes are written down per sheet and not worked out from the catalog.
    const std::array sheets{Sheet{"pet-forms", Mode::forms, {780, 960}},
                            Sheet{"pet-nightcaps", Mode::nightcaps, {600, 960}},
                            Sheet{"pet-wardrobe-trial", Mode::wardrobeTrial, {780, 1840}},
                            Sheet{"pet-wardrobe-new", Mode::wardrobeNew, {960, 4640}},
                            Sheet{"pet-wardrobe-gifts", Mode::wardrobeGifts, {960, 4000}},
                            Sheet{"pet-raincoat", Mode::raincoat, {780, 960}},
                            Sheet{"pet-outfits", std::nullopt, {1360, 1280}}};
    ensureApplication();
    for (const Sheet& sheet : sheets)
        for (Language language : {Language::en, Language::zhHans})
            for (ThemeScheme scheme : {ThemeScheme::light, ThemeScheme::dark}) {
                // The two sheets are different classes, so one branch is cast to QWidget* to give
                // the conditional a common type. A new view is made for every picture.
                QWidget* view = sheet.mode
                                    ? static_cast<QWidget*>(new PetFormsOverview(catalog.pets(), *sheet.mode))
                                    : new PetOutfitsOverview(catalog, PetFrame::rest, false);
                const QImage image = PngExport::capture(view, sheet.size, environment(scheme, language),
                                                        {.settle = std::chrono::milliseconds(20)});
                ASSERT_FALSE(image.isNull());
                keepPicture(image, std::string(sheet.name) + "-" + std::string(rawValue(language)) + "-" +
                                       (scheme == ThemeScheme::dark ? "dark" : "light"));
            }
}

}  // namespace
}  // namespace roam::app
