#pragma once

// A year (or any run of days) of synthetic coding-assistant usage fed through the journey's day step
// the way the application does: several scans a day with today's usage so far, the last days'
// complete usage and their hourly entries, the main window opened on some days. Everything is drawn
// from one seed, so a run is repeatable byte for byte. After every day the caller's hook may look at
// (or save and re-read) the journey.

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "RoamCore/Aggregates/Journey/JourneyState.hpp"
#include "RoamCore/Content/Catalog/CityCatalog.hpp"
#include "RoamCore/Engines/Journey/DayStep.hpp"
#include "RoamCore/Records/Dashboard/HourUsage.hpp"
#include "RoamCore/Records/Usage/UsageRecords.hpp"
#include "RoamCore/Support/Calendar.hpp"

namespace roam::fixtures {

struct SimulationOptions {
    std::uint32_t seed = 20250101;
    std::string startCityId = "shanghai";
    std::string startDate = "2025-01-01";
    int days = 365;
    std::string timeZone = "Asia/Shanghai";
    double usageScale = 1.0;  // every hour's tokens times this: a lighter or heavier user than the default
};

// One synthetic day: the usage of each hour by tool, and when the application looked.
struct SyntheticDay {
    enum class Kind { idle, light, heavy, lateNight };

    std::string date;
    Kind kind = Kind::idle;
    std::map<int, std::map<std::string, UsageTotals>> hours;  // hour → tool → tokens
    std::vector<int> scanHours;                               // hours of the day at which a scan runs
    bool opensMainWindow = false;

    // The usage of the hours before `hour` (all of them for 24), as the day step takes it.
    DayUsage usageBefore(int hour) const;
    DayUsage usage() const { return usageBefore(24); }
    std::vector<HourUsage> hourly() const;
};

// Draws the days of a run from its seed: mostly working days, some heavy, some idle stretches,
// some late nights, five tools in varying mixes.
std::vector<SyntheticDay> makeSyntheticDays(const SimulationOptions& options, const Calendar& calendar);

class JourneySimulation {
  public:
    // May replace the journey (say, with one saved and read back); the run goes on from it.
    using DayHook = std::function<void(JourneySimulation&, const std::string& day)>;

    JourneySimulation(const CityCatalog& catalog, SimulationOptions options);

    // Runs every day; `afterDay` is called once a day's last scan is done, with that day's key.
    // `afterSync` sees the journey before and after each scan.
    void run(const DayHook& afterDay = {},
             const std::function<void(const JourneyState& before, const JourneyState& after, Instant now)>&
                 afterSync = {});

    // One scan of day `index` (its position in `days()`) on any journey, with `today` as the usage so
    // far at `now` and the days before as `run` hands them over; `run` calls it for every scan.
    void sync(JourneyState& journey, const DayUsage& today, Instant now, std::size_t index,
              const JourneyEngine::OutboundObserver& onOutbound = {}) const;

    const JourneyState& journey() const { return journey_; }
    JourneyState& journey() { return journey_; }
    const std::vector<OutboundObservation>& observations() const { return observations_; }
    const std::vector<SyntheticDay>& days() const { return days_; }
    const Calendar& calendar() const { return calendar_; }
    std::int64_t syncCount() const { return syncCount_; }
    // The time the run's scans took in the day step, the callers' hooks left out.
    double syncSeconds() const { return syncSeconds_; }

  private:
    const CityCatalog& catalog_;
    SimulationOptions options_;
    Calendar calendar_;
    std::vector<SyntheticDay> days_;
    JourneyState journey_;
    std::vector<OutboundObservation> observations_;
    std::int64_t syncCount_ = 0;
    double syncSeconds_ = 0;
};

// Everything that must hold after a scan, given the journey before it; one line per broken rule.
std::vector<std::string> journeyInvariantViolations(const JourneyState& before, const JourneyState& after,
                                                    Instant now, const std::string& today);

}  // namespace roam::fixtures
