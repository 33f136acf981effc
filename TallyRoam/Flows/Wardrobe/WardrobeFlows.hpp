#pragma once

// The pet's clothes in the running application: granting what fell due (on the tick and whenever the
// letters or the bond change), remembering the day a friend's clothing gift arrived so that the
// friend's note can mention it for three days, dressing the pet, and the line that says which letter
// enclosed a piece of clothing.
//
//     WardrobeFlows wardrobe(model);
//     wardrobe.receiveWardrobeDeliveries(now);   // every tick; saves only when something was granted
//     wardrobe.toggleWardrobeItem("trial-hat");

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "RoamCore/Records/Pets/Wardrobe.hpp"
#include "RoamCore/Records/Road/FriendContent.hpp"
#include "TallyRoam/Localization/L10n.hpp"
#include "TallyRoam/Model/AppModel.hpp"

namespace roam::app {

class WardrobeFlows {
  public:
    explicit WardrobeFlows(AppModel& model) : model_(model) {}

    // Grants what is due into `care` (the caller stores and saves it) and notes today as the gift day
    // of every friend whose gift this granted. Nothing with the saves in memory or while they are locked.
    void reconcileWardrobe(CareState& care, const std::vector<Letter>& letters, Instant at,
                           const CityCatalog& catalog) const;
    // The tick's grant: stores and saves the pet's record only when its wardrobe changed.
    void receiveWardrobeDeliveries(Instant at) const;
    // What the pet wears in the player's slots; empty without a pet record, a wardrobe or content.
    std::map<WardrobeSlot, std::string> wardrobeWearing() const;
    // Puts an owned item on or takes it off, and saves.
    void toggleWardrobeItem(const std::string& itemID) const;
    // The friend's note for that day, mentioning the clothing gift on the day it came and the two after.
    std::string friendNote(const FriendContent::Entry& entry, const JourneyState& journey, const std::string& date,
                           const L10n& l10n) const;
    // "Enclosed: …" for a daily letter that carried an owned item; none for any other letter.
    std::optional<std::string> wardrobeEnclosure(const Letter& letter, const L10n& l10n) const;

    // "wardrobe.friendGiftDays." + seed + "." + species + "." + hatch day.
    static std::string friendGiftDaysKey(const JourneyState& journey, const CareState& care);
    // Friend id → gift day; a missing or malformed entry is an empty map.
    std::map<std::string, std::string> friendGiftDays(const JourneyState& journey, const CareState& care) const;

  private:
    bool blocked() const;

    AppModel& model_;
};

}  // namespace roam::app
