/*
 * Reads small pet directories through PetCatalog and checks what it then hands out: species in
 * display order, clothes, icons, and the body, motion and layers for a form. A test describes its
 * directory in PetContentFiles, writes it to a temporary folder and builds the catalog from that
 * path. There are two ways in, and much here is about how they differ: the constructor reads and
 * stops at the first file it cannot use, while load validates first and refuses with the full list
 * of findings. Where both succeed they must hold the same data.
 */
#include <gtest/gtest.h>

#include "RoamCore/Content/Pets/PetCatalog.hpp"
#include "RoamCore/Content/Pets/PetContentValidator.hpp"
#include "tests/RoamCore/Support/PetFixture.hpp"
#include "tools/support/SourceDir.hpp"

#include <filesystem>

namespace roam {
namespace {

using test::ContentDirectory;
using test::PetContentFiles;
using test::squareSprite;
using test::validPet;
using test::wardrobeItem;

// Keeps the catalog's own order, so comparing the result also tests the sorting.
std::vector<std::string> ids(const PetCatalog& catalog) {
    std::vector<std::string> found;
    for (const PetDefinition& pet : catalog.all())
        found.push_back(pet.id.rawValue);
    return found;
}

TEST(PetCatalog, SortsByOrderThenFileNameAndIgnoresOtherFiles) {
    const ContentDirectory directory;
    PetContentFiles files;
    // "z" leads through its order 0. "a" and "b" tie on 1, so the file name decides between them.
    files.pets = {{"b.json", validPet("b", 1)}, {"a.json", validPet("a", 1)}, {"z.json", validPet("z", 0)}};
    // Both hold broken JSON, so the catalog would throw if it read either one. The ending is
    // matched by case, which keeps c.JSON out.
    files.rawFiles = {{"pets/notes.txt", "{"}, {"pets/c.JSON", "{"}};
    files.write(directory);
    const PetCatalog catalog(directory.path());
    EXPECT_EQ(ids(catalog), (std::vector<std::string>{"z", "a", "b"}));
    // The default is the first species in display order, not the first by file name.
    EXPECT_EQ(catalog.defaultID(), PetID{"z"});
    ASSERT_NE(catalog.find(PetID{"a"}), nullptr);
    EXPECT_EQ(catalog.find(PetID{"a"})->id, PetID{"a"});
    EXPECT_EQ(catalog.find(PetID{"cat"}), nullptr);
    EXPECT_EQ(catalog.palette().color("k"), 0x000000u);
    EXPECT_EQ(catalog.icons().size(), 1u);
    // Two catalogs of the same unchanged files differ in generation, so the number tells catalogs
    // apart and says nothing about their content.
    EXPECT_NE(PetCatalog(directory.path()).generation(), catalog.generation());
}

TEST(PetCatalog, ConstructionFailsOnTheFirstBrokenFile) {
    const ContentDirectory broken;
    PetContentFiles files;
    files.rawFiles = {{"pets/a.json", "{\"id\": "}};
    files.write(broken);
    // Accepts whatever exception the reading raises; the tests below look at the type where the
    // content rules decide.
    EXPECT_ANY_THROW(PetCatalog{broken.path()});

    const ContentDirectory twice;
    // The same description is reused for the next directory, so the broken file has to go first.
    files.rawFiles.clear();
    files.pets = {{"a.json", validPet("a", 1)}, {"b.json", validPet("a", 2)}};
    files.write(twice);
    try {
        PetCatalog{twice.path()};
        ADD_FAILURE() << "two species with one id were accepted";
    } catch (const ContentValidationError& error) {
        // b.json also has a name that differs from its id, which the validator reports as
        // petFilename. The constructor stops at the repeated id, so there is one issue.
        EXPECT_EQ(
            error.issues,
            (std::vector<ContentIssue>{{"pets/b.json", "petID", "Pet IDs must be nonempty and unique"}}));
    }

    const ContentDirectory newer;
    files.pets = {{"a.json", validPet("a", 1)}};
    files.wardrobe = Json{{"version", 2}, {"items", Json::array()}};
    files.write(newer);
    try {
        PetCatalog{newer.path()};
        ADD_FAILURE() << "a wardrobe of version 2 was accepted";
    } catch (const ContentValidationError& error) {
        EXPECT_EQ(error.issues.at(0).rule, "wardrobeVersion");
    }
}

TEST(PetCatalog, LoadRefusesWithEveryFindingWhereTheConstructorReads) {
    const ContentDirectory empty;
    PetContentFiles files;
    files.pets.clear();
    files.write(empty);
    // A folder without species is a valid read with nothing in it and no default. load refuses the
    // same folder, because validation asks for at least one pet.
    EXPECT_TRUE(PetCatalog(empty.path()).all().empty());
    EXPECT_EQ(PetCatalog(empty.path()).defaultID(), std::nullopt);
    EXPECT_THROW(PetCatalog::load(empty.path()), ContentValidationError);

    const ContentDirectory broken;
    // Two faults in two files: "a" loses its quirks on the next line, and "b" repeats the order 1.
    // Hence two findings, one for each file.
    files.pets = {{"a.json", validPet("a", 1)}, {"b.json", validPet("b", 1)}};
    files.pets.at("a.json")["quirks"] = Json::array();
    files.write(broken);
    try {
        PetCatalog::load(broken.path());
        ADD_FAILURE() << "content with findings was loaded";
    } catch (const ContentValidationError& error) {
        EXPECT_EQ(error.issues.size(), 2u);
        // load passes on the validator's list unchanged, so a caller sees the same findings in the
        // same order.
        EXPECT_EQ(error.issues, ContentValidator::validatePetsWithAssets(broken.path()).issues);
    }

    const ContentDirectory valid;
    PetContentFiles{}.write(valid);
    EXPECT_EQ(ids(PetCatalog::load(valid.path())), (std::vector<std::string>{"pip"}));
}

// The validating load makes its catalog from what the check decoded: it must hold what a read of the
// files holds, for a small directory with species out of file order and both kinds of clothes, and for
// the bundled content.
TEST(PetCatalog, LoadHoldsWhatTheConstructorReads) {
    const ContentDirectory small;
    PetContentFiles files;
    // The display order is z, b, a and the file order a, b, z, so a load that kept the order of
    // the check would be caught.
    files.pets = {{"b.json", validPet("b", 2)}, {"a.json", validPet("a", 3)}, {"z.json", validPet("z", 1)}};
    files.wardrobe =
        Json{{"version", 1},
             {"items", Json::array({wardrobeItem("x", "head"), wardrobeItem("raincoat", "body", {0, 0}, true),
                                    wardrobeItem("y", "neck", {0, 0}, false)})}};
    files.write(small);
    // The second directory is taken from the source tree, so it is found whatever folder the tests
    // run in.
    for (const std::filesystem::path& directory :
         {small.path(), std::filesystem::path(TALLYROAM_SOURCE_DIR) / "Resources/Content"}) {
        SCOPED_TRACE(directory.string());
        const PetCatalog loaded = PetCatalog::load(directory);
        const PetCatalog read(directory);
        // Without this, two empty catalogs would compare equal and the test would prove nothing.
        EXPECT_FALSE(loaded.all().empty());
        EXPECT_EQ(loaded.all(), read.all());
        EXPECT_EQ(loaded.palette(), read.palette());
        EXPECT_EQ(loaded.eggs(), read.eggs());
        EXPECT_EQ(loaded.icons(), read.icons());
        EXPECT_EQ(loaded.playerWardrobe(), read.playerWardrobe());
        EXPECT_EQ(loaded.systemWardrobe(), read.systemWardrobe());
        // Lookup by id is checked apart from the list, since a list in the right order does not
        // prove that an id leads to its own species.
        for (const PetDefinition& pet : read.all()) {
            ASSERT_NE(loaded.find(pet.id), nullptr);
            EXPECT_EQ(*loaded.find(pet.id), pet);
        }
    }
}

TEST(PetCatalog, SplitsTheWardrobeIntoPlayerAndSystemClothes) {
    const ContentDirectory directory;
    PetContentFiles files;
    // The last argument marks system clothing. "x" leaves it out and "y" passes false; both count
    // as clothes for the player and keep their order from the file.
    files.wardrobe =
        Json{{"version", 1},
             {"items", Json::array({wardrobeItem("x", "head"), wardrobeItem("raincoat", "body", {0, 0}, true),
                                    wardrobeItem("y", "neck", {0, 0}, false)})}};
    files.write(directory);
    const PetCatalog catalog(directory.path());
    ASSERT_EQ(catalog.playerWardrobe().size(), 2u);
    EXPECT_EQ(catalog.playerWardrobe()[0].id, "x");
    EXPECT_EQ(catalog.playerWardrobe()[1].id, "y");
    ASSERT_EQ(catalog.systemWardrobe().size(), 1u);
    ASSERT_NE(catalog.systemWardrobeItem("raincoat"), nullptr);
    EXPECT_EQ(catalog.systemWardrobeItem("raincoat")->slot, WardrobeSlot::body);
    // A lookup among system clothes does not fall back to the player's, even when the id exists
    // there.
    EXPECT_EQ(catalog.systemWardrobeItem("x"), nullptr);

    const ContentDirectory bare;
    PetContentFiles{}.write(bare);
    EXPECT_TRUE(PetCatalog(bare.path()).wardrobe().empty());
    EXPECT_TRUE(PetCatalog(bare.path()).systemWardrobe().empty());
}

TEST(PetCatalog, BodiesMotionsAndLayersByForm) {
    const ContentDirectory directory;
    PetContentFiles files;
    Json& pet = files.pets.at("pip.json");
    // The two outfits differ in whether the accessories stay on, and their sprites differ from
    // each other, so the layers below can be told apart.
    pet["outfits"] = {{"gourmet", {{"keepsAccessories", true}, {"sprite", squareSprite(20, 19, 'r')}}},
                      {"sketcher", {{"keepsAccessories", false}, {"sprite", squareSprite(20, 18, 'g')}}}};
    files.write(directory);
    const PetCatalog catalog(directory.path());
    const PetID pip{"pip"};
    const PetDefinition& definition = *catalog.find(pip);

    // There are two bodies for these three forms: a teen shares sprite and motion with the
    // juvenile and differs from it by its layers.
    EXPECT_EQ(catalog.sprite(pip, PetForm::hatchling), definition.sprite);
    EXPECT_EQ(catalog.sprite(pip, PetForm::juvenile), definition.juvenile);
    EXPECT_EQ(catalog.sprite(pip, PetForm::teen), definition.juvenile);
    EXPECT_EQ(catalog.motion(pip, PetForm::teen), definition.juvenileMotion);
    EXPECT_EQ(catalog.motion(pip, PetForm::hatchling), definition.hatchlingMotion);

    // These refer to sprites inside the catalog, so it has to outlive them.
    const PixelSprite& bow = definition.accessories[0].sprite;
    const PixelSprite& apron = definition.outfits->at("gourmet").sprite;
    const PixelSprite& smock = definition.outfits->at("sketcher").sprite;
    EXPECT_TRUE(catalog.accessories(pip, PetForm::juvenile).empty());
    EXPECT_EQ(catalog.accessories(pip, PetForm::teen).size(), 1u);
    EXPECT_TRUE(catalog.layers(pip, PetForm::juvenile, TravellerIdentity::gourmet).empty());
    EXPECT_EQ(catalog.layers(pip, PetForm::teen, std::nullopt), (std::vector<PixelSprite>{bow}));
    // The accessory comes first and the outfit after it; the order of the list is part of the
    // result.
    EXPECT_EQ(catalog.layers(pip, PetForm::teen, TravellerIdentity::gourmet),
              (std::vector<PixelSprite>{bow, apron}));
    // This outfit does not keep accessories, so it replaces the bow instead of joining it.
    EXPECT_EQ(catalog.layers(pip, PetForm::teen, TravellerIdentity::sketcher),
              (std::vector<PixelSprite>{smock}));
    // The species has no outfit for this identity, which leaves the accessories alone and is no
    // error.
    EXPECT_EQ(catalog.layers(pip, PetForm::teen, TravellerIdentity::liaison),
              (std::vector<PixelSprite>{bow}));

    // An unknown species is the placeholder egg standing on its last two rows, without layers.
    const PetID stranger{"cat"};
    for (const PetForm form : allPetForms) {
        EXPECT_EQ(catalog.sprite(stranger, form), catalog.eggs().placeholder);
        EXPECT_EQ(catalog.motion(stranger, form).footRows, (std::vector<std::int64_t>{14, 15}));
        // A cap of 12 columns on a grid of 16 leaves 4, so starting at column 2 centres it.
        EXPECT_EQ(catalog.motion(stranger, form).nightcapAnchor, (std::vector<std::int64_t>{2, 0}));
        EXPECT_TRUE(catalog.layers(stranger, form, TravellerIdentity::gourmet).empty());
    }
}

TEST(PetCatalog, ArtPrefersTheItemsOwnSprite) {
    const ContentDirectory directory;
    PetContentFiles{}.write(directory);
    const PetCatalog catalog(directory.path());
    Item item;
    item.icon = "apple";
    EXPECT_EQ(catalog.art(item), catalog.icons().at("apple"));
    // The icon is still "apple", so this shows that the item's own sprite wins over a known icon.
    item.sprite = PixelSprite{{1, 1}, {"k"}};
    EXPECT_EQ(catalog.art(item), *item.sprite);
    // Must be cleared, or it would hide the missing icon that comes next.
    item.sprite.reset();
    item.icon = "missing";
    // An icon name that is not in the catalog gives an empty sprite, not an exception.
    EXPECT_EQ(catalog.art(item), PixelSprite{});
}

}  // namespace
}  // namespace roam
