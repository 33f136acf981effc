#pragma once

// After a long stretch of coding and a proper rest, the pet offers a small gift: one of four signs or a
// pebble, at most two a day. The observer knows nothing of tokens, only of the moments at which the journey
// was seen to move. It lives in memory only and is replaced by a fresh one when the computer wakes, so a
// rest spent asleep earns nothing.

#include <cstdint>
#include <optional>
#include <string>

#include "RoamCore/Support/Calendar.hpp"
#include "RoamCore/Support/CalendarDay.hpp"
#include "RoamCore/Support/Instant.hpp"

namespace roam {

class WorkBreakObserver {
  public:
    struct Gift {
        enum class Kind { sign, pebble };
        Kind kind = Kind::pebble;
        std::int64_t number = 0;  // the sign's number, 0 to signCount - 1; always 0 for the pebble

        static Gift sign(std::int64_t number) { return Gift{Kind::sign, number}; }
        static Gift pebble() { return Gift{Kind::pebble, 0}; }
        bool operator==(const Gift&) const = default;
    };

    // The number of different signs.
    static constexpr std::int64_t signCount = 4;
    // Activity gaps longer than this end a stretch; a rest at least this long lets it be judged. Seconds.
    static constexpr double restSeconds = 600;
    // A stretch earns a gift only when its first and last activity lie this far apart. Seconds.
    static constexpr double stretchSeconds = 5400;
    static constexpr std::int64_t giftsPerDay = 2;

    WorkBreakObserver() = default;

    // The journey's distance grew at `at`: continues or begins a stretch and withdraws the gift on offer.
    void moved(Instant at);
    // Judges the stretch once it has rested long enough; may put a gift on offer. `seed` is the journey's.
    void check(Instant at, std::uint32_t seed, const Calendar& calendar);

    // The gift on offer, until the next activity.
    const std::optional<Gift>& gift() const { return gift_; }

    // The gift drawn for the day number (whole days since 1970-01-01) when `giftsToday` gifts were given
    // already that day.
    static Gift draw(std::uint32_t seed, std::int64_t dayNumber, std::int64_t giftsToday);

  private:
    std::optional<Instant> stretchStart_;
    std::optional<Instant> lastMove_;
    std::optional<Instant> settledStretch_;  // stretchStart_ of the last stretch judged
    std::optional<CalendarDay> giftDay_;     // the day giftsToday_ counts for
    std::int64_t giftsToday_ = 0;
    std::optional<Gift> gift_;
};

}  // namespace roam
