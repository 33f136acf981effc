#include "TallyRoam/Views/Items/ItemDisplay.hpp"

#include <algorithm>
#include <map>
#include <set>

#include "RoamCore/Display/Letters/LetterComposer.hpp"
#include "TallyRoam/Localization/L10nKeys.hpp"
#include "TallyRoam/Views/Books/TrailClueDisplay.hpp"

namespace roam::app {

namespace {

std::string bundleText(std::string_view key, Language language) {
    for (Language tried : {language, Language::en, Language::zhHans})
        if (const std::optional<std::string> text = L10n::bundleLookup(tried, key); text && !text->empty())
            return *text;
    return std::string(key);
}

}  // namespace

ItemDisplay ItemDisplay::of(const Item& item, const L10n& l10n, bool showCommon,
                            const std::optional<std::string>& rarity) {
    ItemDisplay shown{
        .item = item,
        .name = l10n.itemName(item),
        .description = LetterComposer::localized(&item.descriptions, l10n).value_or(std::string()),
        .rarity = std::nullopt,
        .isRare = false,
        .sponsorTag = l10n.sponsorTag(item.sponsor ? &*item.sponsor : nullptr)};
    const std::optional<std::string>& effective = rarity ? rarity : item.rarity;
    if (effective == "rare") {
        shown.rarity = l10n("item.rarityRare");
        shown.isRare = true;
    } else if (effective == "uncommon") {
        shown.rarity = l10n("item.rarityUncommon");
    } else if (effective == "common" && showCommon) {
        shown.rarity = l10n("item.rarityCommon");
    }
    return shown;
}

std::optional<BroughtItems> broughtItems(const Letter& letter, const CareState* care,
                                         const CityCatalog& catalog, const L10n& l10n) {
    std::vector<std::string> extra;
    if (letter.bagCombo)
        extra.push_back(letter.bagCombo->rewardId);
    if (letter.barter)
        extra.push_back(letter.barter->rewardId);
    // A friend's gift letter and a festival letter say what they enclose, and enclose it: the gift goes
    // into the bag with the one, the festival's souvenir onto the shelf with the other.
    if (letter.friendGift)
        extra.push_back(letter.friendGift->giftId);
    if (letter.festivalSettlement && !letter.festivalSettlement->souvenirId.empty())
        extra.push_back(letter.festivalSettlement->souvenirId);
    const StoryRewards& rewards = letter.rewards;
    std::vector<std::string> candidates;
    if (rewards.dropRarity)
        candidates = rewards.itemIds;
    else if (extra.empty())
        return std::nullopt;
    candidates.insert(candidates.end(), extra.begin(), extra.end());

    BroughtItems brought;
    // A drop that was a duplicate stayed behind as a clue: the letter found it, it did not send it.
    brought.heading =
        l10n(rewards.duplicateClueCityId && rewards.dropRarity ? std::string_view("letter.foundOnRoad")
                                                               : LetterComposer::souvenirHeadingKey(letter));
    for (const std::string& id : candidates) {
        const std::optional<Item> item = LetterComposer::rewardItem(id, &letter, catalog.items());
        if (!item)
            continue;
        const bool isExtra = std::ranges::find(extra, id) != extra.end();
        brought.items.push_back(
            ItemDisplay::of(*item, l10n, false, isExtra ? std::nullopt : rewards.dropRarity));
    }
    for (const std::string& id : rewards.menuIds)
        if (const Item* menu = catalog.items().find(id))
            brought.menus.push_back(ItemDisplay::of(*menu, l10n));
    if (rewards.duplicateClueCityId && !brought.items.empty())
        brought.duplicateMessage =
            l10n("letter.duplicateItem", l10n.itemRunningName(brought.items.front().item));
    if (rewards.duplicateClueCityId && care != nullptr)
        if (auto clues = TrailClueDisplay::make(*rewards.duplicateClueCityId, *care, catalog.stories(), l10n))
            brought.clueProgress = std::move(clues->clueLine);
    return brought;
}

std::vector<MenuGroup> menuGroups(const CareState& care, const CityCatalog& catalog,
                                  const std::vector<Letter>& letters) {
    std::map<std::string, std::vector<MenuGroup::Entry>> groups;  // ordered by code point
    for (const CareState::Menu& menu : care.menus) {
        const Item* item = catalog.items().find(menu.id);
        if (!item)
            continue;
        std::string city = item->cityId.value_or(std::string());
        if (!item->cityId) {
            const auto letter =
                std::ranges::find_if(letters, [&](const Letter& each) { return each.id == menu.letterId; });
            if (letter != letters.end())
                city = letter->cityId;
        }
        groups[city].push_back({*item, menu.letterId});
    }
    std::vector<MenuGroup> sorted;
    for (auto& [city, entries] : groups) {
        std::ranges::stable_sort(entries, {}, [](const MenuGroup::Entry& entry) { return entry.item.id; });
        sorted.push_back({city, std::move(entries)});
    }
    return sorted;
}

std::optional<Item> souvenirItem(const CareState::Souvenir& souvenir, const std::vector<Letter>& letters,
                                 const ItemLibrary& library) {
    const Letter* letter = nullptr;
    if (souvenir.letterId) {
        const auto found =
            std::ranges::find_if(letters, [&](const Letter& each) { return each.id == *souvenir.letterId; });
        if (found != letters.end())
            letter = &*found;
    }
    std::optional<Item> item = LetterComposer::rewardItem(souvenir.id, letter, library);
    if (!item)
        return std::nullopt;
    if (souvenir.sponsor)
        item->sponsor = souvenir.sponsor;
    std::set<std::int64_t> years;
    for (const Letter& each : letters)
        if (each.festivalSettlement && each.festivalSettlement->souvenirId == souvenir.id)
            years.insert(each.festivalSettlement->year);
    if (years.empty())
        return item;
    for (Language language : {Language::zhHans, Language::en}) {
        const std::string separator = bundleText("festival.yearSeparator", language);
        std::string joined;
        for (std::int64_t year : years)
            joined += (joined.empty() ? "" : separator) + std::to_string(year);
        const std::string engraved = L10n(language)("festival.engraved", joined);
        const std::string code(rawValue(language));
        const auto existing = item->descriptions.find(code);
        item->descriptions[code] =
            existing != item->descriptions.end() ? existing->second + "\n" + engraved : engraved;
    }
    return item;
}

namespace BagGiftDisplay {

std::optional<std::string> destination(const ChemistryCondition& when, const CityCatalog& catalog,
                                       const L10n& l10n) {
    if (when.tag)
        return L10nKeys::keyFor(L10nKeys::wishTagKeys, *when.tag)
                   ? l10n("bag.giftTarget.tag." + *when.tag)
                   : l10n("bag.giftTarget.tagFallback", *when.tag);
    if (when.rainySeason == true)
        return l10n("bag.giftTarget.rainySeason");
    if (when.season)
        return l10n("bag.giftTarget.season." + *when.season);
    if (when.climate)
        return l10n("bag.giftTarget.climate." + *when.climate);
    if (when.continent) {
        const auto& regions = catalog.regularStamps().regions;
        std::optional<std::string> name;
        if (const auto region = regions.find(*when.continent); region != regions.end())
            name = LetterComposer::localized(&region->second.name, l10n);
        if (!name)
            if (const auto key = L10nKeys::keyFor(L10nKeys::continentKeys, *when.continent))
                name = l10n(*key);
        return l10n("bag.giftTarget.continent", name.value_or(*when.continent));
    }
    return std::nullopt;
}

std::string details(const BagChemistryContent::Gift* gift, const CityCatalog& catalog, const L10n& l10n) {
    const std::string hint = l10n("collection.giftHint");
    if (!gift)
        return hint;
    const std::optional<std::string> where = destination(gift->barter.when, catalog, l10n);
    return where ? *where + "\n" + hint : hint;
}

std::string friendName(const BagChemistryContent::Gift* gift, const CityCatalog& catalog, const L10n& l10n) {
    if (gift)
        for (const FriendContent::Entry& entry : catalog.friends().friends)
            if (entry.id == gift->friendId) {
                if (const std::optional<std::string> name = LetterComposer::localized(&entry.name, l10n))
                    return *name;
                break;
            }
    return l10n("friends.unknown");
}

}  // namespace BagGiftDisplay

}  // namespace roam::app
