// The item and box rules: each planted fault gives exactly its findings, and each baseline the care
// engine relies on is missed when its item is.

#include <gtest/gtest.h>

#include <array>
#include <functional>

#include "RoamCore/Records/Validation/ContentValidator.hpp"
#include "tests/RoamCore/Support/ContentFixture.hpp"

namespace roam {
namespace {

// Feeds the validator hand-made items and box lists and compares the issues it returns with a
// written list, so order and wording count as much as the rule name. Single items go straight to
// validate; a whole item list is written as JSON into a content directory for validateItems, and
// box files go to validateBoxes beside a map of items. Each item table starts from a value without
// faults and changes it with one small function, so a finding can be traced to that change. The
// baseline list serves both the folder test and the box test, and an edit to it reaches both.
LocalizedText both(std::string zh, std::string en) {
    return LocalizedText{{"zh-Hans", std::move(zh)}, {"en", std::move(en)}};
}

// The kind decides which extra fields are filled: a souvenir gets a rarity, a bag gets echoes, and
// other kinds get neither. The icon has to stay in the icon set of the first test, and the id is
// quoted in the expected bag messages.
Item item(std::string id, std::string kind) {
    Item made;
    made.id = std::move(id);
    made.kind = std::move(kind);
    made.icon = "shell";
    made.names = both("瓦片", "Tile");
    made.descriptions = both("一片蓝瓦。", "A blue tile.");
    if (made.kind == "souvenir")
        made.rarity = "common";
    // Only a bag holds a value in the optional echoes, so the cases that reach through it with ->
    // or * have to be of kind bag. One echo in each language keeps the two lists equally long.
    if (made.kind == "bag")
        made.echoes =
            std::map<std::string, std::vector<std::string>>{{"zh-Hans", {"风筝"}}, {"en", {"a kite"}}};
    return made;
}

Sponsor sponsor() {
    return Sponsor{"tram-co", both("电车", "Tram Co")};
}

// One row of the single-item table. The file name is left out of the expected pairs because the
// loop adds the same "items" to each of them.
struct ItemCase {
    const char* name;
    const char* kind;
    std::function<void(Item&)> spoil;
    std::vector<std::pair<const char*, const char*>> expected;  // rule, message
};

// One message stands for several broken clauses: a festival souvenir that is not common, a reunion
// souvenir with a city, an unknown source, and a source on a bag. The finding alone does not tell
// them apart, so the case name has to.
const char* const kSourceMessage =
    "Source must be box/postcard/reunion/festival/combo/barter on a souvenir; companion pools must be "
    "cityless and other sources must be common";

TEST(ItemRules, EachFaultOfOneItemGivesExactlyItsFindings) {
    std::map<std::string, City> cities;
    // Indexing creates the city with default fields, so the id is set by hand to agree with its
    // key. As the only city, it makes "atlantis" unknown, and that gift gets two findings: one for
    // having a city, one for the city not existing.
    cities["lisbon"].id = "lisbon";
    const std::set<std::string> icons{"shell"};
    // The count is part of the type: a row too many does not compile, while a row too few leaves
    // an empty one at the end, with a null name and kind. Change the number together with the
    // rows.
    const std::array<ItemCase, 20> cases{{
        {"a plain souvenir", "souvenir", [](Item&) {}, {}},
        {"a box souvenir of a city",
         "souvenir",
         [](Item& i) {
             // A box souvenir may belong to a city; the reunion case below sets the same city and
             // is refused, because companion pools must be cityless.
             i.source = "box";
             i.cityId = "lisbon";
         },
         {}},
        {"a rare postcard souvenir",
         "souvenir",
         [](Item& i) {
             // Postcards are a companion pool, so a rare one passes. The festival case that
             // follows is refused for being merely uncommon, since other sources must be common.
             i.source = "postcard";
             i.rarity = "rare";
         },
         {}},
        {"an uncommon festival souvenir",
         "souvenir",
         [](Item& i) {
             i.source = "festival";
             i.rarity = "uncommon";
         },
         {{"itemSource", kSourceMessage}}},
        {"a reunion souvenir of a city",
         "souvenir",
         [](Item& i) {
             i.source = "reunion";
             i.cityId = "lisbon";
         },
         {{"itemSource", kSourceMessage}}},
        {"a source that is none",
         "souvenir",
         [](Item& i) { i.source = "shop"; },
         {{"itemSource", kSourceMessage}}},
        {"a bag with a source", "bag", [](Item& i) { i.source = "box"; }, {{"itemSource", kSourceMessage}}},
        {"a common sponsored souvenir", "souvenir", [](Item& i) { i.sponsor = sponsor(); }, {}},
        {"a rare sponsored souvenir",
         "souvenir",
         [](Item& i) {
             i.sponsor = sponsor();
             i.rarity = "rare";
         },
         {{"itemSponsor", "Partner items must be ordinary common souvenirs"}}},
        {"a sponsored box souvenir",
         "souvenir",
         [](Item& i) {
             // A common box souvenir is valid by itself, as the second case shows, so the finding
             // here comes from joining a source with a sponsor.
             i.sponsor = sponsor();
             i.source = "box";
         },
         {{"itemSponsor", "Partner items must be ordinary common souvenirs"}}},
        {"a sponsored gift",
         "gift",
         [](Item& i) { i.sponsor = sponsor(); },
         {{"itemSponsor", "Partner items must be ordinary common souvenirs"}}},
        {"a kind that is none",
         "gift",
         [](Item& i) { i.kind = "trinket"; },
         {{"itemKind", "Invalid item kind"}}},
        {"a gift of a city",
         "gift",
         [](Item& i) { i.cityId = "lisbon"; },
         {{"itemCity", "Gifts are cityless"}}},
        {"a gift of an unknown city",
         "gift",
         [](Item& i) { i.cityId = "atlantis"; },
         {{"itemCity", "Gifts are cityless"}, {"itemCity", "Unknown item city: atlantis"}}},
        {"a blank echo",
         "bag",
         [](Item& i) { i.echoes->at("en") = {" \t"}; },
         {{"itemEchoText", "Bag item tile has a blank echo"}}},
        {"an echo with a percent sign",
         "bag",
         [](Item& i) { i.echoes->at("zh-Hans") = {"百分之%d"}; },
         {{"itemEchoSlots", "Bag item tile echoes are literal text and cannot contain {, } or %"}}},
        {"a slot in an echo of another language",
         "bag",
         [](Item& i) {
             (*i.echoes)["fr"] = {"{pet}", " "};
         },
         {{"itemEchoText", "Bag item tile has a blank echo"},
          {"itemEchoSlots", "Bag item tile echoes are literal text and cannot contain {, } or %"}}},
        {"a bag without echoes",
         "bag",
         [](Item& i) { i.echoes.reset(); },
         {{"itemEchoTranslation", "Bag item tile needs equally many nonempty zh-Hans and en echo entries"}}},
        {"echoes of unequal length",
         "bag",
         [](Item& i) { i.echoes->at("en").push_back("a string"); },
         {{"itemEchoTranslation", "Bag item tile needs equally many nonempty zh-Hans and en echo entries"}}},
        {"an icon that is none",
         "menu",
         [](Item& i) { i.icon = "moon"; },
         {{"itemIcon", "Unknown item icon"}}},
    }};
    for (const ItemCase& c : cases) {
        Item planted = item("tile", c.kind);
        // The change runs after item() has filled the fields, and nothing is filled in again: the
        // "trinket" keeps the fields of a gift and gives only the kind finding.
        c.spoil(planted);
        std::vector<ContentIssue> expected;
        for (const auto& [rule, message] : c.expected)
            expected.push_back({"items", rule, message});
        // Whole lists are compared, so an extra finding, a lost one or a swapped pair fails the
        // case.
        EXPECT_EQ(ContentValidator::validate(planted, cities, icons, {}), expected) << c.name;
    }
}

// Everything the baselines ask for: the fixed bag items, a generic souvenir and a postcard souvenir
// of each rarity, and a reunion gift.
std::vector<Item> baselineItems() {
    // Five bags, two souvenirs for each of three rarities and one reunion souvenir make 5 + 6 + 1
    // = 12 items, with no id used twice.
    std::vector<Item> items;
    // An empty habit is itself part of the baseline: raincoat must have none, and a later case
    // gives it one to get the itemHabit finding.
    for (const auto& [id, habit] :
         std::vector<std::pair<const char*, std::optional<std::string>>>{{"sketchbook", "observant"},
                                                                         {"note-slip", "talkative"},
                                                                         {"raincoat", std::nullopt},
                                                                         {"old-camera", "observant"},
                                                                         {"lunchbox", "talkative"}}) {
        Item bag = item(id, "bag");
        bag.habit = habit;
        items.push_back(bag);
    }
    for (const char* rarity : {"common", "uncommon", "rare"}) {
        // Generic means a souvenir with neither source nor city. The id is put together from the
        // rarity, for example "generic-rare", and the cases look items up by that text.
        Item generic = item(std::string("generic-") + rarity, "souvenir");
        generic.rarity = rarity;
        Item postcard = item(std::string("postcard-") + rarity, "souvenir");
        postcard.rarity = rarity;
        postcard.source = "postcard";
        items.push_back(generic);
        items.push_back(postcard);
    }
    // The findings call this a gift, but its kind is souvenir; the source "reunion" is what marks
    // it.
    Item reunion = item("reunion", "souvenir");
    reunion.source = "reunion";
    items.push_back(reunion);
    return items;
}

// The id must be in the list, because the search result is dereferenced directly. The reference
// points into the vector and lasts only until items are added or erased.
Item& find(std::vector<Item>& items, const std::string& id) {
    return *std::find_if(items.begin(), items.end(), [&id](const Item& i) { return i.id == id; });
}

// An id that is not in the list changes nothing, so a mistyped id would show up as an expected
// finding that never comes.
void dropItem(std::vector<Item>& items, const std::string& id) {
    std::erase_if(items, [&id](const Item& i) { return i.id == id; });
}

TEST(ItemRules, EachBaselineIsMissedWithItsItem) {
    struct Case {
        const char* name;
        std::function<void(std::vector<Item>&)> spoil;
        std::vector<ContentIssue> expected;
    };
    // A baseline is lost when its item is gone, but also when the item stays and no longer
    // qualifies: raincoat turned into a menu, generic-rare given a city, generic-uncommon given a
    // source.
    const std::array<Case, 8> cases{{
        {"everything there", [](std::vector<Item>&) {}, {}},
        {"a fixed bag item missing",
         [](std::vector<Item>& items) { dropItem(items, "old-camera"); },
         {{"items", "bagBaseline", "Missing bag item: old-camera"}}},
        {"a fixed bag item of another kind",
         [](std::vector<Item>& items) { find(items, "raincoat").kind = "menu"; },
         {{"items", "bagBaseline", "Missing bag item: raincoat"}}},
        {"a fixed bag item with a habit it must not have",
         [](std::vector<Item>& items) { find(items, "raincoat").habit = "talkative"; },
         {{"items", "itemHabit", "Incorrect habit for fixed bag item: raincoat"}}},
        {"the only generic rare souvenir belongs to a city",
         [](std::vector<Item>& items) { find(items, "generic-rare").cityId = "lisbon"; },
         {{"items", "itemBaseline", "Missing generic rare souvenir"}}},
        {"the only generic uncommon souvenir has a source",
         [](std::vector<Item>& items) { find(items, "generic-uncommon").source = "box"; },
         {{"items", "itemBaseline", "Missing generic uncommon souvenir"}}},
        {"no common postcard souvenir",
         [](std::vector<Item>& items) { dropItem(items, "postcard-common"); },
         {{"items", "postcardBaseline", "Missing postcard souvenir for common"}}},
        {"no reunion gift",
         [](std::vector<Item>& items) { dropItem(items, "reunion"); },
         {{"items", "reunionBaseline", "Missing reunion gift"}}},
    }};
    // Static storage lets the lambda below read the set without capturing it. A baseline rule with
    // a new name has to be added here, or its findings are dropped before the comparison.
    static const std::set<std::string> baselineRules{"bagBaseline", "itemHabit", "itemBaseline",
                                                     "postcardBaseline", "reunionBaseline"};
    std::map<std::string, City> cities;
    cities["lisbon"].id = "lisbon";
    for (const Case& c : cases) {
        std::vector<Item> items = baselineItems();
        c.spoil(items);
        const test::ContentDirectory dir;
        // The list passes through JSON and a file, so this test also depends on items surviving
        // being written and read back.
        dir.write("items/all.json", dumpJson(Json(items)));
        std::vector<ContentIssue> found = ContentValidator::validateItems(dir.path(), cities, {}, {}).issues;
        // The one-item rules have their own test; the icons here are unknown on purpose.
        std::erase_if(found, [](const ContentIssue& issue) {
            // A finding is kept only if it has both a listed rule and the plain file name "items".
            return !baselineRules.contains(issue.rule) || issue.file != "items";
        });
        EXPECT_EQ(found, c.expected) << c.name;
    }
}

TEST(BoxRules, EachFaultOfTheBoxesGivesItsFinding) {
    std::map<std::string, Item> items;
    for (Item& made : baselineItems())
        items.emplace(made.id, made);
    // No baseline item has the source box, so the valid box case needs this extra souvenir.
    Item boxSouvenir = item("box-tile", "souvenir");
    boxSouvenir.source = "box";
    items.emplace(boxSouvenir.id, boxSouvenir);
    struct Case {
        const char* name;
        // Null means that no file is written at all, which is different from a file with empty
        // lists.
        const char* boxes;
        std::vector<ContentIssue> expected;
    };
    // In the second case box-tile stands in both lists, which gives boxDuplicate, and it is a
    // souvenir among the bags, which gives boxBag as well. An unknown id such as kite gets the
    // same boxBag finding as an item of the wrong kind.
    const std::array<Case, 5> cases{{
        {"a good box", R"({"souvenirIds":["box-tile"],"bagItemIds":["raincoat"]})", {}},
        {"an id in both lists",
         R"({"souvenirIds":["box-tile"],"bagItemIds":["raincoat","box-tile"]})",
         {{"boxes.json", "boxDuplicate", "Box item IDs must not repeat"},
          {"boxes.json", "boxBag", "Box bag items must reference a bag: box-tile"}}},
        {"a souvenir that is not a box souvenir",
         R"({"souvenirIds":["generic-rare"],"bagItemIds":[]})",
         {{"boxes.json", "boxSouvenir",
           "Box souvenirs must reference a souvenir with source box: generic-rare"}}},
        {"an unknown bag item",
         R"({"souvenirIds":[],"bagItemIds":["kite"]})",
         {{"boxes.json", "boxBag", "Box bag items must reference a bag: kite"}}},
        {"no box file", nullptr, {{"boxes.json", "boxes", "Cannot read boxes: *"}}},
    }};
    for (const Case& c : cases) {
        const test::ContentDirectory dir;
        if (c.boxes != nullptr)
            dir.write("boxes.json", c.boxes);
        std::vector<ContentIssue> found = ContentValidator::validateBoxes(dir.path(), items);
        // The rest of this message is not fixed by the test, so it is replaced by a star. That
        // happens only for a single finding with the right beginning; anything else stays as it is
        // and shows up in the comparison.
        if (c.boxes == nullptr && found.size() == 1 && found[0].message.starts_with("Cannot read boxes: "))
            found[0].message = "Cannot read boxes: *";
        EXPECT_EQ(found, c.expected) << c.name;
    }
}

}  // namespace
}  // namespace roam
