#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "RoamCore/Records/Dashboard/HourUsage.hpp"
#include "RoamCore/Records/Usage/UsageRecords.hpp"
#include "RoamCore/Support/Calendar.hpp"
#include "RoamCore/Support/Json.hpp"

namespace roam {

// The user's working rhythm, summed up once for the journey's opening letter.
struct Logbook {
    static constexpr std::int64_t weekendQuietThreshold = 25;  // percent; at or below reads as quiet

    std::optional<std::int64_t> workdayStartHour;      // 0…23
    std::optional<std::int64_t> weekendActivePercent;  // 0…100
    std::vector<std::string> topClients;               // up to two, heaviest first

    std::optional<bool> isWeekendQuiet() const;

    // The portrait of the period the days span (a day without usage is present with no rows): the
    // median first hour of use on working days, the share of weekend days worked (carrying at least a
    // quarter of the median working day that saw use; any use where no working day saw any) and the
    // two tools with the most fuel. A day or hour counts as used by all its tokens, a tool by its fuel.
    // None without days, with a period whose ends are not day keys, or without any use at all.
    static std::optional<Logbook> summarize(const std::vector<DayDetail>& days,
                                            const std::vector<HourUsage>& hours, const Calendar& calendar);

    static Logbook fromJson(const Json& json, const JsonPath& path);
    bool operator==(const Logbook&) const = default;
};

void to_json(Json& json, const Logbook& logbook);

}  // namespace roam
