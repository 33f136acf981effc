/*
 * Finds the hundredth distinct companion day and appends it to the care record as a special day.
 * Special days are compared by id before appending, so repeating the call on an unchanged record
 * adds nothing.
 */
#include "RoamCore/Memory/MemoryBook.hpp"

#include <algorithm>
#include <set>

namespace roam::MemoryBook {

namespace {

constexpr std::size_t hundred = 100;

void record(CareState::SpecialDay day, CareState& care) {
    const std::string id = day.id();
    const bool known = std::any_of(care.specialDays.begin(), care.specialDays.end(),
                                   [&](const CareState::SpecialDay& stored) { return stored.id() == id; });
    if (!known)
        care.specialDays.push_back(std::move(day));
}

}  // namespace

std::optional<std::string> hundredthCompanionDay(const std::vector<std::string>& days) {
    // Fewer than a hundred entries cannot hold a hundred distinct days, so the set is built only
    // when it could matter.
    if (days.size() < hundred)
        return std::nullopt;
    const std::set<std::string> distinct(days.begin(), days.end());
    if (distinct.size() < hundred)
        return std::nullopt;
    // The set orders the keys as text, which is calendar order only for zero-padded keys with the
    // year first. Stepping 99 places from the first reaches the hundredth.
    return *std::next(distinct.begin(), hundred - 1);
}

void recordCompanionMilestone(CareState& care) {
    const std::optional<std::string> day = hundredthCompanionDay(care.companionDays);
    if (!day)
        return;
    record(CareState::SpecialDay{CareState::SpecialDay::Kind::hundredDays, *day, std::nullopt}, care);
}

}  // namespace roam::MemoryBook
