/*
 * Adds points to a bond and to its day ledger together; reconcile and backfill both go through
 * record, so its limits hold for them too.
 */
#include "RoamCore/Records/Care/BondEngine.hpp"

#include <limits>
#include <set>

namespace roam::BondEngine {

std::int64_t record(BondSource source, std::string_view on, BondState& bond) {
    const std::string day(on);
    const std::string raw(rawValue(source));
    std::int64_t today = 0;
    if (const auto entry = bond.earnedByDay.find(day); entry != bond.earnedByDay.end())
        if (const auto amount = entry->second.find(raw); amount != entry->second.end())
            today = amount->second;

    const std::int64_t step = pointsPerEvent(source);
    // A step counts whole or not at all: a second companion day gives 3 + 3 > 3 and earns 0.
    if (today + step > dailyCap(source))
        return 0;
    if (bond.points > std::numeric_limits<std::int64_t>::max() - step)
        return 0;

    bond.points += step;
    // The day's entry is created only here, after both refusals, so a refused event leaves no
    // empty ledger behind.
    bond.earnedByDay[day][raw] = today + step;
    return step;
}

bool reconcile(std::span<const std::string> companionDays, BondState& bond) {
    const std::string companionRaw(rawValue(BondSource::companionDay));
    // The set drops repeated days and puts the rest in ascending order.
    const std::set<std::string> days(companionDays.begin(), companionDays.end());
    bool changed = false;
    for (const std::string& day : days) {
        const auto entry = bond.earnedByDay.find(day);
        if (entry != bond.earnedByDay.end() && entry->second.contains(companionRaw))
            continue;
        if (record(BondSource::companionDay, day, bond) > 0)
            changed = true;
    }
    return changed;
}

BondState backfill(std::span<const std::string> companionDays) {
    BondState bond;
    reconcile(companionDays, bond);
    return bond;
}

}  // namespace roam::BondEngine
