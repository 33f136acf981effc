#pragma once

// The part of a scan that runs on a worker thread: the usage tool's reports, then the journey's day step
// and the letters over copies of the journey and the pet's record. Its input owns everything it reads, so
// the main thread may change the model meanwhile; the result is applied there only if the model still
// holds the journey the work started from.

#include <cstdint>
#include <exception>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "RoamCore/Aggregates/Care/CareState.hpp"
#include "RoamCore/Aggregates/Journey/JourneyState.hpp"
#include "RoamCore/Content/Catalog/CityCatalog.hpp"
#include "RoamCore/Engines/Journey/DayStep.hpp"
#include "RoamCore/Records/Dashboard/HourUsage.hpp"
#include "RoamCore/Records/Journey/DeliveryTime.hpp"
#include "RoamCore/Records/Journey/JourneyRecords.hpp"
#include "RoamCore/Records/Usage/UsageRecords.hpp"
#include "RoamCore/Support/Calendar.hpp"
#include "RoamCore/Support/Instant.hpp"
#include "TallyRoam/Scanning/UsageSource.hpp"

namespace roam::app {

// The two usage reports, called on a worker thread; each throws when the tool gave no report.
struct UsageReaders {
    // The usage tool's own reports, run as a child process with these options.
    static UsageReaders tool(const UsageReadOptions& options);

    std::function<UsageSource::DailyReport(const std::optional<std::string>& since, const std::string& until)>
        daily;
    std::function<std::vector<HourUsage>(const std::string& since, const std::string& until)> hours;
};

// What one day step is given: the usage read and what the model held when the scan began.
struct DayStepInput {
    JourneyState state;
    std::optional<CareState> care;
    CityCatalog catalog;
    Calendar calendar;
    Instant now;
    std::vector<DayUsage> usage;  // the daily report, in the order read
    JourneyEngine::HourlyUsage hourly;
    DeliveryTime deliveryTime;
    bool sponsorContentEnabled = false;
    bool weeklyMail = true;
    bool backfill = true;  // fill missing token totals of earlier days from the usage
    bool letters = true;   // run the letters after the day step
    // A clock far ahead of the open day is caught up this many days per step, so that one step stays
    // short; later steps do the rest.
    std::int64_t catchUpDays = 31;
};

struct DayStepResult {
    JourneyState state;
    std::optional<CareState> care;
    std::vector<OutboundObservation> outbound;
    // The day the step ran to lies before today: more days wait for the next step.
    bool behind = false;
    // The step threw; the state is the one it was given, backfilled.
    std::exception_ptr error;
    // Whether `state` differs from the journey the step was given, where the caller compared them.
    std::optional<bool> stateChanged;
};

namespace ScanWork {

// Backfills the journey's token totals from the usage, runs the day step up to `now` (or, when the
// open day lies more than `catchUpDays` before it, up to the end of the day that many days after the
// open day), then the letters.
DayStepResult step(DayStepInput input);

// The letters after a day step: the daily mail, the journey's bookkeeping and, when asked, the weekly
// letters. Without the pet's record there is no mail.
void processLetters(JourneyState& state, std::optional<CareState>& care, const DayStepInput& input, Instant at);

struct ReadResult {
    std::vector<DayDetail> days;
    JourneyEngine::HourlyUsage hourly;
    std::exception_ptr error;  // the daily report failed; nothing else is set then
};

// The daily report from `since` through `today`, then the hourly report of every day the journey needs
// one for (a failed hourly read leaves that day out).
ReadResult read(const UsageReaders& readers, const std::optional<std::string>& since, const std::string& today,
                const JourneyState& state, Instant now, const Calendar& calendar);

}  // namespace ScanWork

}  // namespace roam::app
