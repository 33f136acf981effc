#pragma once

// The made-up values the settings and data pages are shown with in snapshot mode: eight weeks of
// on-device metrics and the plan quotas of three linked sources. Every time in them is counted from the
// `now` given, so the same clock gives the same pictures.
//
//     const LocalMetricsExample sample = Snapshots::localMetricsExamples(model.now(), Calendar::current());
//     LocalMetrics::summarize(sample.days, sample.hatchedAt, model.now(), Calendar::current());

#include <string>

#include "RoamCore/Records/Memory/LocalMetrics.hpp"
#include "RoamCore/Support/Calendar.hpp"
#include "RoamCore/Support/Instant.hpp"
#include "TallyRoam/Services/Quota/QuotaRuntime.hpp"

namespace roam::app::Snapshots {

struct LocalMetricsExample {
    static constexpr int dayCount = 56;
    LocalMetrics::DayTable days;  // the 56 days ending today
    std::string hatchedAt;        // the oldest of them
};

// Day i (0 is today) is opened unless i is a multiple of 5; the fuel of the last fifteen days is lower
// than before, so the comparisons have something to say.
LocalMetricsExample localMetricsExamples(Instant now, const Calendar& calendar);

// Codex read just now, Claude an hour stale after a network failure, the other tools' credential refused.
QuotaAccounts quotaExamples(Instant now);

}  // namespace roam::app::Snapshots
