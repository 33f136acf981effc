#pragma once

// Two small display models of the main window. `IdentityDisplay`: the traveller identity the pet has
// settled into, for its profile: the name, what it rests on, and the letter that announced it once
// that letter is delivered. `HomeMainAction`: the home card's one main action, reading the waiting
// mail or else looking for the pet on its journey.
//
//     if (auto identity = identityDisplay(journey, care, catalog, now, l10n)) show(identity->name);
//     const HomeMainAction action = homeMainAction(Mailbox::unreadCount(journey, now));

#include <cstdint>
#include <optional>
#include <string>

#include "RoamCore/Aggregates/Care/CareState.hpp"
#include "RoamCore/Aggregates/Journey/JourneyState.hpp"
#include "RoamCore/Content/Catalog/CityCatalog.hpp"
#include "RoamCore/Support/Instant.hpp"
#include "TallyRoam/Localization/L10n.hpp"

namespace roam::app {

struct IdentityDisplay {
    std::string name;
    std::string basis;
    std::optional<std::int64_t> letterId;  // the announcing letter, once delivered
    bool operator==(const IdentityDisplay&) const = default;
};

// None before the traveller stage, or without one of the six identities in the care record.
std::optional<IdentityDisplay> identityDisplay(const JourneyState& journey, const CareState& care,
                                               const CityCatalog& catalog, Instant now, const L10n& l10n);

enum class HomeMainAction { openMail, findPet };

// Read the mail while any letter is unread, whatever the journey's phase; else find the pet.
constexpr HomeMainAction homeMainAction(std::int64_t unread) {
    return unread > 0 ? HomeMainAction::openMail : HomeMainAction::findPet;
}

}  // namespace roam::app
