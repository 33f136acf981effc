/*
 * Decides a day's home events from the seed, the day and the ids passed in, without stored state,
 * so asking again gives the same answer. Each event mixes its own salt into the day's start.
 */
#include "RoamCore/Records/Care/HomeVisits.hpp"

#include <algorithm>
#include <cmath>
#include <optional>
#include <string>

#include "RoamCore/Support/Calendar.hpp"
#include "RoamCore/Support/DayKey.hpp"
#include "RoamCore/Support/Instant.hpp"

namespace roam::HomeVisits {

namespace {

constexpr double secondsPerDay = 86400;

const Calendar& gregorianAtGMT() {
    // GMT has no clock changes, so day starts lie exactly 86,400 seconds apart.
    static const Calendar calendar = Calendar::gregorian("GMT");
    return calendar;
}

// The start of a home event's generator for the day.
std::uint64_t dayStart(std::uint32_t seed, CalendarDay date, SplitMix64::Salt salt) {
    return seedKey(seed, static_cast<std::uint64_t>(dayNumber(date))) ^ SplitMix64::value(salt);
}

// Makes the pick independent of the caller's order and repeats. Sorting must come first, since
// std::unique removes only neighbouring equals.
std::vector<std::string> distinctSorted(std::vector<std::string> ids) {
    std::sort(ids.begin(), ids.end());
    ids.erase(std::unique(ids.begin(), ids.end()), ids.end());
    return ids;
}

}  // namespace

std::int64_t dayNumber(CalendarDay day) {
    const Instant start = DayKey::date(day, gregorianAtGMT());
    return static_cast<std::int64_t>(std::trunc(start.unix() / secondsPerDay));
}

std::optional<std::string> visitingFriend(std::uint32_t seed, CalendarDay date,
                                          const std::vector<std::string>& friendIDs) {
    const std::vector<std::string> ids = distinctSorted(friendIDs);
    if (ids.empty())
        return std::nullopt;
    const std::uint64_t start = dayStart(seed, date, visitingFriendSalt);
    // The first output decides whether anyone comes, on remainders 0 to 49; the second picks the
    // friend.
    if (SplitMix64::output(start, 1) % 100 >= 50)
        return std::nullopt;
    return ids[SplitMix64::output(start, 2) % ids.size()];
}

bool leavesNote(std::uint32_t seed, CalendarDay date) {
    return SplitMix64::firstOutput(dayStart(seed, date, leavesNoteSalt)) % 100 < 35;
}

std::optional<std::string> souvenirMemory(std::uint32_t seed, CalendarDay date,
                                          const std::vector<std::string>& displayedIDs) {
    const std::vector<std::string> ids = distinctSorted(displayedIDs);
    // An empty list must leave before the remainder below, which would divide by zero.
    if (ids.empty())
        return std::nullopt;
    return ids[SplitMix64::firstOutput(dayStart(seed, date, souvenirMemorySalt)) % ids.size()];
}

}  // namespace roam::HomeVisits
