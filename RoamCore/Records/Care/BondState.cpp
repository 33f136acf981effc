/*
 * Works out hearts and progress from the point total, and full days from the day ledger. Reading a
 * bond checks that the two agree, so that later code can rely on the ledger never exceeding the
 * total. Hearts are not stored but counted anew on each call.
 */
#include "RoamCore/Records/Care/BondState.hpp"

namespace roam {

namespace {

// A value no sequence of recorded events could leave in the ledger.
bool isReachableDailyAmount(std::string_view raw, std::int64_t amount) {
    const auto source = bondSourceFromRaw(raw);
    if (!source)
        return false;
    const std::int64_t step = pointsPerEvent(*source);
    // Clicks may hold 1 or 2 and a companion day only 3; a stored 0 is refused, because recording
    // never writes one.
    return amount >= step && amount <= dailyCap(*source) && amount % step == 0;
}

}  // namespace

int BondState::hearts() const {
    int count = 0;
    for (std::int64_t threshold : heartThresholds)
        if (threshold <= points)
            ++count;
    return count;
}

std::optional<double> BondState::nextHeartProgress() const {
    const int reached = hearts();
    if (reached >= static_cast<int>(heartThresholds.size()))
        return std::nullopt;
    // With 40 points two hearts are reached, so the span runs from 20 to 60 and the result is 20 /
    // 40 = 0.5.
    const std::int64_t previous = reached == 0 ? 0 : heartThresholds[reached - 1];
    const std::int64_t next = heartThresholds[reached];
    return static_cast<double>(points - previous) / static_cast<double>(next - previous);
}

bool BondState::isFull(std::string_view day) const {
    const auto entry = earnedByDay.find(std::string(day));
    if (entry == earnedByDay.end())
        return false;
    std::int64_t sum = 0;
    for (const auto& [source, amount] : entry->second)
        sum += amount;
    // Within the caps, 10 is reached only with every source at its limit: 3 + 2 + 1 + 3 + 1.
    return sum == fullDayPoints;
}

BondState BondState::fromJson(const Json& json, const JsonPath& path) {
    JsonObjectReader r(json, path);
    BondState bond;
    bond.points = r.required<std::int64_t>("points");
    bond.earnedByDay = r.required<std::map<std::string, DayLedger>>("earnedByDay");

    if (bond.points < 0)
        throwCorrupted(path, "Invalid bond points");
    // Each valid amount is at most 3, so the sum cannot overflow before the ledger itself would be
    // larger than any file we read.
    std::int64_t ledgerSum = 0;
    for (const auto& [day, ledger] : bond.earnedByDay)
        for (const auto& [source, amount] : ledger) {
            if (!isReachableDailyAmount(source, amount))
                throwCorrupted(path, "Invalid bond points");
            ledgerSum += amount;
        }
    // The total may exceed the ledger, but not the reverse: 4 points with ledger amounts 3 and 2
    // are refused.
    if (ledgerSum > bond.points)
        throwCorrupted(path, "Bond points below the daily ledger");
    return bond;
}

void to_json(Json& json, const BondState& bond) {
    JsonObjectWriter w(json);
    w.put("points", bond.points);
    w.put("earnedByDay", bond.earnedByDay);
}

}  // namespace roam
