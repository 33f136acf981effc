/*
 * Checks the dashboard counters from the inside out: Sample adds up reports, LockedSamples keeps a
 * Sample per event for several threads, and DashboardMeasurementCounters adds a clock and an
 * on/off switch. A timed measurement passes the value from start() on to record(); without that
 * value, record() counts the event but adds no time. An event shows up in a snapshot only after it
 * has been recorded.
 */
#include "RoamCore/Records/Dashboard/DashboardMeasurementCounters.hpp"

#include <gtest/gtest.h>

#include <map>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace roam {
namespace {

using Event = DashboardMeasurementCounters::Event;
using Sample = DashboardMeasurementCounters::Sample;
using LockedSamples = DashboardMeasurementCounters::LockedSamples;

TEST(DashboardMeasurementCounters, SamplesAddUp) {
    Sample sample;
    // With no reports the average is 0, not the result of a division by zero.
    EXPECT_EQ(sample.averageMilliseconds(), 0);
    sample.add(2);
    sample.add(5);
    // The fields are count, total and longest time: 2 + 5 = 7 with a maximum of 5, and 7 / 2 gives
    // the average of 3.5.
    EXPECT_EQ(sample, (Sample{2, 7, 5}));
    EXPECT_EQ(sample.averageMilliseconds(), 3.5);
    // An untimed report counts and changes no time.
    sample.add(0);
    EXPECT_EQ(sample, (Sample{3, 7, 5}));
}

TEST(DashboardMeasurementCounters, LockedSamplesTakeReportsFromAnyThread) {
    LockedSamples samples;
    std::vector<std::thread> threads;
    // Four threads with 1000 reports each must give exactly 4000; an update lost between threads
    // would lower the count or the total.
    for (int t = 0; t < 4; ++t) {
        threads.emplace_back([&samples] {
            for (int i = 0; i < 1000; ++i) {
                samples.add(Event::body, 1);
            }
        });
    }
    for (std::thread& thread : threads) {
        thread.join();
    }
    samples.add(Event::l10n, 0.5);
    const std::map<Event, Sample> values = samples.snapshot();
    EXPECT_EQ(values.at(Event::body), (Sample{4000, 4000, 1}));
    EXPECT_FALSE(values.contains(Event::dateFormatter));
    samples.reset();
    EXPECT_TRUE(samples.snapshot().empty());
    // A count of 1 and not 2 shows that the report made before the reset is gone.
    samples.add(Event::l10n, 2);
    EXPECT_EQ(samples.snapshot().at(Event::l10n).count, 1);
}

TEST(DashboardMeasurementCounters, OnlyTheWholeArgumentSwitchesThemOn) {
    const std::vector<std::string> on{"tallyroam", "--measure-dashboard", "--synthetic-days", "30"};
    // Both this and the joined form begin with the switch, so a prefix comparison would wrongly
    // accept them.
    const std::vector<std::string> longer{"tallyroam", "--measure-dashboards"};
    const std::vector<std::string> joined{"tallyroam", "--measure-dashboard=1"};
    EXPECT_TRUE(DashboardMeasurementCounters::isMeasuring(on));
    EXPECT_FALSE(DashboardMeasurementCounters::isMeasuring(longer));
    EXPECT_FALSE(DashboardMeasurementCounters::isMeasuring(joined));
    EXPECT_FALSE(DashboardMeasurementCounters::isMeasuring({}));
}

TEST(DashboardMeasurementCounters, SwitchedOffTheyRecordNothing) {
    DashboardMeasurementCounters counters(false);
    EXPECT_EQ(counters.start(), std::nullopt);
    // Passes a real start time, so that the switch itself, and not a missing time, must keep the
    // event out.
    counters.record(Event::usageDashboardInit, DashboardMeasurementCounters::uptimeNanoseconds());
    counters.record(Event::body, std::nullopt);
    EXPECT_TRUE(counters.snapshot().empty());
}

TEST(DashboardMeasurementCounters, SwitchedOnTheyTimeAndCount) {
    DashboardMeasurementCounters counters(true);
    const std::optional<std::uint64_t> began = counters.start();
    ASSERT_TRUE(began);
    counters.record(Event::usageDashboardInit, began);
    counters.record(Event::body, std::nullopt);
    counters.record(Event::body, std::nullopt);
    std::map<Event, Sample> values = counters.snapshot();
    EXPECT_EQ(values.at(Event::usageDashboardInit).count, 1);
    // Zero is allowed because the two clock readings can be equal.
    EXPECT_GE(values.at(Event::usageDashboardInit).totalMilliseconds, 0);
    // Two reports without a start time count twice and leave total and maximum at 0.
    EXPECT_EQ(values.at(Event::body), (Sample{2, 0, 0}));
    counters.reset();
    EXPECT_TRUE(counters.snapshot().empty());
    counters.record(Event::body, std::nullopt);
    EXPECT_EQ(counters.snapshot().at(Event::body).count, 1);
}

TEST(DashboardMeasurementCounters, EventNames) {
    // Collected in the order of allEvents, so the check below fixes both the order and the
    // spelling.
    std::vector<std::string_view> names;
    for (Event event : DashboardMeasurementCounters::allEvents) {
        names.push_back(enumText(event));
    }
    EXPECT_EQ(names,
              (std::vector<std::string_view>{"UsageDashboard.init", "DashboardTab.content", "dashboard.body",
                                             "L10n.callAsFunction", "DateFormatter.init"}));
}

}  // namespace
}  // namespace roam
