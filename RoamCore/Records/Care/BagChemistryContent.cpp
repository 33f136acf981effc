/*
 * Decodes bag chemistry from JSON, looks gifts up by item and checks the content against the item,
 * friend, tag and continent lists the caller passes in. Loading refuses a wrong version but does
 * not run the content rules, so a loaded value can still break them until issues is called. That
 * method reports findings as values and changes nothing, and its small helpers each answer one
 * yes-or-no question about an entry.
 */
#include "RoamCore/Records/Care/BagChemistryContent.hpp"

#include <algorithm>
#include <array>

#include "RoamCore/Support/ContentFile.hpp"
#include "RoamCore/Support/Slug.hpp"
#include "RoamCore/Support/StorySlots.hpp"

namespace roam {

namespace {

constexpr std::string_view kRule = "bagChemistry";

// One paragraph in both languages: present, not blank, no line break, no "<", only the allowed slots
// and no stray brace.
bool isParagraph(const LocalizedText& texts, const std::set<std::string>& slots) {
    return StorySlots::isPlainText(texts, slots, {.oneParagraph = true});
}

// ^combo\.[a-z0-9]+(?:-[a-z0-9]+)*$
bool isComboID(std::string_view id) {
    return isPrefixedSlug(id, "combo.");
}

// True when the condition names exactly one thing and that thing exists: tags and continents are
// looked up in the caller's sets, seasons and climates in the fixed tables of ChemistryCondition.
// Since isSingle runs first, at most one branch below can apply and their order does not matter.
bool isKnown(const ChemistryCondition& condition, const std::set<std::string>& tags,
             const std::set<std::string>& continents) {
    if (!condition.isSingle())
        return false;
    const auto listed = [](const auto& table, const std::string& value) {
        return std::find(table.begin(), table.end(), value) != table.end();
    };
    if (condition.tag)
        return tags.contains(*condition.tag);
    if (condition.season)
        return listed(ChemistryCondition::seasons, *condition.season);
    if (condition.climate)
        return listed(ChemistryCondition::climates, *condition.climate);
    if (condition.continent)
        return continents.contains(*condition.continent);
    // Only rainySeason can be left here, and isSingle has already refused false, so a condition
    // that gets this far is a true one.
    return condition.rainySeason == true;
}

// An unknown id and a wrong kind both give false. Without a source argument the item's source is
// not looked at.
bool isItem(const std::map<std::string, Item>& items, const std::string& id, std::string_view kind,
            std::optional<std::string_view> source = std::nullopt) {
    const auto found = items.find(id);
    if (found == items.end() || found->second.kind != kind)
        return false;
    return !source || found->second.source == *source;
}

}  // namespace

BagChemistryContent::Combo BagChemistryContent::Combo::fromJson(const Json& json, const JsonPath& path) {
    JsonObjectReader r(json, path);
    // The values fill Combo by position, so their order must follow the order of its fields.
    // Several are plain strings, and swapping two of them would still compile. Braces also fix the
    // reading order from left to right.
    return Combo{r.required<std::string>("id"), r.required<std::string>("item"),
                 r.required<ChemistryCondition>("when"), r.required<LocalizedText>("texts"),
                 r.required<std::string>("reward")};
}

BagChemistryContent::Barter BagChemistryContent::Barter::fromJson(const Json& json, const JsonPath& path) {
    JsonObjectReader r(json, path);
    Barter barter;
    barter.when = r.required<ChemistryCondition>("when");
    barter.texts = r.required<LocalizedText>("texts");
    barter.reward = r.required<std::string>("reward");
    return barter;
}

BagChemistryContent::Gift BagChemistryContent::Gift::fromJson(const Json& json, const JsonPath& path) {
    JsonObjectReader r(json, path);
    Gift gift;
    // The key "friend" is a C++ keyword, so the field needs another name than the JSON has.
    gift.friendId = r.required<std::string>("friend");
    gift.item = r.required<std::string>("item");
    gift.note = r.required<LocalizedText>("note");
    gift.barter = r.required<Barter>("barter");
    return gift;
}

BagChemistryContent BagChemistryContent::fromJson(const Json& json, const JsonPath& path) {
    JsonObjectReader r(json, path);
    BagChemistryContent content;
    content.version = r.required<std::int64_t>("version");
    content.combos = r.required<std::vector<Combo>>("combos");
    content.gifts = r.required<std::vector<Gift>>("gifts");
    return content;
}

std::optional<BagChemistryContent> BagChemistryContent::load(const std::filesystem::path& directory) {
    const std::filesystem::path path = directory / file;
    if (!std::filesystem::exists(path))
        return std::nullopt;
    // Decoding runs before the version check, so the version message appears only for a file whose
    // layout has already decoded.
    BagChemistryContent content =
        decodeJson<BagChemistryContent>(parseJson(readContentFile(path)), JsonPath{});
    if (content.version != 1)
        throw ContentValidationError(std::string(file), std::string(kRule),
                                     "Unsupported bag chemistry version");
    return content;
}

// The pointer leads into this object's own gifts: it must not outlive the object or a change to
// that vector. An id without a gift gives nullptr, which callers have to test.
const BagChemistryContent::Gift* BagChemistryContent::gift(std::string_view id) const {
    for (const Gift& entry : gifts)
        if (entry.item == id)
            return &entry;
    return nullptr;
}

std::vector<ContentIssue> BagChemistryContent::issues(const std::map<std::string, Item>& items,
                                                      const std::set<std::string>& friendIDs,
                                                      const std::set<std::string>& tags,
                                                      const std::set<std::string>& continents) const {
    std::vector<ContentIssue> found;
    // Every check adds its finding and carries on, so one faulty entry can appear several times in
    // the result.
    const auto add = [&found](std::string message) {
        found.push_back(ContentIssue{std::string(file), std::string(kRule), std::move(message)});
    };

    // Combo ids and gift items share one set, so a clash between the two kinds counts as well. Two
    // combos with the same id and one gift leave 2 keys for 3 entries, which adds a single finding
    // however many repeats there are.
    std::set<std::string> keys;
    for (const Combo& combo : combos)
        keys.insert(combo.id);
    for (const Gift& entry : gifts)
        keys.insert(entry.item);
    if (keys.size() < combos.size() + gifts.size())
        add("Combo IDs and gift items must be unique");

    // Combo and barter rewards also share one set, so no souvenir can be earned in two ways
    // without a finding.
    std::set<std::string> rewards;
    for (const Combo& combo : combos)
        rewards.insert(combo.reward);
    for (const Gift& entry : gifts)
        rewards.insert(entry.barter.reward);
    if (rewards.size() != combos.size() + gifts.size())
        add("Each combo and barter needs its own reward");

    for (const Combo& combo : combos) {
        if (!isComboID(combo.id))
            add("Invalid combo ID: " + combo.id);
        if (!isItem(items, combo.item, "bag"))
            add("Combo " + combo.id + " must name a bag item");
        if (!isKnown(combo.when, tags, continents))
            add("Combo " + combo.id + " needs exactly one known condition");
        if (!isParagraph(combo.texts, {"pet", "city"}))
            add("Combo " + combo.id + " needs one bilingual paragraph using only {pet} and {city}");
        if (!isItem(items, combo.reward, "souvenir", "combo"))
            add("Combo " + combo.id + " reward must be a souvenir with source combo");
    }

    // A set keeps each friend once: three gifts from two friends give 2 < 3 and a finding.
    std::set<std::string> givers;
    for (const Gift& entry : gifts)
        givers.insert(entry.friendId);
    if (givers.size() < gifts.size())
        add("A friend gives at most one gift");

    for (const Gift& entry : gifts) {
        const std::string& item = entry.item;
        if (!friendIDs.contains(entry.friendId))
            add("Unknown gift friend: " + entry.friendId);
        if (!isItem(items, item, "gift"))
            add("Gift " + item + " must be an item of kind gift");
        if (!isParagraph(entry.note, {"pet"}))
            add("Gift " + item + " note needs one bilingual paragraph using only {pet}");
        if (!isKnown(entry.barter.when, tags, continents))
            add("Gift " + item + " barter needs exactly one known condition");
        if (!isParagraph(entry.barter.texts, {"pet", "city"}))
            add("Gift " + item + " barter needs one bilingual paragraph using only {pet} and {city}");
        if (!isItem(items, entry.barter.reward, "souvenir", "barter"))
            add("Gift " + item + " barter reward must be a souvenir with source barter");
    }

    // The loops above check that entries name real items; this part goes the other way and looks
    // for items that no entry hands out. Gifts, combo rewards and barter rewards count as handed
    // out.
    std::set<std::string> referenced;
    for (const Combo& combo : combos)
        referenced.insert(combo.reward);
    for (const Gift& entry : gifts) {
        referenced.insert(entry.item);
        referenced.insert(entry.barter.reward);
    }
    for (const auto& [id, item] : items) {  // a std::map walks in ascending id order
        // The source alone is enough here, whatever the kind, so an item marked "combo" or
        // "barter" is reported when nothing refers to it.
        const bool chemistry = item.kind == "gift" || item.source == "combo" || item.source == "barter";
        if (chemistry && !referenced.contains(id))
            add("Unused bag chemistry item: " + id);
    }
    return found;
}

}  // namespace roam
