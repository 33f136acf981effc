#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "RoamCore/Aggregates/Journey/JourneyState.hpp"
#include "RoamCore/Aggregates/Letters/Letter.hpp"
#include "RoamCore/Records/Road/RoadSnackContent.hpp"
#include "RoamCore/Records/World/City.hpp"
#include "RoamCore/Support/Calendar.hpp"
#include "RoamCore/Support/Json.hpp"
#include "RoamCore/Support/LocalizedText.hpp"

namespace roam {

// The little shows the pet puts on along the road: a cat show on about one travel day in three, and a
// snack show on the day it arrives somewhere. Every choice follows from the seed and the day.
enum class RoadPerformance { cat, snack };

constexpr auto enumTexts(RoadPerformance) {
    return enumTextTable<RoadPerformance>("RoadPerformance",
                                          {{RoadPerformance::cat, "cat"}, {RoadPerformance::snack, "snack"}});
}

namespace RoadPerformances {

// What a snack show serves: a named snack of the city's country, or the local snack when none is known.
struct Snack {
    std::optional<LocalizedText> named;  // absent: the local snack

    bool isLocal() const { return !named.has_value(); }
    bool operator==(const Snack&) const = default;
};

// What a letter recalls of one day; always a cat or a snack city.
struct Recap {
    std::string day;
    bool cat = false;
    std::optional<std::string> snackCityID;

    bool operator==(const Recap&) const = default;
};

bool isCatDay(std::uint32_t seed, std::string_view day);
std::optional<RoadPerformance> onStage(std::uint32_t seed, std::string_view day, JourneyPhase phase,
                                       const std::optional<std::string>& arrivalDay);
// Two minutes after the arrival, unless that is already the next day.
Instant snackTime(Instant arrivedAt, const Calendar& calendar);
Snack snack(std::uint32_t seed, std::string_view day, const City& city, const RoadSnackContent& content);

// The settings key of a journey's snack-city map (day key → city id of each snack show).
std::string snackCitiesKey(const JourneyState& journey);

struct RecapInput {
    const JourneyState& journey;
    const std::vector<const Letter*>& letters;  // the letters of the day
    const Letter* excluding = nullptr;          // a letter whose own short note already tells the day
    std::optional<std::string> snackCityID;     // the remembered snack city of the day
};
std::optional<Recap> recap(std::string_view day, const RecapInput& input);

// The shows since the previous daily letter, up to the day before this one's delivery; empty for any
// other kind of letter or one not delivered yet. `snackCities` is the journey's stored snack-city map.
std::vector<Recap> recaps(const Letter& letter, const JourneyState& journey, Instant now,
                          const Calendar& calendar, const std::map<std::string, std::string>& snackCities);

}  // namespace RoadPerformances

}  // namespace roam
