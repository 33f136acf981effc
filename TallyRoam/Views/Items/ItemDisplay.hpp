#pragma once

// Items as the views show them: an item with its localised name, description, rarity label and
// partner tag; what one letter brought; the collected menus grouped by city; and a souvenir as its
// item, engraved with the festival years it was given for. Plain values and functions: nothing here
// reads the model or keeps anything.
//
//     const ItemDisplay shown = ItemDisplay::of(item, l10n);
//     if (auto brought = broughtItems(letter, care, catalog, l10n)) …

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "RoamCore/Aggregates/Care/CareState.hpp"
#include "RoamCore/Aggregates/Letters/Letter.hpp"
#include "RoamCore/Content/Care/ItemLibrary.hpp"
#include "RoamCore/Content/Catalog/CityCatalog.hpp"
#include "RoamCore/Records/Care/BagChemistryContent.hpp"
#include "RoamCore/Records/Care/ChemistryCondition.hpp"
#include "RoamCore/Records/Care/Item.hpp"
#include "TallyRoam/Localization/L10n.hpp"

namespace roam::app {

struct ItemDisplay {
    Item item;
    std::string name;
    std::string description;
    std::optional<std::string> rarity;  // the label; a common item's only when asked for
    bool isRare = false;
    std::optional<std::string> sponsorTag;

    // `rarity`, when given, stands for the item's own.
    static ItemDisplay of(const Item& item, const L10n& l10n, bool showCommon = false,
                          const std::optional<std::string>& rarity = std::nullopt);
    bool operator==(const ItemDisplay&) const = default;
};

struct BroughtItems {
    std::string heading;
    std::vector<ItemDisplay> items;
    std::vector<ItemDisplay> menus;
    std::optional<std::string> duplicateMessage;
    std::optional<std::string> clueProgress;  // the progress line of the trail the duplicate fed
    bool operator==(const BroughtItems&) const = default;
};

// None when the letter dropped nothing, rewarded no combo or barter and brought no friend's gift or
// festival souvenir (its menus alone do not count).
std::optional<BroughtItems> broughtItems(const Letter& letter, const CareState* care, const CityCatalog& catalog,
                                         const L10n& l10n);

struct MenuGroup {
    struct Entry {
        Item item;
        std::int64_t letterId = 0;
        bool operator==(const Entry&) const = default;
    };
    std::string cityId;  // empty when neither the item nor its letter names one
    std::vector<Entry> entries;
    bool operator==(const MenuGroup&) const = default;
};

// By city id (the empty one first), each city's menus by item id.
std::vector<MenuGroup> menuGroups(const CareState& care, const CityCatalog& catalog, const std::vector<Letter>& letters);

// The souvenir's item with its own partner, and an engraving line per language naming the festival
// years it was given for; none when the id resolves to no item.
std::optional<Item> souvenirItem(const CareState::Souvenir& souvenir, const std::vector<Letter>& letters,
                                 const ItemLibrary& library);

// A bag gift as the bag shows it: where the friend wants it taken, the hint under it, and who gave it.
namespace BagGiftDisplay {
// The first of the condition's tag, rainy season, season, climate and continent; none without any.
std::optional<std::string> destination(const ChemistryCondition& when, const CityCatalog& catalog, const L10n& l10n);
// The destination line (when there is one) over "collection.giftHint"; the hint alone without a gift.
std::string details(const BagChemistryContent::Gift* gift, const CityCatalog& catalog, const L10n& l10n);
// The friend's name, or "friends.unknown".
std::string friendName(const BagChemistryContent::Gift* gift, const CityCatalog& catalog, const L10n& l10n);
}  // namespace BagGiftDisplay

}  // namespace roam::app
