/*
 * Works out which days of usage to request by comparing day keys as text, so it relies on keys
 * that sort in date order. `since` takes the earliest of several candidate days, and `hourlyDates`
 * then filters the report that was read.
 */
#include "RoamCore/Rules/Usage/UsageScan.hpp"

#include <algorithm>

#include "RoamCore/Support/DayKey.hpp"

namespace roam::UsageScan {

namespace {

// The key of the day `days` before the day of `now`; absent when the calendar cannot form it.
std::optional<std::string> dayBefore(Instant now, std::int64_t days, const Calendar& calendar) {
    const std::optional<Instant> date = calendar.addingDays(-days, now);
    if (!date)
        return std::nullopt;
    return DayKey::string(*date, calendar);
}

// Fuel stands in for a missing token total, so a record that lacks one can still count as used.
std::int64_t usageOf(const DayRecord& record) {
    return record.tokens.value_or(record.fuel);
}

}  // namespace

std::string since(const JourneyState& state, Instant now, std::optional<std::string_view> historyDate,
                  const Calendar& calendar) {
    const std::string today = DayKey::string(now, calendar);
    // An open day after today means the clock was set back.
    const std::string start = std::min(today, state.openDate);
    if (historyDate && *historyDate == today)
        return start;

    // An open day older than a week still wins here, so its usage stays inside the window.
    const std::optional<std::string> weekAgo = dayBefore(now, weekReachDays, calendar);
    const std::string candidate = weekAgo ? std::min(start, *weekAgo) : start;
    if (historyDate)
        return candidate;

    // Without a history, the newest records with usage that lack their token totals are filled in too.
    std::vector<const std::pair<const std::string, DayRecord>*> recent;
    // Walking the map backwards puts the newest day first, which the index below depends on.
    for (auto it = state.days.rbegin(); it != state.days.rend(); ++it)
        if (it->first < today && usageOf(it->second) >= leastUsage)
            recent.push_back(&*it);

    std::string reach;
    if (!recent.empty()) {
        const std::size_t examined = std::min(recent.size(), backfillDepth);
        const bool lacksTokens =
            std::any_of(recent.begin(), recent.begin() + static_cast<std::ptrdiff_t>(examined),
                        [](const auto* entry) { return !entry->second.tokens; });
        if (!lacksTokens)
            return candidate;
        // With 20 such records the window reaches the 14th newest; with 5 it reaches the journey's
        // start.
        reach = recent.size() >= backfillDepth ? recent[backfillDepth - 1]->first : state.startDate;
    } else {
        // With no earlier usage to go by, today's record and empty ones are checked as well.
        const bool lacksTokens = std::any_of(state.days.begin(), state.days.end(),
                                             [](const auto& entry) { return !entry.second.tokens; });
        if (!lacksTokens)
            return candidate;
        reach = state.startDate;
    }
    // In a journey begun two days ago the start is later than the week's first day, so the week
    // wins.
    return std::min(reach, candidate);
}

std::vector<std::string> hourlyDates(std::span<const DayUsage> days, const JourneyState& state, Instant now,
                                     const Calendar& calendar) {
    const std::string today = DayKey::string(now, calendar);
    // Falling back to today leaves no day that passes the checks below.
    const std::string floor = dayBefore(now, hourlyReachDays, calendar).value_or(today);
    std::vector<std::string> dates;
    for (const DayUsage& day : days) {
        if (day.date < floor || day.date >= today || day.date < state.openDate)
            continue;
        const auto record = state.days.find(day.date);
        // A missing record or total counts as 0, so a single reported token is enough to select
        // the day.
        const std::int64_t recorded = record == state.days.end() ? 0 : record->second.tokens.value_or(0);
        if (day.observedTokens > recorded)
            dates.push_back(day.date);
    }
    std::sort(dates.begin(), dates.end());
    return dates;
}

}  // namespace roam::UsageScan
