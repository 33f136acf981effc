#pragma once

// The journeys, collections and quota readings the main-window gallery shows its tabs with, built from
// the journey simulation over a catalog: "fresh" (the first day), "road" (the first day the pet is on its
// way), "home" (the first day it is back home after a trip) and "years" (three years). Each comes with
// the pet's record of that day, so a pet three years on the road is as old as its journey.
//
//     for (std::string_view name : GalleryJourneys::names)
//         if (auto fixture = GalleryJourneys::make(name, catalog)) …

#include <array>
#include <functional>
#include <optional>
#include <string_view>

#include "RoamCore/Aggregates/Care/CareState.hpp"
#include "RoamCore/Aggregates/Journey/JourneyState.hpp"
#include "RoamCore/Content/Catalog/CityCatalog.hpp"
#include "RoamCore/Support/Instant.hpp"
#include "TallyRoam/Services/Quota/QuotaRuntime.hpp"
#include "TallyRoam/Snapshot/Fixtures/FixtureStates.hpp"

namespace roam::app::GalleryJourneys {

inline constexpr std::array<std::string_view, 4> names{"fresh", "road", "home", "years"};

// The named journey and the pet's record on its day; none for another name, or when the simulation never
// reaches it.
std::optional<Snapshots::FixturePair> make(std::string_view name, const CityCatalog& catalog);

// Runs the simulation for `days` until `wanted` holds after a day; the journey and the pet's record of
// that day, none when it never does.
std::optional<Snapshots::FixturePair> simulate(
    const CityCatalog& catalog, int days, const std::function<bool(const JourneyState&, int day)>& wanted);

// An hour after the journey's newest letter arrived, so every letter counts as delivered.
Instant lastDelivery(const JourneyState& journey);

// Codex read a while ago, Claude kept from before a pause, the other tools never linked.
QuotaAccounts sampleQuotas(Instant now);

// The pet's record with what a pet that travelled this journey would have gathered added to it, each
// find once: the souvenirs and menus its letters brought (the first four souvenirs on the shelf), a
// few finds and a gift in the bag with one packed, a found combination and clues in the first cities
// it wrote from.
CareState collected(CareState care, const JourneyState& journey, const CityCatalog& catalog);

}  // namespace roam::app::GalleryJourneys
