#pragma once

// The trips as the trip pictures show them, built over the shared fixtures: the two notch geometries
// every trip notch is drawn on, the edits that leave a leg with a given distance or its letters read or
// unread, the way home from the far side of the world, the passport with its stays, and the two-day
// journey whose daily letter recalls the road's cat show. None of them writes anything.
//
//     for (const NotchVariant& variant : Snapshots::tripNotchVariants()) ...
//     const std::optional<RoadRecap> recap = Snapshots::roadRecap(catalog, model.now(), pet, 1, false);

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "TallyRoam/Services/Hub/HubEncounters.hpp"
#include "TallyRoam/Snapshot/Fixtures/FixtureStates.hpp"
#include "TallyRoam/Views/Notch/NotchMetrics.hpp"

namespace roam::app {

namespace Snapshots {

struct NotchVariant {
    std::string name;  // the first part of the file name
    NotchMetrics metrics;
};
// A built-in notch under its 37-point menu bar, then the 24-point bar of an external display.
std::vector<NotchVariant> tripNotchVariants();

// Every letter read (or unread) and delivered at `now`.
void markEveryLetter(JourneyState& journey, bool read, Instant now);
// The leg's fuel set so that exactly `km` are left to go at the journey's rate.
void leaveKilometres(JourneyState& journey, std::int64_t km);
// Heading for "hangzhou" from home, priced at 1,000,000 tokens a km (at least one million).
void headForHangzhou(JourneyState& journey, const CityCatalog& catalog);
// Two fifths of the way home from "seattle", priced at the homeward rate without a floor.
JourneyState homewardFromSeattle(JourneyState journey, const CityCatalog& catalog);

// The stays the passport lists: the home phase's stay with a six-city route, the stamps of a first
// leg, and each daily letter placed in the route's city at its position among all letters.
JourneyState passportJourney(const CityCatalog& catalog, Instant now, const std::string& petName);
inline constexpr std::array<std::string_view, 6> passportRoute{"hangzhou", "suzhou",     "jingdezhen",
                                                               "suzhou",   "jingdezhen", "jingdezhen"};
// The first active city of each continent, the continents in ascending order, each three times.
std::vector<std::string> continentRoute(const CityCatalog& catalog);

// The daily letter of a journey from "shanghai" towards "hangzhou" on a day of the road's cat show,
// `idleDays` before yesterday, read today: as the engine wrote it, or after the daily mail when there
// were idle days or the short note (a day of a million tokens that barely moves the pet).
struct RoadRecap {
    JourneyState journey;
    Letter letter;
    std::string name;  // the file the letter is drawn into
};
std::optional<RoadRecap> roadRecap(const CityCatalog& catalog, Instant now, const std::string& petName,
                                   std::int64_t idleDays, bool shortNote);
// The first seed from 0 whose journey has the cat show on `day`; none within the first 65,536.
std::optional<std::uint32_t> catDaySeed(std::string_view day);

// Other travellers were here: the outbound phase a third of the way to "vancouver", where the hub counts
// some pets and shows three of their looks.
struct TravelerFootprints {
    FixturePair fixture;
    Footprints footprints;
};
TravelerFootprints travelerFootprintsExample(const CityCatalog& catalog, Instant now, const std::string& petName);

}  // namespace Snapshots

}  // namespace roam::app
