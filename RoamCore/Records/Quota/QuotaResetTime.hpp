#pragma once

#include "RoamCore/Support/Instant.hpp"
#include "RoamCore/Support/Json.hpp"

namespace roam {

// When a provider's window resets, read from any of the forms the providers send: a number of Unix
// seconds or milliseconds, the same number as text, or an internet date-time with or without
// fractional seconds.
struct QuotaResetTime {
    Instant date;

    // Numbers above this are milliseconds: 2e10 seconds is the year 2603, 2e10 milliseconds 1970.
    static constexpr double millisecondsAbove = 2e10;

    // A number (finite) or a text in one of the forms above; anything else raises DecodingError,
    // which the providers report as an invalid answer.
    static QuotaResetTime fromJson(const Json& json, const JsonPath& path);

    bool operator==(const QuotaResetTime&) const = default;
};

}  // namespace roam
