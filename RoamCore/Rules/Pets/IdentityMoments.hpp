#pragma once

#include <array>
#include <optional>

#include "RoamCore/Aggregates/Care/CareState.hpp"
#include "RoamCore/Aggregates/Journey/JourneyState.hpp"
#include "RoamCore/Records/Care/IdentitySettlement.hpp"
#include "RoamCore/Records/Pets/Stage.hpp"

// The moments of a newly settled traveller identity: due when the newest read identity letter
// settles a new identity at one of the identity stages, shown once.
namespace roam::IdentityMoments {

// The growth stages at which an identity is settled.
inline constexpr std::array<Stage, 3> identityStages{Stage::traveler, Stage::veteran, Stage::legend};

// The settlement of the read identity letter with the greatest id (the first of equal ids).
std::optional<IdentitySettlement> latestRead(const JourneyState& journey);

// When the record has no list yet, the stages of every read identity letter become it. True when set.
bool establishBaseline(const JourneyState& journey, CareState& care);

// The settlement whose card is due: newest, at an identity stage not yet acknowledged, a change of
// identity, and still the pet's identity. None before a baseline exists.
std::optional<IdentitySettlement> pending(const JourneyState& journey, const CareState& care);

// Marks the identity moment of an identity stage as shown; anything else changes nothing.
void acknowledge(Stage stage, CareState& care);

}  // namespace roam::IdentityMoments
