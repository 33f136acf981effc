#pragma once

// Deterministic usage for timing the dashboard: `count` days back from today, nine rows a day (three
// tools of three models each) whose sizes cycle every 17 days, and hourly readings for the 30 most
// recent days. Equal arguments give equal data, so runs on different days and machines compare.
//
//     const DashboardSyntheticData data = DashboardSyntheticData::make(3650, now, Calendar::current());

#include <cstdint>
#include <stdexcept>
#include <vector>

#include "RoamCore/Records/Dashboard/HourUsage.hpp"
#include "RoamCore/Records/Usage/UsageRecords.hpp"
#include "RoamCore/Support/Calendar.hpp"
#include "RoamCore/Support/Instant.hpp"

namespace roam::app {

// A problem with the measurement's arguments or its synthetic data, or nothing to measure; the message
// is what the user reads, without a prefix.
class DashboardMeasurementError : public std::runtime_error {
  public:
    enum class Kind { invalidArguments, unavailable };
    DashboardMeasurementError(Kind kind, const std::string& message)
        : std::runtime_error(message), kind_(kind) {}
    Kind kind() const { return kind_; }

  private:
    Kind kind_;
};

struct DashboardSyntheticData {
    std::vector<DayDetail> days = {};   // oldest first
    std::vector<HourUsage> hours = {};  // oldest day first, each day's hours from 23 down to 0

    static DashboardSyntheticData make(std::int64_t count, Instant now, const Calendar& calendar);
};

}  // namespace roam::app
