#pragma once

// A small world on the equator and journeys set up in one phase or another, for the tests of the day
// step and the operations it runs. Every moment is UTC.

#include <cstdint>
#include <filesystem>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "RoamCore/Aggregates/Journey/JourneyState.hpp"
#include "RoamCore/Engines/Journey/DayStep.hpp"
#include "RoamCore/Records/Rides/VehicleRoster.hpp"
#include "RoamCore/Records/Usage/UsageEvents.hpp"
#include "RoamCore/Support/DayKey.hpp"
#include "tests/RoamCore/Records/Journey/PlanningFixture.hpp"
#include "tools/support/SourceDir.hpp"

namespace roam::test {

inline const Calendar& utc() {
    static const Calendar calendar = Calendar::gregorian("UTC");
    return calendar;
}

// The moment of a wall time in UTC.
inline Instant at(int year, int month, int day, int hour = 0, int minute = 0, int second = 0) {
    return *utc().date(year, month, day, hour, minute, second);
}

inline const std::filesystem::path& bundledContent() {
    static const std::filesystem::path directory =
        std::filesystem::path(TALLYROAM_SOURCE_DIR) / "Resources/Content";
    return directory;
}

// A catalog of the given cities and hubs with the bundled usage-event lines, which every day step
// reads.
inline CityCatalog journeyCatalog(const std::vector<PlaceSketch>& sketches, std::vector<JourneyHub> hubs = {},
                                  VehicleRoster vehicles = {}) {
    static const UsageEventContent usageEvents = UsageEventContent::load(bundledContent());
    CityContent content;
    for (const PlaceSketch& sketch : sketches) {
        content.cities.push_back(makeCity(sketch));
    }
    CityCatalog::Modules modules;
    modules.hubs = std::move(hubs);
    modules.vehicles = std::move(vehicles);
    modules.usageEvents = usageEvents;
    return CityCatalog::build(std::move(content), std::move(modules));
}

// Home at (0, 0), cities along the equator to the east, no hubs: every trip is one plain leg.
inline CityCatalog equatorCatalog(VehicleRoster vehicles = {}) {
    return journeyCatalog(
        {onEquator("home", 0), onEquator("near", 10), onEquator("mid", 50), onEquator("far", 500)}, {},
        std::move(vehicles));
}

// A journey at home in "home", its next trip set for `target`, the day `openDate` open.
inline JourneyState homeJourney(const CityCatalog& catalog, const std::string& target = "near",
                                const std::string& openDate = "2025-03-05") {
    JourneyState journey;
    journey.seed = 42;
    journey.pet = PetID{"mochi"};
    journey.startDate = openDate;
    journey.openDate = openDate;
    journey.homeCityId = "home";
    journey.currentCityId = "home";
    journey.homeCoordinate = Coordinate{0, 0};
    journey.phase = JourneyState::Phase::home;
    journey.phaseSince = *DayKey::date(openDate, utc());
    journey.roadCluesEligibleFrom = openDate;
    journey.usageEvents = UsageEvents(openDate);
    journey.restoreLeg(journey.homeCoordinate, journey.homeCoordinate);
    journey.setTarget(target, journey.homeCoordinate, 300, catalog);
    return journey;
}

// One day's usage of one tool.
inline DayUsage usage(const std::string& date, std::int64_t tokens, const std::string& tool = "claude") {
    return DayUsage(date, tokens, {{tool, tokens}});
}

// Days with `tokens` tokens each, ending the day before `before` (latest last).
inline void addHistory(JourneyState& journey, const std::vector<std::int64_t>& tokens,
                       const std::string& before) {
    std::string day = before;
    std::vector<std::string> keys;
    for (std::size_t i = 0; i < tokens.size(); ++i) {
        const Instant start = *DayKey::date(day, utc());
        day = DayKey::string(start.advanced(-43200), utc());
        keys.insert(keys.begin(), day);
    }
    for (std::size_t i = 0; i < tokens.size(); ++i) {
        journey.days[keys[i]].tokens = tokens[i];
    }
}

// sync with the usual defaults: no wish, no revisit cities, letters at 09:00.
struct SyncCall {
    const CityCatalog& catalog;
    std::vector<OutboundObservation> observations;

    void operator()(JourneyState& journey, const DayUsage& today, Instant now,
                    const std::vector<DayUsage>& finalized = {},
                    const JourneyEngine::HourlyUsage& hourly = {}) {
        JourneyEngine::sync(journey, {.today = today,
                                      .finalized = finalized,
                                      .hourly = hourly,
                                      .now = now,
                                      .calendar = utc(),
                                      .catalog = catalog,
                                      .wishTags = {},
                                      .wishTarget = std::nullopt,
                                      .revisitCities = {},
                                      .deliveryTime = DeliveryTime::standard,
                                      .onOutbound = [this](const OutboundObservation& observation) {
                                          observations.push_back(observation);
                                      }});
    }
};

}  // namespace roam::test

namespace roam::test {

// The surroundings of a direct call of one step, with an observer that keeps what it hears.
struct StepContext {
    const CityCatalog& catalog;
    WishTarget wishTarget;
    std::set<std::string> revisitCities;
    std::vector<OutboundObservation> observations;
    JourneyEngine::OutboundObserver observer = [this](const OutboundObservation& o) {
        observations.push_back(o);
    };

    explicit StepContext(const CityCatalog& catalog) : catalog(catalog) {}
    StepContext(const StepContext&) = delete;

    JourneyEngine::Surroundings surroundings() const {
        return JourneyEngine::Surroundings{utc(), catalog, wishTarget, revisitCities, observer};
    }
};

}  // namespace roam::test

namespace roam::test {

// A journey on its way out along `segments`, at the first of them.
inline JourneyState plannedJourney(const CityCatalog& catalog, std::vector<JourneySegment> segments,
                                   const std::string& target = "far", double medianKm = 100) {
    JourneyState journey = homeJourney(catalog, target);
    journey.outboundSegments = std::move(segments);
    journey.outboundMedianKm = medianKm;
    journey.selectOutboundSegment(0);
    journey.phase = JourneyState::Phase::outbound;
    journey.phaseSince = at(2025, 3, 5, 9, 0);
    return journey;
}

inline JourneySegment segment(Coordinate from, Coordinate to, JourneySegment::Mode mode,
                              std::optional<std::string> vehicleId = std::nullopt) {
    return JourneySegment::make(from, to, mode, std::nullopt, std::nullopt, std::nullopt,
                                std::move(vehicleId));
}

}  // namespace roam::test
