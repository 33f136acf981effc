/*
 * Times dashboard work and sums it up per event. A caller takes a starting time from start() and
 * hands it back to record(), which turns the difference into milliseconds and adds it to that
 * event's sample. The enabled flag is tested before the clock or the lock is touched, while the
 * samples themselves are read and changed only under the lock.
 */
#include "RoamCore/Records/Dashboard/DashboardMeasurementCounters.hpp"

#include <algorithm>
#include <chrono>
#include <string_view>

namespace roam {

namespace {

using Event = DashboardMeasurementCounters::Event;
using Sample = DashboardMeasurementCounters::Sample;
using LockedSamples = DashboardMeasurementCounters::LockedSamples;

constexpr std::string_view measureArgument = "--measure-dashboard";

}  // namespace

double Sample::averageMilliseconds() const {
    return count == 0 ? 0 : totalMilliseconds / static_cast<double>(count);
}

void Sample::add(double milliseconds) {
    ++count;
    totalMilliseconds += milliseconds;
    if (milliseconds >= maxMilliseconds) {
        maxMilliseconds = milliseconds;
    }
}

void LockedSamples::add(Event event, double milliseconds) {
    const std::lock_guard guard(lock_);
    // The first report of an event creates its zeroed sample here.
    values_[event].add(milliseconds);
}

std::map<Event, Sample> LockedSamples::snapshot() const {
    const std::lock_guard guard(lock_);
    // The copy is made before the guard lets go, so it never mixes in a half-added report.
    return values_;
}

void LockedSamples::reset() {
    const std::lock_guard guard(lock_);
    values_.clear();
}

bool DashboardMeasurementCounters::isMeasuring(std::span<const std::string> arguments) {
    // Compares whole arguments, so "--measure-dashboard=1" does not switch measuring on.
    return std::find(arguments.begin(), arguments.end(), measureArgument) != arguments.end();
}

std::uint64_t DashboardMeasurementCounters::uptimeNanoseconds() {
    // CLOCK_MONOTONIC: it does not count the time the machine spends asleep.
    const auto now = std::chrono::steady_clock::now().time_since_epoch();
    return static_cast<std::uint64_t>(std::chrono::duration_cast<std::chrono::nanoseconds>(now).count());
}

std::optional<std::uint64_t> DashboardMeasurementCounters::start() const {
    if (!enabled_) {
        return std::nullopt;
    }
    return uptimeNanoseconds();
}

void DashboardMeasurementCounters::record(Event event, std::optional<std::uint64_t> since) {
    if (!enabled_) {
        return;
    }
    // From 1,000,000 to 3,500,000 nanoseconds is 2.5 ms. An untimed report still raises the count
    // with 0 ms, so one report of 4 ms and one untimed average 2 ms.
    const double milliseconds = since ? static_cast<double>(uptimeNanoseconds() - *since) / 1'000'000.0 : 0.0;
    samples_.add(event, milliseconds);
}

std::map<Event, Sample> DashboardMeasurementCounters::snapshot() const {
    return samples_.snapshot();
}

void DashboardMeasurementCounters::reset() {
    samples_.reset();
}

}  // namespace roam
