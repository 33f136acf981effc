#pragma once

// Everything the pet's profile page says and which of its buttons work, as plain values built from the
// journey, the pet's record, the content and what the model's flows know (the pet's name, its bond,
// the traveller it has settled into): the pet card, the learned card, the growth stages, the room's
// unlock hint and the identity card. Every text is already in the language of the localisation it was
// made with. The page makes one for each change of the model and is made again only when it differs.
//
//     const ProfilePageDisplay page = ProfilePageDisplay::make({.journey = j, .care = c, ...});
//     title->setContent(PixelLabel::text(page.name));

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "RoamCore/Aggregates/Care/CareState.hpp"
#include "RoamCore/Aggregates/Journey/JourneyState.hpp"
#include "RoamCore/Content/Catalog/CityCatalog.hpp"
#include "RoamCore/Records/Care/BondState.hpp"
#include "RoamCore/Records/Pets/Stage.hpp"
#include "RoamCore/Records/Pets/TravellerIdentity.hpp"
#include "RoamCore/Support/Instant.hpp"
#include "TallyRoam/Localization/L10n.hpp"
#include "TallyRoam/Model/AppModel.hpp"

namespace roam::app {

// The traveller the pet has settled into, as the profile tells it; none while it has not settled.
struct IdentityLine {
    TravellerIdentity identity = TravellerIdentity::liaison;
    std::string name;
    std::string basis;
    std::optional<std::int64_t> letterId;  // the newest letter that settled it, once delivered
    bool operator==(const IdentityLine&) const = default;

    static std::optional<IdentityLine> of(const AppModel& model, const L10n& l10n);
};

struct ProfilePageInputs {
    const JourneyState& journey;
    const CareState& care;
    const CityCatalog& catalog;
    const L10n& l10n;
    Instant now;  // a learned line opens its letter once that is delivered by then
    std::string petName;
    BondState bond;
    bool bondFullToday = false;
    std::optional<IdentityLine> identity = std::nullopt;
};

struct ProfilePageDisplay {
    struct Habit {
        std::string name;
        std::string description;  // how far it has grown, also the meter's spoken name
        std::int64_t score = 0;
        bool operator==(const Habit&) const = default;
    };
    struct Learned {
        std::int64_t id = 0;  // the letter's id
        std::string text;     // the button's label
        bool opens = false;   // the letter is delivered
        std::vector<std::string> sponsorTags;
        bool operator==(const Learned&) const = default;
    };
    struct StageCell {
        Stage stage = Stage::egg;
        std::string name;
        std::string days;
        bool current = false;
        bool operator==(const StageCell&) const = default;
    };

    PetID pet;
    std::string back;
    // The pet card.
    std::string name;
    std::string summary;  // stage, companion days and home city
    std::string travel;
    std::string bond;  // the bond's title, also the hearts' spoken name
    std::int64_t hearts = 0;
    std::optional<double> heartProgress;
    std::string heartsDescription;
    std::string bondHint;
    std::string habitsTitle;
    std::vector<Habit> habits;  // talkative, then observant
    // The learned card.
    std::string learnedTitle;
    std::optional<std::string> stillLearning;  // only while nothing is learned
    std::vector<Learned> learned;
    std::string nextTitle;
    std::string next;
    // Below the cards.
    std::vector<StageCell> stages;                 // every stage in growth order
    std::optional<std::string> arrangementUnlock;  // until the room can be arranged
    std::string petForms;
    std::string identityTitle;
    std::optional<IdentityLine> identity;
    std::optional<std::string> identityHint;  // only without an identity
    std::string openLetter;                   // the identity's letter button

    static ProfilePageDisplay make(const ProfilePageInputs& in);
    bool operator==(const ProfilePageDisplay&) const = default;
};

}  // namespace roam::app
