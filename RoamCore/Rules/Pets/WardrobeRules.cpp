/*
 * Decides which clothes a wardrobe gains, which letter carried each letter item, and what is worn
 * and shown. `reconcile` grows the owned set from the bond, the festivals, the friendships and
 * last the letters, for which it asks `letterRewards`. `attachments` runs the same derivation to
 * set an owned item beside its letter, so a change to the pairing reaches both. `toggle` and
 * `shownWearing` deal with the equipped side and check each id against the owned set and the
 * player's clothes.
 */
#include "RoamCore/Rules/Pets/WardrobeRules.hpp"

#include <algorithm>

#include "RoamCore/Content/Catalog/CityCatalog.hpp"
#include "RoamCore/Support/DayKey.hpp"

namespace roam::WardrobeRules {

namespace {

// Shared by `friendGiftItemID` and `friendID`, which undo each other: "7" becomes "gift-7" and
// back.
constexpr std::string_view giftPrefix = "gift-";
// Counted from one, so the first regional letter sits at index 49.
constexpr std::size_t firstRegionalLetter = 50;
constexpr std::size_t regionalStep = 20;

std::set<std::string> playerItemIDs(const PetCatalog& pets) {
    std::set<std::string> ids;
    for (const WardrobeItem& item : pets.playerWardrobe())
        ids.insert(item.id);
    return ids;
}

// Null when no player item has this id; callers test for that before they use the item.
const WardrobeItem* playerItem(const PetCatalog& pets, std::string_view id) {
    const std::vector<WardrobeItem>& items = pets.playerWardrobe();
    const auto found =
        std::find_if(items.begin(), items.end(), [&](const WardrobeItem& item) { return item.id == id; });
    return found == items.end() ? nullptr : &*found;
}

bool matches(const RegionalGift& gift, std::string_view continent) {
    // The empty check keeps a city with an empty continent from matching the unused second entry
    // of a gift such as {"asia", ""}.
    return std::any_of(gift.continents.begin(), gift.continents.end(),
                       [&](std::string_view c) { return !c.empty() && c == continent; });
}

// The items only letters carry: when none of them is still to come, no letter needs looking at.
bool anyLetterItem(const std::set<std::string>& ids) {
    // Both tables that feed `letterRewards` have to be walked here: `reconcile` and `attachments`
    // stop early on a false answer, so an item from a table left out would never be granted or
    // shown.
    for (const LetterMilestone& milestone : letterMilestones)
        if (ids.contains(std::string(milestone.itemID)))
            return true;
    for (const RegionalGift& gift : regionalGifts)
        if (ids.contains(std::string(gift.itemID)))
            return true;
    return false;
}

// Sorts pointers instead of letters, so the results point into the caller's vector and must not
// outlive it.
std::vector<const Letter*> rewardLetters(const std::vector<Letter>& letters) {
    std::vector<const Letter*> sorted;
    sorted.reserve(letters.size());
    for (const Letter& letter : letters)
        sorted.push_back(&letter);
    std::stable_sort(sorted.begin(), sorted.end(), [](const Letter* a, const Letter* b) {
        if (a->id != b->id)
            return a->id < b->id;
        return a->deliverAt < b->deliverAt;
    });
    std::vector<const Letter*> rewards;
    std::optional<std::int64_t> previousId;
    for (const Letter* letter : sorted) {
        if (previousId == letter->id)
            continue;
        // Set before the kind is tested, so the earliest copy speaks for its id: if that copy has
        // an encounter, a later plain daily copy with the same id does not count either.
        previousId = letter->id;
        if (letter->kind == Letter::Kind::daily && !letter->encounter && !letter->fulfilledReplyId)
            rewards.push_back(letter);
    }
    return rewards;
}

}  // namespace

const std::set<std::string>& newItemIDs() {
    // Built on the first call and kept for the life of the program, so the returned reference
    // stays valid.
    static const std::set<std::string> ids = [] {
        std::set<std::string> all;
        for (const FestivalGift& gift : festivalGifts)
            all.emplace(gift.itemID);
        for (const RegionalGift& gift : regionalGifts)
            all.emplace(gift.itemID);
        return all;
    }();
    return ids;
}

std::optional<std::string> festivalID(std::string_view itemID) {
    for (const FestivalGift& gift : festivalGifts)
        if (gift.itemID == itemID)
            return std::string(gift.festivalID);
    return std::nullopt;
}

std::string friendGiftItemID(std::string_view friendID) {
    return std::string(giftPrefix) + std::string(friendID);
}

std::optional<std::string> friendID(std::string_view giftItemID) {
    if (!giftItemID.starts_with(giftPrefix))
        return std::nullopt;
    return std::string(giftItemID.substr(giftPrefix.size()));
}

std::optional<std::string> regionalItemID(std::string_view continent) {
    // An unlisted continent gives none here, whereas `letterRewards` falls back to the first gift
    // remaining.
    for (const RegionalGift& gift : regionalGifts)
        if (matches(gift, continent))
            return std::string(gift.itemID);
    return std::nullopt;
}

std::set<std::string> reconcile(CareState& care, const ReconcileInput& input) {
    const std::set<std::string> player = playerItemIDs(input.catalog.pets());
    WardrobeState state = care.wardrobe.value_or(WardrobeState{});
    const std::set<std::string> ownedBefore = state.owned;
    // Reads `state` by reference, so it also sees what was granted earlier in this call.
    const auto grantable = [&](std::string_view id) {
        const std::string key(id);
        return player.contains(key) && !state.owned.contains(key);
    };

    if (care.bond && care.bond->hearts() >= 3 && player.contains(std::string(scarfID)))
        state.owned.emplace(scarfID);

    const std::string today = DayKey::string(input.at, input.gregorian);
    for (const FestivalGift& gift : festivalGifts) {
        if (!grantable(gift.itemID))
            continue;
        const FestivalContent::Festival* festival = input.catalog.festivals().find(gift.festivalID);
        if (festival && festival->year(today))
            state.owned.emplace(gift.itemID);
    }

    std::set<std::string> giftedFriends;
    const std::int64_t todayOrdinal = DayKey::ordinal(input.at, input.calendar);
    for (const CareState::MetFriend& met : care.metFriends.value_or(std::vector<CareState::MetFriend>{})) {
        const std::string gift = friendGiftItemID(met.id);
        if (!grantable(gift))
            continue;
        const std::optional<std::int64_t> metOrdinal = DayKey::ordinal(met.date, input.calendar);
        // The 30th day counts: a friend met on day 100 gives the gift from day 130, not on day
        // 129. A meeting date without an ordinal grants nothing.
        if (metOrdinal && todayOrdinal - *metOrdinal >= 30) {
            state.owned.insert(gift);
            giftedFriends.insert(met.id);
        }
    }

    std::set<std::string> missing;
    // `set_difference` needs both ranges in the same sorted order, which the two sets provide. It
    // runs after the other grants, so `missing` holds only what is still not owned.
    std::set_difference(player.begin(), player.end(), state.owned.begin(), state.owned.end(),
                        std::inserter(missing, missing.end()));
    if (anyLetterItem(missing)) {
        // Letters still to come keep their place in the count; delivery is tested only afterwards,
        // so which letter carries which item does not depend on the time of the call.
        for (const LetterReward& reward : letterRewards(input.letters, input.catalog))
            if (reward.letter->deliverAt <= input.at && missing.contains(reward.itemID))
                state.owned.insert(reward.itemID);
    }

    if (state.owned != ownedBefore)
        care.wardrobe = std::move(state);
    return giftedFriends;
}

std::vector<LetterReward> letterRewards(const std::vector<Letter>& letters, const CityCatalog& catalog) {
    const std::vector<const Letter*> rewards = rewardLetters(letters);
    std::vector<LetterReward> out;
    // The size test guards the index: the 15th reward letter is `rewards[14]`.
    for (const LetterMilestone& milestone : letterMilestones)
        if (rewards.size() >= milestone.count)
            out.push_back({rewards[milestone.count - 1], std::string(milestone.itemID)});
    if (rewards.size() < firstRegionalLetter)
        return out;

    // A working copy that loses each gift once it is assigned, so no regional item is carried
    // twice and the loop ends when all are placed.
    std::vector<RegionalGift> remaining(regionalGifts.begin(), regionalGifts.end());
    for (std::size_t position = firstRegionalLetter - 1; !remaining.empty() && position < rewards.size();
         position += regionalStep) {
        const Letter* letter = rewards[position];
        // The first gift remaining is the fallback for an unknown city or a continent already
        // served. If the 50th and 70th letters both come from Asia, the 50th carries "bamboo-hat"
        // and the 70th "beret".
        auto chosen = remaining.begin();
        if (const std::optional<City> city = catalog.find(letter->cityId)) {
            const auto match =
                std::find_if(remaining.begin(), remaining.end(),
                             [&](const RegionalGift& gift) { return matches(gift, city->continent); });
            if (match != remaining.end())
                chosen = match;
        }
        out.push_back({letter, std::string(chosen->itemID)});
        // Must follow the copy of the item id, because erasing invalidates `chosen`.
        remaining.erase(chosen);
    }
    return out;
}

std::map<std::int64_t, WardrobeItem> attachments(const std::vector<Letter>& letters,
                                                 const WardrobeState& wardrobe, const CityCatalog& catalog) {
    std::map<std::int64_t, WardrobeItem> enclosed;
    if (!anyLetterItem(wardrobe.owned))
        return enclosed;
    for (const LetterReward& reward : letterRewards(letters, catalog)) {
        if (!wardrobe.owned.contains(reward.itemID))
            continue;
        if (const WardrobeItem* item = playerItem(catalog.pets(), reward.itemID))
            enclosed.emplace(reward.letter->id, *item);
    }
    return enclosed;
}

void toggle(std::string_view itemID, WardrobeState& wardrobe, const PetCatalog& catalog) {
    const std::string id(itemID);
    if (!wardrobe.owned.contains(id))
        return;
    const WardrobeItem* item = playerItem(catalog, id);
    if (!item)
        return;
    const std::string slot(enumText(item->slot));
    const auto worn = wardrobe.equipped.find(slot);
    // One item per slot: an empty slot takes the item, the item already worn comes off, and any
    // other is replaced.
    if (worn == wardrobe.equipped.end())
        wardrobe.equipped.emplace(slot, id);
    else if (worn->second == id)
        wardrobe.equipped.erase(worn);
    else
        worn->second = id;
}

// An entry that fails a check is left out, not replaced, so a slot may be absent from the result.
std::map<WardrobeSlot, std::string> shownWearing(const WardrobeState& wardrobe, const PetCatalog& catalog) {
    std::map<WardrobeSlot, std::string> shown;
    for (const auto& [slot, id] : wardrobe.wearing()) {
        const WardrobeItem* item = playerItem(catalog, id);
        // A worn id under the wrong slot's key is as unknown as one the content lacks.
        if (wardrobe.owned.contains(id) && item && item->slot == slot)
            shown.emplace(slot, id);
    }
    return shown;
}

}  // namespace roam::WardrobeRules
