#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "RoamCore/Aggregates/Care/CareState.hpp"
#include "RoamCore/Aggregates/Journey/JourneyState.hpp"
#include "RoamCore/Records/Memory/Logbook.hpp"
#include "RoamCore/Records/Pets/PetID.hpp"
#include "RoamCore/Records/World/City.hpp"
#include "RoamCore/Support/Calendar.hpp"
#include "RoamCore/Support/Instant.hpp"
#include "RoamCore/Support/Language.hpp"

// What the first-run flow needs to start a game: the pet's name check, the home cities, and the
// first pair of saves.
namespace roam {
class CityCatalog;
}  // namespace roam

namespace roam::NewGame {

enum class NameProblem { empty, tooLong };

// Characters as people count them: an emoji of several code points counts once.
inline constexpr std::size_t longestName = 12;
// Preselected when neither the time zone nor the region names a home city, if it is one.
inline constexpr std::string_view fallbackHomeCityId = "shanghai";

// Without white space and line breaks at either end.
std::string trimmedName(std::string_view name);
// None when the trimmed name can be taken.
std::optional<NameProblem> nameProblem(std::string_view name);

// The catalog's active cities, lower tier first, then by id.
std::vector<City> homeCities(const CityCatalog& catalog);
// The active cities whose names match the search text, in the language's name order.
std::vector<City> homeCities(const CityCatalog& catalog, std::string_view matching, Language language);

// The home city to preselect: the one whose English name is the time zone's city (case and accents
// aside), else the first in the region (a region code such as "CN"), else "shanghai" when it is a
// home city, else the first home city. Absent only when the catalog offers no home city at all.
std::optional<std::string> preselectedHomeCity(const CityCatalog& catalog, std::string_view timeZoneID,
                                               std::optional<std::string_view> region);

// What the first day needs of the wish content and the care engine.
struct FirstDayRules {
    // The tag ids the wish's words name in the language (the catalog's wish keywords).
    std::function<std::set<std::string>(std::string_view wish, Language language)> keywordTags;
    // Marks the day as a companion day; true when it was newly marked.
    std::function<bool(const std::string& day, CareState& care, const Calendar& calendar)> markCompanion;
};

struct Saves {
    JourneyState journey;
    CareState care;
};

// The journey from the home city on the start day and the pet's record: its trimmed name (not
// checked here: callers check nameProblem first), the item of the day in the bag, the first wish,
// and the first companion day with its bond points. A home id that is not one of the home cities is
// replaced by the first home city, so a game never starts from a placeholder home; a catalog without
// any home city throws std::invalid_argument, as do rules without their two functions.
//
// Filled by name: `makeSaves({.catalog = catalog, .seed = seed, …, .rules = rules})`. References
// only: the input lives no longer than the call.
struct SavesInput {
    const CityCatalog& catalog;
    std::uint32_t seed = 0;
    const PetID& species;
    std::string_view homeCityId;
    std::string_view petName;
    const std::optional<std::string>& todayItem;
    const std::optional<Logbook>& logbook;
    std::optional<double> historyMedianKm;
    const std::string& firstWish;
    Language language = Language::en;
    Instant now;
    const Calendar& calendar;
    std::optional<std::string_view> startDate = std::nullopt;  // absent: the day of `now`
    const FirstDayRules& rules;
};
Saves makeSaves(const SavesInput& input);

}  // namespace roam::NewGame
