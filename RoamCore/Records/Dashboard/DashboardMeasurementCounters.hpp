#pragma once

// How often the operations that decide the dashboard's speed ran and how long they took. Whoever
// measures owns the counters and switches them on or off when it makes them (the application from its
// "--measure-dashboard" argument); the core only reports into counters it is handed. Switched off, a
// report costs one test of a flag: no clock read, no lock, no allocation.
//
//     DashboardMeasurementCounters counters(DashboardMeasurementCounters::isMeasuring(arguments));
//     const auto began = counters.start();
//     …the timed work…
//     counters.record(DashboardMeasurementCounters::Event::usageDashboardInit, began);

#include <array>
#include <cstdint>
#include <map>
#include <mutex>
#include <optional>
#include <span>
#include <string>

#include "RoamCore/Support/Json.hpp"

namespace roam {

class DashboardMeasurementCounters {
  public:
    enum class Event { usageDashboardInit, dashboardContent, body, l10n, dateFormatter };

    static constexpr std::array<Event, 5> allEvents{Event::usageDashboardInit, Event::dashboardContent,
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
    static bool isMeasuring(std::span<const std::string> arguments);
    // Monotonic nanoseconds that stand still while the machine sleeps.
    static std::uint64_t uptimeNanoseconds();

    // The switch is fixed for the counters' lifetime, so reporters never see it change mid-measurement.
    explicit DashboardMeasurementCounters(bool enabled) : enabled_(enabled) {}

    bool enabled() const { return enabled_; }
    // Where timed work begins: the uptime when enabled, else nothing.
    std::optional<std::uint64_t> start() const;
    // One report of the event, timed from `since` (untimed reports pass nothing); nothing when disabled.
    void record(Event event, std::optional<std::uint64_t> since);
    // A copy of every sample, taken under the lock.
    std::map<Event, Sample> snapshot() const;
    void reset();

  private:
    bool enabled_;
    LockedSamples samples_;
};

constexpr auto enumTexts(DashboardMeasurementCounters::Event) {
    using Event = DashboardMeasurementCounters::Event;
    return enumTextTable<Event>("Event", {{Event::usageDashboardInit, "UsageDashboard.init"},
                                          {Event::dashboardContent, "DashboardTab.content"},
                                          {Event::body, "dashboard.body"},
                                          {Event::l10n, "L10n.callAsFunction"},
                                          {Event::dateFormatter, "DateFormatter.init"}});
}

}  // namespace roam
