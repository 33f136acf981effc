#pragma once

// The options of "--measure-dashboard": the scratch data folder from TALLY_ROAM_DATA_DIR and, with
// "--synthetic-days N", how many days of synthetic usage replace the usage tool's reports. Also the
// one report line the mode prints per scenario.
//
//     if (auto options = DashboardMeasurementOptions::parse(arguments, getenv("TALLY_ROAM_DATA_DIR"))) …

#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "RoamCore/Records/Dashboard/DashboardMeasurementCounters.hpp"
#include "TallyRoam/Services/Dashboard/DashboardSyntheticData.hpp"

namespace roam::app {

struct DashboardMeasurementOptions {
    std::filesystem::path directory;
    std::optional<std::int64_t> syntheticDays = {};

    // None when the mode is not asked for; throws DashboardMeasurementError for unusable options.
    static std::optional<DashboardMeasurementOptions> parse(std::span<const std::string> arguments,
                                                            const std::optional<std::string>& dataDirectory);

    bool operator==(const DashboardMeasurementOptions&) const = default;
};

// "MEASURE name count=… avg_ms=… max_ms=… total_ms=…" and the extra text, numbers with three decimals
// and a point whatever the locale.
std::string dashboardMeasurementLine(std::string_view name,
                                     const DashboardMeasurementCounters::Sample& sample,
                                     std::string_view extra = {});

}  // namespace roam::app
