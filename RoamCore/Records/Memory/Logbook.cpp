#include "RoamCore/Records/Memory/Logbook.hpp"

#include <algorithm>
#include <cmath>
#include <map>

#include "RoamCore/Support/CheckedArithmetic.hpp"
#include "RoamCore/Support/DayKey.hpp"

namespace roam {

namespace {

// A weekend day counts as worked from the usual working day's tokens divided by this: a quarter.
constexpr std::int64_t weekendWorkedDivisor = 4;

}  // namespace

std::optional<Logbook> Logbook::summarize(const std::vector<DayDetail>& days,
                                          const std::vector<HourUsage>& hours, const Calendar& calendar) {
    if (days.empty())
        return std::nullopt;
    const auto [firstDay, lastDay] = std::minmax_element(
        days.begin(), days.end(), [](const DayDetail& a, const DayDetail& b) { return a.date < b.date; });
    const std::string first = firstDay->date;
    const std::string last = lastDay->date;
    const std::optional<CalendarDay> from = DayKey::parse(first, calendar);
    const std::optional<CalendarDay> to = DayKey::parse(last, calendar);
    if (!from || !to)
        return std::nullopt;

    std::vector<const HourUsage*> kept;
    for (const HourUsage& hour : hours)
        if (hour.date >= first && hour.date <= last && hour.hour >= 0 && hour.hour <= 23 &&
            hour.tokens.total() > 0)
            kept.push_back(&hour);

    // All tokens of each day that saw use: its daily rows, or its hours where the rows hold none.
    std::map<std::string, std::int64_t> used;
    for (const DayDetail& day : days)
        for (const UsageRow& row : day.rows)
            if (const std::int64_t total = row.tokens.total(); total > 0)
                used[day.date] = saturatingAdd(used[day.date], total);
    std::map<std::string, std::int64_t> usedByHour;
    for (const HourUsage* hour : kept)
        usedByHour[hour->date] = saturatingAdd(usedByHour[hour->date], hour->tokens.total());
    for (const auto& [date, total] : usedByHour)
        used.emplace(date, total);
    if (used.empty())
        return std::nullopt;

    std::vector<CalendarDay> weekend;
    std::vector<std::int64_t> workdayTotals;
    // Walked by day keys rather than instants: where a clock change skips midnight, a day starts later
    // than the wall time a day step keeps, and the last day would drop out of an instant comparison.
    for (CalendarDay day = *from; day <= *to; day = DayKey::next(day, calendar)) {
        if (calendar.isWeekend(DayKey::date(day, calendar)))
            weekend.push_back(day);
        else if (const auto found = used.find(day.text()); found != used.end())
            workdayTotals.push_back(found->second);
    }
    // A weekend day is worked when it carries a real share of a usual working day: a glance at a
    // session on Saturday is not a busy weekend. Without a worked working day any use counts.
    std::int64_t workedFrom = 1;
    if (!workdayTotals.empty()) {
        std::sort(workdayTotals.begin(), workdayTotals.end());
        const std::int64_t usual = workdayTotals[workdayTotals.size() / 2];
        workedFrom = std::max<std::int64_t>(1, usual / weekendWorkedDivisor);
    }
    const auto weekendDays = static_cast<std::int64_t>(weekend.size());
    const auto activeWeekendDays = std::count_if(weekend.begin(), weekend.end(), [&](const CalendarDay& day) {
        const auto found = used.find(day.text());
        return found != used.end() && found->second >= workedFrom;
    });

    std::map<std::string, std::int64_t> firstHours;  // working day -> earliest hour of use
    for (const HourUsage* hour : kept) {
        const std::optional<Instant> day = DayKey::date(hour->date, calendar);
        if (!day || calendar.isWeekend(*day))
            continue;
        const auto [entry, added] = firstHours.emplace(hour->date, hour->hour);
        if (!added)
            entry->second = std::min(entry->second, hour->hour);
    }

    Logbook logbook;
    if (!firstHours.empty()) {
        std::vector<std::int64_t> sorted;
        for (const auto& entry : firstHours)
            sorted.push_back(entry.second);
        std::sort(sorted.begin(), sorted.end());
        logbook.workdayStartHour = sorted[sorted.size() / 2];
    }
    if (weekendDays > 0)
        logbook.weekendActivePercent = static_cast<std::int64_t>(
            std::llround(static_cast<double>(activeWeekendDays) / static_cast<double>(weekendDays) * 100));

    std::map<std::string, std::int64_t> fuelByClient;
    for (const DayDetail& day : days)
        for (const UsageRow& row : day.rows)
            if (const std::int64_t fuel = row.tokens.fuel(); fuel > 0)
                fuelByClient[row.client] = saturatingAdd(fuelByClient[row.client], fuel);
    std::vector<std::pair<std::string, std::int64_t>> ranked(fuelByClient.begin(), fuelByClient.end());
    std::stable_sort(ranked.begin(), ranked.end(), [](const auto& a, const auto& b) {
        return a.second > b.second;
    });  // names stay ascending
    for (std::size_t i = 0; i < ranked.size() && i < 2; ++i)
        logbook.topClients.push_back(ranked[i].first);
    return logbook;
}

std::optional<bool> Logbook::isWeekendQuiet() const {
    if (!weekendActivePercent)
        return std::nullopt;
    return *weekendActivePercent <= weekendQuietThreshold;
}

Logbook Logbook::fromJson(const Json& json, const JsonPath& path) {
    JsonObjectReader r(json, path);
    Logbook logbook;
    logbook.workdayStartHour = r.optional<std::int64_t>("workdayStartHour");
    logbook.weekendActivePercent = r.optional<std::int64_t>("weekendActivePercent");
    logbook.topClients = r.required<std::vector<std::string>>("topClients");
    return logbook;
}

void to_json(Json& json, const Logbook& logbook) {
    JsonObjectWriter w(json);
    w.putIfPresent("workdayStartHour", logbook.workdayStartHour);
    w.putIfPresent("weekendActivePercent", logbook.weekendActivePercent);
    w.put("topClients", logbook.topClients);
}

}  // namespace roam
