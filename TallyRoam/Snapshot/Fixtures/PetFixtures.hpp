#pragma once

// The fixtures of the pet's pictures: how it grows, what it wears, and the journeys that put the notch
// and the floating card in their rarer states (a destination close ahead, one with a very long name,
// the pet on a ride, a full bond). Each is an edit of a journey or a pet's record that the writers put
// in place for their renders; the same inputs give the same state.
//
//     withSnapshotState(model, [&](JourneyState& journey) { nearArrivalEdit(journey); }, render);

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "RoamCore/Aggregates/Care/CareState.hpp"
#include "RoamCore/Aggregates/Journey/JourneyState.hpp"
#include "RoamCore/Content/Catalog/CityCatalog.hpp"
#include "RoamCore/Records/Pets/WardrobeState.hpp"
#include "RoamCore/Records/Usage/WorkBreakObserver.hpp"
#include "RoamCore/Support/Instant.hpp"
#include "RoamCore/Support/Language.hpp"

namespace roam::app::Snapshots {

// "snapshot-0" … "snapshot-<n - 1>": companion days of which only the count matters.
std::vector<std::string> fixtureDays(std::int64_t count);
// The day keys of today and the `count - 1` days before it, today first.
std::vector<std::string> daysBackFrom(Instant now, std::int64_t count);

// ---- the notch and the floating card
// Twelve km left to the destination (1,200,000 tokens on the way home, 12,000,000 otherwise), every
// letter read. A leg already longer keeps its length.
void nearArrivalEdit(JourneyState& journey);
// The active city whose name in `language` is longest; the first of equal ones. None without one.
std::optional<std::string> longestNamedCity(const CityCatalog& catalog, Language language);
// Bound for `cityID` with the whole leg of at least 500 km still ahead.
void longDestinationEdit(JourneyState& journey, const std::string& cityID);
// A new journey from "shanghai" with the same seed and pet, wished towards "vancouver" and stepped
// twice (an hour ago and now), so that the pet has set off on a ride.
void ridingEdit(JourneyState& journey, const CityCatalog& catalog, Instant now);
// A bond built over 320 days up to today; the companion days stay as they are.
void fullBondEdit(CareState& care, Instant now);

// ---- growth and identity
// Tops the souvenirs up with the library's souvenir items not yet held, until 8 distinct ids are held.
void topUpSouvenirs(CareState& care, const ItemLibrary& library, std::size_t target = 8);
// The i-th souvenir into the i-th slot open in the arranged room, as far as both lists reach.
void furnishRoom(CareState& care, const ItemLibrary& library);
// The journey with a read identity letter settling on the liaison, delivered now: a copy of its first
// letter. None when the journey has no letter to copy.
std::optional<JourneyState> identityMomentJourney(const JourneyState& journey, const CityCatalog& catalog,
                                                  Instant now, std::optional<std::string> previousIdentity);
// Fourteen quiet days before today and a busy today, so that the pet serves tea.
void teaEdit(JourneyState& journey, Instant now);
// Ninety-five minutes of work up to twelve minutes ago, then the break checked now.
WorkBreakObserver workBreakAfterStretch(Instant now, std::uint32_t seed);

// ---- the wardrobe
// The hat and the scarf of the trial, wearing the scarf, or both when `hat`.
WardrobeState trialWardrobe(bool hat);
// Every item a player may own, wearing the pumpkin hat, the bandana and the red lantern.
WardrobeState fullWardrobe(const PetCatalog& pets);

}  // namespace roam::app::Snapshots
