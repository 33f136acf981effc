#pragma once

// How often the operations that decide the dashboard's speed ran and how long they took, collected only
// when the process was started with "--measure-dashboard". Switched off, a report costs one test of a
// flag: no clock read, no lock, no allocation.
//
//     const auto began = DashboardMeasurementCounters::start();
//     …the timed work…
//     DashboardMeasurementCounters::record(DashboardMeasurementCounters::Event::usageDashboardInit, began);

#include <array>
#include <cstdint>
#include <map>
#include <mutex>
#include <optional>
#include <span>
#include <string>

#include "RoamCore/Support/Json.hpp"

namespace roam::DashboardMeasurementCounters {

enum class Event { usageDashboardInit, dashboardContent, body, l10n, dateFormatter };

constexpr auto enumTexts(Event) {
    return enumTextTable<Event>("Event", {{Event::usageDashboardInit, "UsageDashboard.init"},
                                          {Event::dashboardContent, "DashboardTab.content"},
                                          {Event::body, "dashboard.body"},
                                          {Event::l10n, "L10n.callAsFunction"},
                                          {Event::dateFormatter, "DateFormatter.init"}});
}

inline constexpr std::array<Event, 5> allEvents{Event::usageDashboardInit, Event::dashboardContent,
                                                Event::body, Event::l10n, Event::dateFormatter};

// The running figures of one event.
struct Sample {
    std::int64_t count = 0;
    double totalMilliseconds = 0;
    double maxMilliseconds = 0;

    // 0 before the first report.
    double averageMilliseconds() const;
    void add(double milliseconds);

    bool operator==(const Sample&) const = default;
};

// The samples of every event under one lock, so that any thread may report.
class LockedSamples {
  public:
    void add(Event event, double milliseconds);
    std::map<Event, Sample> snapshot() const;
    void reset();

  private:
    mutable std::mutex lock_;
    std::map<Event, Sample> values_;  // an event never reported has no entry
};

// Whether the arguments hold "--measure-dashboard" as a whole argument.
bool isMeasuring(std::span<const std::string> arguments);

// Decided once, from the process's own arguments, and never changed afterwards.
bool enabled();

// Monotonic nanoseconds that stand still while the machine sleeps.
std::uint64_t uptimeNanoseconds();

// Where timed work begins: the uptime when enabled, else nothing.
std::optional<std::uint64_t> start();
// One report of the event, timed from `since` (untimed reports pass nothing); nothing when disabled.
void record(Event event, std::optional<std::uint64_t> since);
// A copy of every sample, taken under the lock.
std::map<Event, Sample> snapshot();
void reset();

}  // namespace roam::DashboardMeasurementCounters
