/*
 * Derives each usage record by arithmetic alone. A day's distance from today picks a scale, the
 * scale and the positions of tool and model pick each row's size, and the day's sum divided by 24
 * becomes its hourly readings. The range is checked before memory is reserved, and the days are
 * made newest first, then both lists are turned round at the end.
 */
#include "TallyRoam/Services/Dashboard/DashboardSyntheticData.hpp"

#include <algorithm>
#include <array>
#include <string>
#include <string_view>

#include "RoamCore/Support/DayKey.hpp"

namespace roam::app {

namespace {

constexpr std::array<std::string_view, 3> syntheticTools{"codex", "claude", "gemini"};
constexpr std::int64_t hourlyDays = 30;
constexpr std::int64_t millisecondsPerHour = 3'600'000;
constexpr std::int64_t maximumDays = 4'000'000;

// Each whole-number field is a multiple of 24, and so is a sum of them, so dividing a day's total
// into 24 hours leaves no remainder: an input of 240 gives 10 an hour, 24 messages give 1.
UsageTotals scaled(std::int64_t v) {
    return {.input = 240 * v,
            .output = 120 * v,
            .cacheRead = 480 * v,
            .cacheWrite = 24 * v,
            .reasoning = 24 * v,
            .cost = 0.024 * static_cast<double>(v),
            .messages = 24 * v};
}

}  // namespace

DashboardSyntheticData DashboardSyntheticData::make(std::int64_t count, Instant now,
                                                    const Calendar& calendar) {
    using Kind = DashboardMeasurementError::Kind;
    if (count < 1)
        throw DashboardMeasurementError(Kind::invalidArguments, "Synthetic day count must be positive.");
    const std::int64_t today = DayKey::ordinal(now, calendar);
    // Day keys span at most the years 1 to 9999, fewer than four million days: a longer count cannot
    // fit, and checking the oldest day first keeps a huge count from filling memory before it fails.
    if (count > maximumDays || !DayKey::hasKey(DayKey::day(today - (count - 1), calendar)))
        throw DashboardMeasurementError(Kind::invalidArguments, "Synthetic date range is out of bounds.");
    DashboardSyntheticData data;
    data.days.reserve(static_cast<std::size_t>(count));
    for (std::int64_t f = 0; f < count; ++f) {
        const CalendarDay day = DayKey::day(today - f, calendar);
        // The check above looks at the oldest day alone; this one also catches a newer day without
        // a key, such as a today past the year 9999.
        if (!DayKey::hasKey(day))
            throw DashboardMeasurementError(Kind::invalidArguments, "Synthetic date range is out of bounds.");
        const std::string key = day.text();
        // Today (f = 0) has scale 1, f = 16 has 17 and f = 17 starts again at 1. The active time
        // runs on its own cycle of 8 days, from 1 to 8 hours.
        const std::int64_t scale = f % 17 + 1;
        DayDetail detail{.date = key, .rows = {}, .activeMs = (f % 8 + 1) * millisecondsPerHour};
        UsageTotals dayTotal;
        for (std::size_t i = 0; i < syntheticTools.size(); ++i) {
            for (std::int64_t m = 1; m <= 3; ++m) {
                // With scale 1 the nine rows run from 1 to 9 and add up to 36, so today's input is
                // 240 * 36 = 8640, or 360 an hour.
                const std::int64_t v = scale * static_cast<std::int64_t>(i + 1) * m;
                UsageRow row{.client = std::string(syntheticTools[i]),
                             .model = std::string(syntheticTools[i]) + "-model-" + std::to_string(m),
                             .tokens = scaled(v)};
                dayTotal += row.tokens;
                detail.rows.push_back(std::move(row));
            }
        }
        data.days.push_back(std::move(detail));
        if (f < hourlyDays) {
            const UsageTotals hour{.input = dayTotal.input / 24,
                                   .output = dayTotal.output / 24,
                                   .cacheRead = dayTotal.cacheRead / 24,
                                   .cacheWrite = dayTotal.cacheWrite / 24,
                                   .reasoning = dayTotal.reasoning / 24,
                                   .cost = dayTotal.cost / 24,
                                   .messages = dayTotal.messages / 24};
            for (std::int64_t h = 0; h < 24; ++h)
                data.hours.push_back({.date = key, .hour = h, .tokens = hour});
        }
    }
    std::reverse(data.days.begin(), data.days.end());
    std::reverse(data.hours.begin(), data.hours.end());
    return data;
}

}  // namespace roam::app
