/*
 * Checks the item files that ship with the program against what the code using them takes for
 * granted: every entry loads, the starting bag resolves, each active city has goods, and the boxes
 * hold something. These tests load the real content directory, so editing the content can break
 * them without a code change. The last test builds a small directory of its own to show how
 * separate item files become one library.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "RoamCore/Aggregates/Care/CareState.hpp"
#include "RoamCore/Content/Care/ItemLibrary.hpp"
#include "RoamCore/Content/Catalog/CityCatalog.hpp"
#include "RoamCore/Records/Validation/ContentValidator.hpp"
#include "RoamCore/Support/PixelSprite.hpp"
#include "RoamCore/Support/Text.hpp"
#include "tests/RoamCore/Support/ContentFixture.hpp"
#include "tools/support/SourceDir.hpp"

namespace roam {
namespace {

namespace fs = std::filesystem;

// Built on the first call and kept for the rest of the run, so the returned reference stays valid.
// The path hangs off the source directory, so the tests do not depend on the working directory.
const fs::path& bundled() {
    static const fs::path directory = fs::path(TALLYROAM_SOURCE_DIR) / "Resources/Content";
    return directory;
}

// The item, box and sponsor rules run in the content validator over the whole shipped directory
// (ShippedContentValidation); these are what the engines need beyond them.
TEST(ShippedItems, DrawWithTheirIconsAndAllLoad) {
    const CityCatalog catalog = CityCatalog::load(bundled(), bundled());
    // Adds up the entries file by file, independently of the catalog. If loading skipped a file or
    // dropped an entry, the library would be smaller than this sum.
    std::size_t count = 0;
    for (const auto& file : ContentValidator::readItems(bundled())) {
        count += file.entries.size();
        for (const Item& item : file.entries)
            EXPECT_FALSE(item.sprite) << item.id << ": shipped items draw with their icon";
    }
    EXPECT_EQ(catalog.items().all().size(), count);
}

// A care record without a bag is given these ids by default, so each one must resolve to a shipped
// item.
TEST(ShippedItems, HoldTheStartingBag) {
    const CityCatalog catalog = CityCatalog::load(bundled(), bundled());
    const ItemLibrary library = catalog.items();
    for (const std::string& id : CareState::Bag::startingItems())
        EXPECT_NE(library.find(id), nullptr) << id;
}

TEST(ShippedItems, EveryAuthoredCityHasASouvenirAndAMenu) {
    const CityCatalog catalog = CityCatalog::load(bundled(), bundled());
    // Retired city files only keep old ids resolvable; nobody travels there, so they carry no items.
    std::set<std::string> authored;
    for (const auto& file : ContentValidator::readCities(bundled()))
        if (file.city.status == "active")
            authored.insert(file.file.stem().string());
    // Stops the test when the number of active cities is off, so two empty sets cannot pass as
    // equal below. Adding or retiring a city means changing this number.
    ASSERT_EQ(authored.size(), 24u);
    std::set<std::string> souvenirCities, menuCities;
    for (const Item& item : catalog.items().all()) {
        if (!item.cityId)
            continue;
        // A souvenir with a source does not count for its city; a city having no other souvenir
        // fails the comparison.
        if (item.kind == "souvenir" && !item.source)
            souvenirCities.insert(*item.cityId);
        if (item.kind == "menu")
            menuCities.insert(*item.cityId);
    }
    // Equality works in both directions: a city without a souvenir fails, and so does a souvenir
    // naming a city that is not active.
    EXPECT_EQ(souvenirCities, authored);
    EXPECT_EQ(menuCities, authored);
}

// Loading does not refuse an empty list, as the small catalog in the next test shows with its
// empty bagItemIds, so the shipped boxes need this check.
TEST(ShippedItems, BoxesAreNotEmpty) {
    const CityCatalog catalog = CityCatalog::load(bundled(), bundled());
    const BoxContents& boxes = catalog.items().boxes();
    EXPECT_FALSE(boxes.souvenirIds.empty());
    EXPECT_FALSE(boxes.bagItemIds.empty());
}

TEST(CatalogItems, ItemFilesAreJoinedIntoOneSortedLibrary) {
    test::ContentDirectory dir;
    for (const char* file : {"manifest.json",
                             "countries.json",
                             "usage-events.json",
                             "world/cities.tsv",
                             "world/city-tags.tsv",
                             "regular-stamps.json",
                             "sprites/icons.json",
                             "festivals.json",
                             "friends.json",
                             "sprites/palette.json",
                             "mail-routes.json",
                             "mail-route-scenes",
                             "pet-moments.json",
                             "road-clues.json",
                             "memory-letters.json",
                             "weekly-mail.json",
                             "identities.json",
                             "cities",
                             "tags.json",
                             "wish.json",
                             "encounter-postcards.json"}) {
        fs::create_directories((dir.path() / file).parent_path());
        fs::copy(bundled() / file, dir.path() / file, fs::copy_options::recursive);
    }
    dir.makeFolder("stories");
    // The file names run against the ids: a.json holds zebra and b.json holds apple. Finding apple
    // first therefore shows sorting by id, not by file name.
    dir.write("items/b.json",
              R"([{"id": "apple", "kind": "menu", "icon": "apple", "names": {}, "descriptions": {}}])");
    dir.write("items/a.json", R"([{"id": "zebra", "kind": "souvenir", "rarity": "rare", "icon": "shell",
                                   "names": {}, "descriptions": {}}])");
    // This text is not valid JSON, so the load succeeds only if files of other types in the folder
    // are passed over.
    dir.write("items/notes.txt", "not an item file");
    dir.write("boxes.json", R"({"souvenirIds": ["zebra"], "bagItemIds": []})");
    const CityCatalog catalog = CityCatalog::load(dir.path());
    // Stops here on a wrong size, because the next line indexes into the list.
    ASSERT_EQ(catalog.items().all().size(), 2u);
    EXPECT_EQ(catalog.items().all()[0].id, "apple");
    EXPECT_EQ(catalog.items().travelSouvenirs("rare").size(), 1u);
    EXPECT_EQ(catalog.items().boxes().souvenirIds, std::vector<std::string>{"zebra"});
    EXPECT_TRUE(catalog.items().remoteIDs().empty());
}

}  // namespace
}  // namespace roam
