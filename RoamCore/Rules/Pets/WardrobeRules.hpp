#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "RoamCore/Aggregates/Care/CareState.hpp"
#include "RoamCore/Aggregates/Letters/Letter.hpp"
#include "RoamCore/Content/Pets/PetCatalog.hpp"
#include "RoamCore/Records/Pets/Wardrobe.hpp"
#include "RoamCore/Records/Pets/WardrobeState.hpp"
#include "RoamCore/Support/Calendar.hpp"
#include "RoamCore/Support/Instant.hpp"

// When the pet receives a piece of clothing, which letter brought it, and how it is put on. Every
// grant is computed from the care record, the letters, the content and the time, so calling
// `reconcile` again grants nothing twice and never takes an item away.
namespace roam {
class CityCatalog;
}  // namespace roam

namespace roam::WardrobeRules {

// Given once the bond shows three hearts.
inline constexpr std::string_view scarfID = "trial-scarf";

struct FestivalGift {
    std::string_view itemID;
    std::string_view festivalID;
};
// Owned once the festival is under way.
inline constexpr std::array<FestivalGift, 3> festivalGifts{
    {{"red-lantern", "spring-festival"}, {"pumpkin-hat", "halloween"}, {"knit-cap", "christmas"}}};

struct RegionalGift {
    std::string_view itemID;
    std::array<std::string_view, 2> continents;  // an empty second entry matches nothing
};
// Carried by every 20th reward letter from the 50th on, chosen by the continent of the letter's city.
inline constexpr std::array<RegionalGift, 4> regionalGifts{{{"bamboo-hat", {"asia", ""}},
                                                            {"beret", {"europe", ""}},
                                                            {"bandana", {"north-america", "south-america"}},
                                                            {"straw-sun-hat", {"africa", "oceania"}}}};

struct LetterMilestone {
    std::size_t count = 0;  // the n-th reward letter
    std::string_view itemID;
};
inline constexpr std::array<LetterMilestone, 2> letterMilestones{{{15, "trial-hat"}, {30, "trial-backpack"}}};

// The three festival items and the four regional ones, which views group as new.
const std::set<std::string>& newItemIDs();

std::optional<std::string> festivalID(std::string_view itemID);
std::string friendGiftItemID(std::string_view friendID);
// The rest of an id that begins with "gift-" (possibly empty), else none.
std::optional<std::string> friendID(std::string_view giftItemID);
std::optional<std::string> regionalItemID(std::string_view continent);

struct ReconcileInput {
    const std::vector<Letter>& letters;  // the journey's letters
    Instant at;                          // now
    const CityCatalog& catalog;
    const Calendar& calendar;   // the user's current calendar: counts the days since a friend was met
    const Calendar& gregorian;  // the Gregorian calendar in the current time zone: festival days
};

// Grants what has fallen due: the bond scarf, the gifts of festivals under way, friends' gifts 30
// days after the meeting, and the items of reward letters delivered by now. Only items among the
// content's player clothes are granted; `equipped` is never touched, and a record that gains nothing
// is left as it was (one without a wardrobe keeps none). Returns the friends whose gift this call granted.
std::set<std::string> reconcile(CareState& care, const ReconcileInput& input);

struct LetterReward {
    const Letter* letter = nullptr;  // points into the letters given
    std::string itemID;

    bool operator==(const LetterReward&) const = default;
};

// Which reward letter carries which item: the 15th and 30th reward letters first, then the 50th,
// 70th, 90th and 110th with a regional item each. Reward letters are the daily letters without an
// encounter photo or a fulfilled reply, one per id (the earliest delivered), in id order.
std::vector<LetterReward> letterRewards(const std::vector<Letter>& letters, const CityCatalog& catalog);

// Letter id → the owned item that letter enclosed.
std::map<std::int64_t, WardrobeItem> attachments(const std::vector<Letter>& letters,
                                                 const WardrobeState& wardrobe, const CityCatalog& catalog);

// Puts an owned player item on (replacing what its slot held) or takes it off; anything else is
// ignored.
void toggle(std::string_view itemID, WardrobeState& wardrobe, const PetCatalog& catalog);

// What the pet shows: the worn entries of the player's slots whose item it owns and the content
// holds. Ids the content lacks (an item dropped from a content pack) stay stored in the state, so
// nothing is lost if the item comes back, but they are never drawn.
std::map<WardrobeSlot, std::string> shownWearing(const WardrobeState& wardrobe, const PetCatalog& catalog);

}  // namespace roam::WardrobeRules
