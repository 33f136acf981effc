/*
 * Checks, sums and serializes hourly usage records. fromJson takes any integer as the hour, so the
 * range is tested in isValid and again in profile, which adds records sharing an hour into one
 * slot.
 */
#include "RoamCore/Records/Dashboard/HourUsage.hpp"

#include "RoamCore/Support/DayKey.hpp"

namespace roam {

namespace {

constexpr std::int64_t hoursPerDay = 24;

}  // namespace

bool HourUsage::isValid(const Calendar& calendar) const {
    return hour >= 0 && hour < hoursPerDay && DayKey::date(date, calendar).has_value();
}

std::vector<double> HourUsage::profile(std::span<const HourUsage> hours, std::string_view start,
                                       std::string_view end, DashboardMetric metric) {
    std::vector<double> sums(hoursPerDay, 0.0);
    for (const HourUsage& entry : hours) {
        // Keys are compared as text, which is date order for zero-padded keys. The hour test also
        // keeps the index below within the 24 sums; hour 24 is skipped.
        if (entry.hour < 0 || entry.hour >= hoursPerDay || entry.date < start || entry.date > end) {
            continue;
        }
        sums[static_cast<std::size_t>(entry.hour)] += value(metric, entry.tokens);
    }
    return sums;
}

HourUsage HourUsage::fromJson(const Json& json, const JsonPath& path) {
    const JsonObjectReader r(json, path);
    return HourUsage{r.required<std::string>("date"), r.required<std::int64_t>("hour"),
                     r.required<UsageTotals>("tokens")};
}

void to_json(Json& json, const HourUsage& hour) {
    JsonObjectWriter w(json);
    w.put("date", hour.date);
    w.put("hour", hour.hour);
    w.put("tokens", hour.tokens);
}

}  // namespace roam
