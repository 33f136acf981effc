#pragma once

// What the run loop and the dashboard keep about the usage they read: the last scan and its outcome,
// whether the pet moves, today's totals, and the dashboard's reads with their times. The model holds
// one and changes it through `AppModel::updateScanBook`.
//
// Views follow the `WatchedScan` part alone: a change there emits `AppModel::scanBookChanged`. The rest
// is the readers' own notes, written on every scan and every dashboard read; no view wakes for them.
//
//     model.updateScanBook([&](ScanBook& book) { book.lastScan = now; });
//     if (model.scanBook().usageFailed) showRetry();

#include <exception>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "RoamCore/Records/Dashboard/HourUsage.hpp"
#include "RoamCore/Records/Usage/UsageRecords.hpp"
#include "RoamCore/Support/Instant.hpp"

namespace roam::app {

// Which usage read holds the usage tool.
enum class ScanOwner { journey, dashboard };

// The part of the scan's bookkeeping that views follow.
struct WatchedScan {
    std::optional<Instant> lastScan;
    bool usageFailed = false;
    bool isMoving = false;
    std::optional<UsageTotals> todayTotals;
    bool operator==(const WatchedScan&) const = default;
};

struct ScanBook : WatchedScan {
    std::map<std::string, double> history;  // tokens per day key
    std::optional<std::vector<DayDetail>> dashboardDays;
    std::exception_ptr dashboardError;
    std::optional<Instant> dashboardInputUpdatedAt;
    bool hasStarted = false;
    std::optional<ScanOwner> scanOwner;
    bool journeyScanPending = false;
    bool dashboardRefreshing = false;
    bool dashboardRefreshPending = false;
    std::optional<Instant> lastMovement;
    std::optional<std::string> historyDate;
    std::optional<Instant> dashboardLoadedAt;
    std::optional<Instant> todayHoursLoadedAt;
    std::optional<Instant> monthHoursLoadedAt;
    std::map<std::string, Instant> monthDaysReadAt;
    std::vector<HourUsage> monthHours;
    std::vector<HourUsage> todayHours;
    bool operator==(const ScanBook&) const = default;
};

}  // namespace roam::app
