#include "RoamCore/Records/Dashboard/DashboardMeasurementCounters.hpp"

#include <algorithm>
#include <chrono>
#include <string_view>
#include <vector>

#include "RoamCore/Support/FileRead.hpp"

namespace roam::DashboardMeasurementCounters {

namespace {

constexpr std::string_view measureArgument = "--measure-dashboard";
// Larger than any argument list the kernel passes a program.
constexpr std::size_t argumentsByteCap = 8 * 1024 * 1024;

// The process's own arguments as the kernel keeps them: NUL-terminated texts one after another.
std::vector<std::string> processArguments() {
    std::vector<std::string> arguments;
    std::string bytes;
    try {
        bytes = readRegularFile("/proc/self/cmdline", argumentsByteCap, "process arguments");
    } catch (const std::exception&) {
        return arguments;  // unreadable: not measuring
    }
    std::size_t at = 0;
    while (at < bytes.size()) {
        const std::size_t stop = std::min(bytes.find('\0', at), bytes.size());
        arguments.emplace_back(bytes, at, stop - at);
        at = stop + 1;
    }
    return arguments;
}

LockedSamples& samples() {
    static LockedSamples shared;
    return shared;
}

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
    values_[event].add(milliseconds);
}

std::map<Event, Sample> LockedSamples::snapshot() const {
    const std::lock_guard guard(lock_);
    return values_;
}

void LockedSamples::reset() {
    const std::lock_guard guard(lock_);
    values_.clear();
}

bool isMeasuring(std::span<const std::string> arguments) {
    return std::find(arguments.begin(), arguments.end(), measureArgument) != arguments.end();
}

bool enabled() {
    static const bool decided = isMeasuring(processArguments());
    return decided;
}

std::uint64_t uptimeNanoseconds() {
    // CLOCK_MONOTONIC: it does not count the time the machine spends asleep.
    const auto now = std::chrono::steady_clock::now().time_since_epoch();
    return static_cast<std::uint64_t>(std::chrono::duration_cast<std::chrono::nanoseconds>(now).count());
}

std::optional<std::uint64_t> start() {
    if (!enabled()) {
        return std::nullopt;
    }
    return uptimeNanoseconds();
}

void record(Event event, std::optional<std::uint64_t> since) {
    if (!enabled()) {
        return;
    }
    const double milliseconds = since ? static_cast<double>(uptimeNanoseconds() - *since) / 1'000'000.0 : 0.0;
    samples().add(event, milliseconds);
}

std::map<Event, Sample> snapshot() {
    return samples().snapshot();
}

void reset() {
    samples().reset();
}

}  // namespace roam::DashboardMeasurementCounters
