#pragma once

#include <cstdint>
#include <map>
#include <optional>

namespace roam {

// The rates the settings' local metrics panel shows; every rate is a share from 0 to 1, absent
// where its divisor would be zero. No JSON form: it is computed from the day records each time.
struct LocalMetricsSummary {
    // The openings of the main window in the week around a day number after hatching.
    struct OpenWeek {
        std::int64_t openDays = 0;
        bool isComplete = false;

        bool operator==(const OpenWeek&) const = default;
    };

    // Mean daily fuel of the 14 days before today against the 14 days before those.
    struct FuelComparison {
        double recent = 0;
        double previous = 0;

        bool operator==(const FuelComparison&) const = default;
    };

    std::optional<double> weekdayOpenRate;
    std::optional<double> promptLetterRate;
    std::optional<double> responseRate;
    std::optional<OpenWeek> day21;
    std::optional<OpenWeek> day30;
    std::optional<OpenWeek> day45;
    std::optional<double> interactionDayRate;
    std::optional<double> roadStripRate;
    std::optional<std::int64_t> captures;
    std::optional<double> ritualMinutes;
    std::optional<FuelComparison> fuel;
    std::map<std::int64_t, std::int64_t> outboundTripsByUsefulDays;  // useful days → trips
    std::optional<double> longHaulOpenRate;
    std::optional<double> longHaulWeekRate;
    std::optional<double> driverReplyRate;

    bool operator==(const LocalMetricsSummary&) const = default;
};

}  // namespace roam
