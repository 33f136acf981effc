/*
 * Holds the bundled items, cities and boxes to the rules the game needs, so that a slip in the
 * JSON fails here instead of during play. The main test reads the raw item files, runs them
 * through one checker that collects findings as text, and expects an empty list. The raw files
 * matter because a loaded library keeps one item per id and would hide a repeat. Further tests
 * load the catalog and ask for the particular items, cities and box lists that must exist. The
 * last one builds a small content folder of its own to check how several item files become one
 * library.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "RoamCore/Care/CareState.hpp"
#include "RoamCore/Care/ItemLibrary.hpp"
#include "RoamCore/Content/ContentValidator.hpp"
#include "RoamCore/Pets/PixelSprite.hpp"
#include "RoamCore/Support/Text.hpp"
#include "RoamCore/World/CityCatalog.hpp"
#include "tests/RoamCore/Content/ContentFixture.hpp"

namespace roam {
namespace {

namespace fs = std::filesystem;

// Built on the first call and kept for the whole run, so the returned reference stays valid.
const fs::path& bundled() {
    static const fs::path directory = fs::path(TALLYROAM_SOURCE_DIR) / "Resources/Content";
    return directory;
}

bool isBlank(const std::string& text) {
    return text::trimmed(text).empty();
}

// Treats the characters as a set, not as a substring: "{}" finds a lone "{" as well as a pair.
bool hasAny(const std::string& text, std::string_view characters) {
    return text.find_first_of(characters) != std::string::npos;
}

// Souvenirs must be told apart by their drawing, so recolouring one does not make a new picture.
std::vector<int> pictureKey(const PixelSprite& sprite) {
    // Each symbol is replaced by the order in which it first appears, so rows "aab" and "xxy" both
    // give 1, 1, 2, while "aba" gives 1, 2, 1 and counts as another drawing.
    std::vector<int> key;
    std::map<std::string, int> order;
    for (const std::string& row : sprite.rows)
        for (const std::string& pixel : text::graphemes(row)) {
            // The dot keeps the fixed number 0 and takes no place in the order, so a dot and a
            // colour symbol can't be swapped without changing the key.
            if (pixel == ".") {
                key.push_back(0);
                continue;
            }
            // The size is read before the insertion, so the first new symbol gets 1. For a symbol
            // already seen, emplace changes nothing and hands back the old entry, so the number is
            // right either way.
            const auto [it, added] = order.emplace(pixel, static_cast<int>(order.size()) + 1);
            key.push_back(it->second);
        }
    return key;
}

// Every finding about the shipped items, as "id: problem".
std::vector<std::string> itemFindings(const std::vector<Item>& items, const CityCatalog& catalog,
                                      const std::map<std::string, PixelSprite>& icons) {
    static const std::set<std::string> kinds{"bag", "souvenir", "menu", "gift"};
    static const std::set<std::string> rarities{"common", "uncommon", "rare"};
    static const std::set<std::string> sources{"box", "postcard", "reunion", "festival", "combo", "barter"};
    std::vector<std::string> findings;
    // Collects instead of stopping, so one run lists all problems, and one item can appear several
    // times.
    const auto find = [&findings](const Item& item, const std::string& problem) {
        findings.push_back(item.id + ": " + problem);
    };
    std::set<std::string> seen;
    for (const Item& item : items) {
        // An empty id is reported before the insertion is tried. For a repeated id the first item
        // passes and each later one is reported.
        if (item.id.empty() || !seen.insert(item.id).second)
            find(item, "id empty or repeated");
        if (!kinds.contains(item.kind))
            find(item, "kind");
        // Rarity must be present exactly when the item is a souvenir: a menu with a rarity fails,
        // and so does a souvenir without one.
        if (item.rarity.has_value() != (item.kind == "souvenir") ||
            (item.rarity && !rarities.contains(*item.rarity)))
            find(item, "rarity");
        if (item.habit && (item.kind != "bag" || (*item.habit != "talkative" && *item.habit != "observant")))
            find(item, "habit");
        // A source is allowed on souvenirs alone. Only a postcard souvenir may be other than
        // common, and only a box souvenir may name a city, so a rare "reunion" souvenir is
        // reported. A missing rarity also compares as not common.
        if (item.source && (item.kind != "souvenir" || !sources.contains(*item.source) ||
                            (*item.source != "postcard" && item.rarity != "common") ||
                            (*item.source != "box" && item.cityId)))
            find(item, "source");
        if (item.sponsor)
            find(item, "shipped items carry no sponsor");
        if (item.kind == "gift" && item.cityId)
            find(item, "gifts are cityless");
        if (!icons.contains(item.icon))
            find(item, "unknown icon " + item.icon);
        if (item.sprite)
            find(item, "shipped items draw with their icon");
        if (item.cityId && !catalog.storage().canonicalById.contains(*item.cityId))
            find(item, "unknown city " + *item.cityId);
        // Names and descriptions have the same shape, so one loop applies the same text rules to
        // both. Braces are refused in all languages present, while zh-Hans and en must also exist
        // and not be blank.
        for (const auto* texts : {&item.names, &item.descriptions}) {
            for (const auto& [language, value] : *texts)
                if (hasAny(value, "{}"))
                    find(item, "slot braces in " + language);
            for (const char* language : {"zh-Hans", "en"})
                if (!texts->contains(language) || isBlank(texts->at(language)))
                    find(item, std::string("missing ") + language);
        }
        if (item.kind == "bag") {
            // A missing language counts as an empty list, which also keeps at() from throwing.
            const auto lines = [&item](const char* language) {
                if (!item.echoes || !item.echoes->contains(language))
                    return std::vector<std::string>{};
                return item.echoes->at(language);
            };
            // Echo lines are paired by position across the two languages, so three Chinese and two
            // English lines would leave the third untold. The empty check is separate because two
            // missing lists have equal sizes.
            if (lines("zh-Hans").empty() || lines("zh-Hans").size() != lines("en").size())
                find(item, "echo lists");
            if (item.echoes)
                for (const auto& [language, list] : *item.echoes)
                    for (const std::string& line : list)
                        if (isBlank(line) || hasAny(line, "{}%"))
                            find(item, "echo line in " + language);
        }
    }

    // Needs all items at once, so it runs after the checks of single items. Souvenirs whose icon
    // is unknown are left out here, having been reported above.
    std::map<std::vector<int>, std::vector<std::string>> pictures;
    for (const Item& item : items)
        if (item.kind == "souvenir" && icons.contains(item.icon))
            pictures[pictureKey(item.sprite ? *item.sprite : icons.at(item.icon))].push_back(item.id);
    for (const auto& [key, ids] : pictures)
        if (ids.size() > 1)
            findings.push_back("souvenirs share a picture: " + ids[0] + ", " + ids[1]);
    return findings;
}

// Joins the files as they stand, without sorting or dropping repeated ids, so the checker can
// still see a repeat.
std::vector<Item> readShippedItems() {
    std::vector<Item> items;
    for (const fs::path& file : ContentValidator::itemFiles(bundled())) {
        const auto list = ContentValidator::readJsonFile<std::vector<Item>>(file);
        items.insert(items.end(), list.begin(), list.end());
    }
    return items;
}

TEST(ShippedItems, EveryItemFollowsTheItemRules) {
    const CityCatalog catalog = CityCatalog::load(bundled(), bundled());
    const auto icons =
        ContentValidator::readJsonFile<std::map<std::string, PixelSprite>>(bundled() / "sprites/icons.json");
    const std::vector<Item> items = readShippedItems();
    // Comparing with an empty list, rather than asking whether it is empty, makes a failure print
    // the findings themselves.
    EXPECT_EQ(itemFindings(items, catalog, icons), std::vector<std::string>{});
    // Equal counts show that loading dropped no shipped item.
    EXPECT_EQ(catalog.items().all().size(), items.size());
}

TEST(ShippedItems, HoldWhatTheEnginesRelyOn) {
    const ItemLibrary library = CityCatalog::load(bundled(), bundled()).items();
    // A null habit here is a demand too: the raincoat must have no habit, since an empty optional
    // equals only another empty one.
    const std::array<std::pair<const char*, std::optional<std::string>>, 5> fixedBag{{
        {"sketchbook", "observant"},
        {"note-slip", "talkative"},
        {"raincoat", std::nullopt},
        {"old-camera", "observant"},
        {"lunchbox", "talkative"},
    }};
    for (const auto& [id, habit] : fixedBag) {
        const Item* item = library.find(id);
        ASSERT_NE(item, nullptr) << id;
        EXPECT_EQ(item->kind, "bag") << id;
        EXPECT_EQ(item->habit, habit) << id;
    }
    for (const std::string& id : CareState::Bag::startingItems())
        EXPECT_NE(library.find(id), nullptr) << id;

    // A drop gives nothing when its rarity has no candidate, so each rarity needs a travel
    // souvenir tied to no city and no sponsor. Postcard souvenirs are searched for in the whole
    // library because the travel index leaves out items with a source.
    for (const char* rarity : {"common", "uncommon", "rare"}) {
        const auto travel = library.travelSouvenirs(rarity);
        EXPECT_TRUE(
            std::any_of(travel.begin(), travel.end(), [](const Item& i) { return !i.cityId && !i.sponsor; }))
            << "generic " << rarity;
        EXPECT_TRUE(std::any_of(
            library.all().begin(), library.all().end(),
            [rarity](const Item& i) { return i.source == "postcard" && i.rarity == rarity && !i.sponsor; }))
            << "postcard " << rarity;
    }
    EXPECT_TRUE(std::any_of(library.all().begin(), library.all().end(),
                            [](const Item& i) { return i.source == "reunion" && !i.sponsor; }));
}

TEST(ShippedItems, EveryAuthoredCityHasASouvenirAndAMenu) {
    const CityCatalog catalog = CityCatalog::load(bundled(), bundled());
    // Retired city files only keep old ids resolvable; nobody travels there, so they carry no items.
    std::set<std::string> authored;
    // The city id is taken from the file name without its extension.
    for (const auto& file : ContentValidator::readCities(bundled()))
        if (file.city.status == "active")
            authored.insert(file.file.stem().string());
    // A fixed count, so adding or retiring an active city means changing it here.
    ASSERT_EQ(authored.size(), 24u);
    std::set<std::string> souvenirCities, menuCities;
    for (const Item& item : catalog.items().all()) {
        if (!item.cityId)
            continue;
        // A souvenir with a source doesn't drop on a journey, so a city that has only a box
        // souvenir still fails.
        if (item.kind == "souvenir" && !item.source)
            souvenirCities.insert(*item.cityId);
        if (item.kind == "menu")
            menuCities.insert(*item.cityId);
    }
    // Comparing whole sets checks both directions: an active city without an item fails, and so
    // does an item set in a city that isn't active.
    EXPECT_EQ(souvenirCities, authored);
    EXPECT_EQ(menuCities, authored);
}

TEST(ShippedItems, BoxesNameBoxSouvenirsAndBagItemsOnce) {
    const ItemLibrary library = CityCatalog::load(bundled(), bundled()).items();
    const BoxContents& boxes = library.boxes();
    EXPECT_FALSE(boxes.souvenirIds.empty());
    EXPECT_FALSE(boxes.bagItemIds.empty());
    // Both lists are joined before counting distinct ids, so an id repeated within one list or
    // shared between the two makes the set smaller than the list.
    std::vector<std::string> all = boxes.souvenirIds;
    all.insert(all.end(), boxes.bagItemIds.begin(), boxes.bagItemIds.end());
    EXPECT_EQ(std::set<std::string>(all.begin(), all.end()).size(), all.size());
    for (const std::string& id : boxes.souvenirIds) {
        const Item* item = library.find(id);
        ASSERT_NE(item, nullptr) << id;
        EXPECT_EQ(item->kind, "souvenir") << id;
        EXPECT_EQ(item->source, "box") << id;
    }
    for (const std::string& id : boxes.bagItemIds) {
        const Item* item = library.find(id);
        ASSERT_NE(item, nullptr) << id;
        EXPECT_EQ(item->kind, "bag") << id;
    }
}

TEST(CatalogItems, ItemFilesAreJoinedIntoOneSortedLibrary) {
    test::ContentDirectory dir;
    for (const char* file : {"manifest.json", "countries.json", "usage-events.json", "world/cities.tsv",
                             "world/city-tags.tsv", "regular-stamps.json", "sprites/icons.json",
                             "festivals.json", "friends.json", "sprites/palette.json", "pet-moments.json"}) {
        // copy_file doesn't create folders, so the parent must exist first.
        fs::create_directories((dir.path() / file).parent_path());
        fs::copy_file(bundled() / file, dir.path() / file);
    }
    dir.makeFolder("cities");
    dir.makeFolder("stories");
    // File order and id order disagree on purpose: "apple" is in b.json and "zebra" in a.json, so
    // finding "apple" first proves sorting by id rather than by file.
    dir.write("items/b.json",
              R"([{"id": "apple", "kind": "menu", "icon": "apple", "names": {}, "descriptions": {}}])");
    dir.write("items/a.json", R"([{"id": "zebra", "kind": "souvenir", "rarity": "rare", "icon": "shell",
                                   "names": {}, "descriptions": {}}])");
    // Not valid JSON and without the .json ending, so a load that reaches exactly two items has
    // passed it over.
    dir.write("items/notes.txt", "not an item file");
    dir.write("boxes.json", R"({"souvenirIds": ["zebra"], "bagItemIds": []})");
    const CityCatalog catalog = CityCatalog::load(dir.path());
    ASSERT_EQ(catalog.items().all().size(), 2u);
    EXPECT_EQ(catalog.items().all()[0].id, "apple");
    EXPECT_EQ(catalog.items().travelSouvenirs("rare").size(), 1u);
    EXPECT_EQ(catalog.items().boxes().souvenirIds, std::vector<std::string>{"zebra"});
    EXPECT_TRUE(catalog.items().remoteIDs().empty());
}

}  // namespace
}  // namespace roam
