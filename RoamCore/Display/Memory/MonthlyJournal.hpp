#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "RoamCore/Aggregates/Care/CareState.hpp"
#include "RoamCore/Aggregates/Journey/JourneyState.hpp"
#include "RoamCore/Support/Calendar.hpp"
#include "RoamCore/Support/Instant.hpp"

namespace roam {

class CityCatalog;

// The digest of one calendar month of the journey: the cities reached, the lesson learned, one moment
// worth retelling and two keepsakes. Worked out afresh from the saves whenever it is asked for, never
// stored; nothing in it fails, unknown ids and unparsable keys only leave things out.
//
//     for (const std::string& month : MonthlyJournal::months(journey, now, calendar))
//         MonthlyJournal::make({.month = month, .journey = journey, .care = &care, …});
//
// A month is its key, the first seven characters of a day key ("2025-06"). Letters belong to the month
// of their day key, which is the day of the meeting for a letter that carries an encounter photo (a
// meeting received just after midnight is told in a letter dated the day before).
struct MonthlyJournal {
    // A keepsake and the letter that brought it.
    struct ItemRef {
        std::int64_t letterId = 0;
        std::string itemId;
        bool operator==(const ItemRef&) const = default;
    };

    // The moment the month is remembered by, and the letter that tells it.
    struct Moment {
        enum class Kind { friendMet, encounter, mishap };
        Kind kind = Kind::friendMet;
        std::int64_t letterId = 0;
        bool operator==(const Moment&) const = default;
    };

    struct Input {
        std::string_view month;
        const JourneyState& journey;
        const CareState* care = nullptr;  // none: nothing learned
        const CityCatalog& catalog;
        Instant now;  // letters delivered later belong to no month yet
        const Calendar& calendar;
    };

    std::string month;
    std::vector<std::string> footprints{};  // canonical city ids, each once, in the order first reached
    std::optional<CareMemory> learned{};    // a "fulfilled" memory
    std::optional<ItemRef> souvenir{};      // the rarest, the newest among equals
    std::optional<ItemRef> menu{};          // the newest letter's first known menu
    std::optional<Moment> moment{};
    bool operator==(const MonthlyJournal&) const = default;

    static MonthlyJournal make(const Input& input);

    // The months that can be browsed: the month of `now` back to the month the journey started, newest
    // first. Never empty: a journey that starts later, or whose start is no day, gives the current month.
    static std::vector<std::string> months(const JourneyState& journey, Instant now,
                                           const Calendar& calendar);

    // The month key of a day key.
    static std::string monthOf(std::string_view dayKey);
    // Whether the day key begins with the month key and a hyphen.
    static bool contains(std::string_view month, std::string_view dayKey);
};

}  // namespace roam
