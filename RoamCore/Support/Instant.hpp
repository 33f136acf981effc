#pragma once

#include <compare>

namespace roam {

// A moment in time: seconds since 2001-01-01 00:00:00 UTC, the epoch the save files use.
struct Instant {
    double seconds = 0;

    // Seconds between the Unix epoch and 2001-01-01 00:00:00 UTC.
    static constexpr double unixOffset = 978307200.0;

    static Instant fromUnix(double unixSeconds) { return Instant{unixSeconds - unixOffset}; }
    double unix() const { return seconds + unixOffset; }
    static Instant now();

    Instant advanced(double by) const { return Instant{seconds + by}; }
    double since(Instant other) const { return seconds - other.seconds; }

    auto operator<=>(const Instant&) const = default;
};

}  // namespace roam
