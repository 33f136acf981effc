/*
 * Decides when a friend is met, which one, and which note shows on a day. The results depend on
 * the arguments alone, so equal seeds, ids and dates give equal answers without stored state.
 */
#include "RoamCore/Records/Road/FriendRules.hpp"

#include <algorithm>

#include "RoamCore/Support/Calendar.hpp"
#include "RoamCore/Support/DayKey.hpp"
#include "RoamCore/Support/Random.hpp"

namespace roam::FriendRules {

namespace {

constexpr std::uint64_t kNoteHashStart = 0x8E52C4A971D03FB6ULL;
constexpr std::uint64_t kFriendSalt = 0xDF81630A2B49E7C5ULL;

// Whole days from 1970-01-01 to the day, in the Gregorian calendar at UTC.
std::int64_t dayNumber(std::string_view date) {
    static const Calendar utc = Calendar::gregorian("UTC");
    const std::optional<Instant> start = DayKey::date(date, utc);
    const std::optional<Instant> epoch = utc.date(1970, 1, 1);
    if (!start || !epoch)
        return 0;
    return utc.difference(Calendar::Unit::day, *epoch, *start);
}

}  // namespace

std::optional<std::int64_t> latestThreshold(std::int64_t companionDays) {
    if (companionDays < firstMeeting)
        return std::nullopt;
    // Integer division drops the unfinished interval: 50 days give 6 + 21 * (44 / 21) = 48, and 26
    // days give 6.
    return firstMeeting + meetingInterval * ((companionDays - firstMeeting) / meetingInterval);
}

std::optional<std::string> choose(std::vector<std::string> unmetIDs, std::uint32_t seed,
                                  std::int64_t threshold) {
    // Sorting the by-value copy keeps the pick independent of the caller's order.
    std::sort(unmetIDs.begin(), unmetIDs.end());
    const std::uint64_t word = seedKey(seed, static_cast<std::uint64_t>(threshold)) ^ kFriendSalt;
    const std::optional<std::size_t> index = guardedPick(SplitMix64::firstOutput(word), unmetIDs.size());
    if (!index)
        return std::nullopt;
    return unmetIDs[*index];
}

std::size_t noteIndex(std::uint32_t seed, std::string_view friendId, std::string_view date,
                      std::size_t count) {
    if (count == 0)
        return 0;
    std::uint64_t hash = kNoteHashStart ^ (static_cast<std::uint64_t>(seed) << 32);
    // FNV-1a steps over the id; unsigned char keeps bytes above 127 from being sign-extended into
    // the hash.
    for (const unsigned char byte : friendId) {
        hash ^= byte;
        hash *= fnv1a64Prime;
    }
    const auto n = static_cast<std::int64_t>(count);
    const std::int64_t start = static_cast<std::int64_t>(SplitMix64::firstOutput(hash) % count);
    const std::int64_t day = dayNumber(date) % n;  // keeps the sign of the day number
    // Days before 1970 are negative, so n is added back: with n 5, start 1 and day number -8, day
    // is -3 and the index 3.
    return static_cast<std::size_t>(((start + day) % n + n) % n);
}

}  // namespace roam::FriendRules
