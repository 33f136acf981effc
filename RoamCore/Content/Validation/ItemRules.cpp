// The item rules of the content validator: one item on its own (also the gate of hub-delivered
// souvenirs), the "items" folder with the rules over all items together, and the mystery boxes.

#include <algorithm>
#include <array>

#include "RoamCore/Records/Care/BoxContents.hpp"
#include "RoamCore/Records/Validation/ContentValidator.hpp"
#include "RoamCore/Support/ContentFile.hpp"

namespace roam::ContentValidator {

namespace {

// Width and height of an item sprite in pixels; the finding's text is built from the same
// constant, so the two stay in step.
constexpr std::size_t kSpriteSide = 12;

// A language that is missing counts the same as one whose text is blank.
bool isNonempty(const LocalizedText& texts, const char* language) {
    const auto found = texts.find(language);
    return found != texts.end() && !isBlank(found->second);
}

// Accepts a sprite only if its declared size, its number of rows and the length of every row agree
// on 12 by 12. The size field alone proves nothing about the rows, so all three are tested.
bool isItemSprite(const PixelSprite& sprite, const std::set<std::string>& symbols) {
    if (sprite.size != std::vector<std::int64_t>{kSpriteSide, kSpriteSide} ||
        sprite.rows.size() != kSpriteSide)
        return false;
    bool visible = false;
    for (const std::string& row : sprite.rows) {
        // The row is split into graphemes, not bytes, so a palette symbol that takes several bytes
        // in UTF-8 still counts as one pixel.
        const std::vector<std::string> pixels = text::graphemes(row);
        if (pixels.size() != kSpriteSide)
            return false;
        for (const std::string& pixel : pixels) {
            if (!symbols.contains(pixel))
                return false;
            // The dot is the transparent pixel. It has to be in the palette like any other symbol,
            // but it does not make the sprite visible, so 144 dots are refused.
            visible = visible || pixel != ".";
        }
    }
    return visible;
}

// An empty `habit` is a requirement too: the item must then have no habit at all, as with the
// raincoat below.
struct FixedBagItem {
    std::string_view id;
    std::optional<std::string_view> habit;
};

// The bag items the care engine hands out by id; each must keep its habit.
constexpr std::array<FixedBagItem, 5> fixedBagItems{{
    {"sketchbook", "observant"},
    {"note-slip", "talkative"},
    {"raincoat", std::nullopt},
    {"old-camera", "observant"},
    {"lunchbox", "talkative"},
}};

// Used both to check a single item's rarity and to demand one generic and one postcard souvenir
// for each rarity, so a value added here also adds two baseline demands.
constexpr std::array<std::string_view, 3> rarities{"common", "uncommon", "rare"};

}  // namespace

// Reduces a sprite to its drawing without its colors: dots become 0, and the other symbols are
// numbered in the order in which they first appear. Rows "a.ab" and "x.xy" both give 1, 0, 1, 2,
// so a recolored copy gets the same key as its model.
std::vector<int> pictureKey(const PixelSprite& sprite) {
    std::vector<int> key;
    std::map<std::string, int> order;
    for (const std::string& row : sprite.rows)
        for (const std::string& pixel : text::graphemes(row)) {
            if (pixel == ".") {
                key.push_back(0);
                continue;
            }
            // The new number is worked out before the insertion, so the first symbol gets 1 and
            // the next new one 2. For a symbol already known, `emplace` changes nothing and
            // returns the existing entry with its old number.
            const auto [it, added] = order.emplace(pixel, static_cast<int>(order.size()) + 1);
            key.push_back(it->second);
        }
    return key;
}

// Checks one item by itself and collects every finding instead of stopping at the first. The id is
// not tested here, since uniqueness needs the whole folder. Findings carry "items" as their file,
// and `validateItems` replaces that with the real file name.
std::vector<ContentIssue> validate(const Item& item, const std::map<std::string, City>& cities,
                                   const std::set<std::string>& icons, const std::set<std::string>& symbols) {
    static const std::set<std::string> kinds{"bag", "souvenir", "menu", "gift"};
    static const std::set<std::string> sources{"box", "postcard", "reunion", "festival", "combo", "barter"};
    std::vector<ContentIssue> issues;
    const auto report = [&issues](std::string_view rule, std::string message) {
        issues.push_back(ContentIssue{"items", std::string(rule), std::move(message)});
    };
    const bool souvenir = item.kind == "souvenir";

    // An item without a source passes. With one, it must be a souvenir, and the source sets the
    // rest: a box souvenir is common and may have a city, a postcard souvenir may have any rarity
    // but no city, and the other four sources need both common rarity and no city.
    if (item.source &&
        !(sources.contains(*item.source) && souvenir &&
          (*item.source == "postcard" || item.rarity == "common") && (*item.source == "box" || !item.cityId)))
        report(
            "itemSource",
            "Source must be box/postcard/reunion/festival/combo/barter on a souvenir; companion pools must "
            "be cityless and other sources must be common");
    if (item.sponsor && !(souvenir && item.rarity == "common" && !item.source))
        report("itemSponsor", "Partner items must be ordinary common souvenirs");
    if (!kinds.contains(item.kind))
        report("itemKind", "Invalid item kind");
    if (item.kind == "gift" && item.cityId)
        report("itemCity", "Gifts are cityless");
    if (item.rarity && std::find(rarities.begin(), rarities.end(), *item.rarity) == rarities.end())
        report("itemRarity", "Invalid item rarity");
    // Compares two yes-or-no answers, so it catches both directions: a souvenir without a rarity,
    // and a bag, menu or gift item that has one.
    if (item.rarity.has_value() != souvenir)
        report("itemRarity", "Only souvenirs require a rarity; bag, menu and gift items must have none");
    if (item.habit && (item.kind != "bag" || (*item.habit != "talkative" && *item.habit != "observant")))
        report("itemHabit", "Only bag items may have a talkative or observant habit");
    if (item.kind == "bag") {
        // Counts the echoes of one language and gives 0 when the item has no echoes or lacks that
        // language, so the comparison below needs no tests for missing values.
        const auto lines = [&item](const char* language) {
            if (!item.echoes || !item.echoes->contains(language))
                return std::size_t{0};
            return item.echoes->at(language).size();
        };
        // Three Chinese echoes and two English ones are a finding, and so are none in both
        // languages. Blank lines are included in the count; they get a finding of their own below.
        if (lines("zh-Hans") == 0 || lines("en") != lines("zh-Hans"))
            report("itemEchoTranslation",
                   "Bag item " + item.id + " needs equally many nonempty zh-Hans and en echo entries");
        // Unlike the count above, these two flags cover the echoes of every language present. Each
        // yields one finding per item, however many lines are affected.
        bool blank = false, slots = false;
        if (item.echoes)
            for (const auto& [language, list] : *item.echoes)
                for (const std::string& line : list) {
                    blank = blank || isBlank(line);
                    slots = slots || line.find_first_of("{}%") != std::string::npos;
                }
        if (blank)
            report("itemEchoText", "Bag item " + item.id + " has a blank echo");
        if (slots)
            report("itemEchoSlots",
                   "Bag item " + item.id + " echoes are literal text and cannot contain {, } or %");
    }
    if (!icons.contains(item.icon))
        report("itemIcon", "Unknown item icon");
    if (item.sprite && !isItemSprite(*item.sprite, symbols))
        report("itemSprite", "An item sprite is " + std::to_string(kSpriteSide) + "x" +
                                 std::to_string(kSpriteSide) + " palette characters with visible pixels");
    if (item.cityId && !cities.contains(*item.cityId))
        report("itemCity", "Unknown item city: " + *item.cityId);
    // The same two checks run over names and descriptions, so an item with faults in both gets the
    // finding twice. Braces are refused in every language, while a percent sign is allowed here,
    // unlike in echoes.
    for (const auto* texts : {&item.names, &item.descriptions}) {
        if (std::any_of(texts->begin(), texts->end(), [](const auto& entry) {
                return entry.second.find_first_of("{}") != std::string::npos;
            }))
            report("itemSlots", "Item names and descriptions are literal text and cannot contain slots");
        if (!isNonempty(*texts, "zh-Hans") || !isNonempty(*texts, "en"))
            report("itemTranslation", "Item names and descriptions require nonempty zh-Hans and en");
    }
    return issues;
}

// Reads the item files, checks each item by itself and then applies the rules that need all items
// together. The decoded items are returned with the findings, because the box, chemistry and story
// checks look items up in that map.
ItemStage validateItems(const std::filesystem::path& directory, const std::map<std::string, City>& cities,
                        const std::map<std::string, PixelSprite>& icons,
                        const std::set<std::string>& symbols) {
    ItemStage stage;
    std::vector<std::filesystem::path> files;
    try {
        files = itemFiles(directory);
    } catch (const std::exception& error) {
        stage.issues.push_back({"items", "items", std::string("Cannot read items: ") + error.what()});
        // With no list of files there is nothing to check, so the baseline rules below are skipped
        // and do not report every required item as missing.
        return stage;
    }
    std::set<std::string> iconNames;
    for (const auto& [name, sprite] : icons)
        iconNames.insert(name);

    for (const std::filesystem::path& path : files) {
        const std::string file = "items/" + path.filename().string();
        std::vector<Item> items;
        try {
            items = readContentJson<std::vector<Item>>(path);
        } catch (const std::exception& error) {
            stage.issues.push_back({file, "itemJSON", std::string("Cannot decode items: ") + error.what()});
            // A file that cannot be decoded adds none of its items. The other files are still
            // read, but references to the lost items may then be reported as unknown.
            continue;
        }
        for (Item& item : items) {
            // Looks the id up before the item is stored below, or every item would count as its
            // own duplicate.
            if (item.id.empty() || stage.items.contains(item.id))
                stage.issues.push_back({file, "itemID", "Item IDs must be nonempty and unique: " + item.id});
            for (ContentIssue& issue : validate(item, cities, iconNames, symbols)) {
                issue.file = file;
                stage.issues.push_back(std::move(issue));
            }
            // The id is copied first because the next line moves the whole item, its id included.
            // With a repeated id the later item replaces the earlier one, so the rules over all
            // items see the last one read.
            std::string id = item.id;
            stage.items.insert_or_assign(std::move(id), std::move(item));
        }
    }

    const auto report = [&stage](std::string_view rule, std::string message) {
        stage.issues.push_back(ContentIssue{"items", std::string(rule), std::move(message)});
    };
    // The map walks in id order, so every group lists its ids ascending.
    std::map<std::vector<int>, std::vector<std::string>> pictures;
    for (const auto& [id, item] : stage.items) {
        if (item.kind != "souvenir")
            continue;
        // A sprite of the item's own takes precedence over the shared icon. The pointer refers
        // into `stage.items` or `icons`, neither of which changes during this loop.
        const PixelSprite* picture = item.sprite ? &*item.sprite : nullptr;
        if (picture == nullptr) {
            const auto icon = icons.find(item.icon);
            // An unknown icon already has its finding from the check of the single item, so the
            // souvenir just stays out of the comparison.
            if (icon == icons.end())
                continue;
            picture = &icon->second;
        }
        pictures[pictureKey(*picture)].push_back(id);
    }
    // Only keys held by two or more souvenirs matter. The groups are ordered by their first id,
    // because the order of the keys depends on the pixels and would mean nothing to a reader.
    std::vector<const std::vector<std::string>*> groups;
    for (const auto& [key, group] : pictures)
        if (group.size() > 1)
            groups.push_back(&group);
    std::sort(groups.begin(), groups.end(),
              [](const auto* a, const auto* b) { return a->front() < b->front(); });
    for (const std::vector<std::string>* group : groups) {
        std::string ids;
        for (const std::string& id : *group)
            ids += (ids.empty() ? "" : ", ") + id;
        report("souvenirPicture", "Souvenirs must not share a picture: " + ids);
    }

    for (const FixedBagItem& fixed : fixedBagItems) {
        const auto found = stage.items.find(std::string(fixed.id));
        // An item that has the right id but is not a bag counts as missing. The habit is compared
        // only when the bag is there, so each fixed item gives at most one finding here.
        if (found == stage.items.end() || found->second.kind != "bag")
            report("bagBaseline", "Missing bag item: " + std::string(fixed.id));
        else if (found->second.habit !=
                 (fixed.habit ? std::optional<std::string>(*fixed.habit) : std::nullopt))
            report("itemHabit", "Incorrect habit for fixed bag item: " + std::string(fixed.id));
    }
    const auto any = [&stage](const auto& matches) {
        return std::any_of(stage.items.begin(), stage.items.end(),
                           [&matches](const auto& entry) { return matches(entry.second); });
    };
    // For each rarity there must be a souvenir with neither a source nor a city, so that a generic
    // one exists whatever the city. The loop below asks the same of postcard souvenirs, and a
    // single reunion item of any rarity meets the last rule.
    for (const std::string_view rarity : rarities)
        if (!any([rarity](const Item& i) {
                return i.kind == "souvenir" && i.rarity == rarity && !i.source && !i.cityId;
            }))
            report("itemBaseline", "Missing generic " + std::string(rarity) + " souvenir");
    for (const std::string_view rarity : rarities)
        if (!any([rarity](const Item& i) { return i.source == "postcard" && i.rarity == rarity; }))
            report("postcardBaseline", "Missing postcard souvenir for " + std::string(rarity));
    if (!any([](const Item& i) { return i.source == "reunion"; }))
        report("reunionBaseline", "Missing reunion gift");
    return stage;
}

// Checks the two id lists of the boxes against the items already read. An unreadable file gives
// one finding and ends the check.
std::vector<ContentIssue> validateBoxes(const std::filesystem::path& directory,
                                        const std::map<std::string, Item>& items) {
    BoxContents boxes;
    try {
        boxes = readContentJson<BoxContents>(directory / "boxes.json");
    } catch (const std::exception& error) {
        return {{"boxes.json", "boxes", std::string("Cannot read boxes: ") + error.what()}};
    }
    std::vector<ContentIssue> issues;
    // Both lists are joined before the test for repeats, so an id found once among the souvenirs
    // and once among the bag items counts as a repeat: a, b and b again make three entries but a
    // set of two.
    std::vector<std::string> all = boxes.souvenirIds;
    all.insert(all.end(), boxes.bagItemIds.begin(), boxes.bagItemIds.end());
    if (std::set<std::string>(all.begin(), all.end()).size() != all.size())
        issues.push_back({"boxes.json", "boxDuplicate", "Box item IDs must not repeat"});
    for (const std::string& id : boxes.souvenirIds) {
        const auto found = items.find(id);
        // A souvenir with no source fails as well, since an empty optional never equals "box". The
        // kind is read only after the id is known to exist.
        if (found == items.end() || found->second.kind != "souvenir" || found->second.source != "box")
            issues.push_back({"boxes.json", "boxSouvenir",
                              "Box souvenirs must reference a souvenir with source box: " + id});
    }
    for (const std::string& id : boxes.bagItemIds) {
        const auto found = items.find(id);
        if (found == items.end() || found->second.kind != "bag")
            issues.push_back({"boxes.json", "boxBag", "Box bag items must reference a bag: " + id});
    }
    return issues;
}

}  // namespace roam::ContentValidator
