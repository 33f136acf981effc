#pragma once

// The time texts that quota answers carry: internet date-times in reset times, HTTP dates in
// Retry-After. Each reader takes the whole text or nothing.

#include <optional>
#include <string_view>

#include "RoamCore/Support/Instant.hpp"

namespace roam::QuotaTimeText {

enum class FractionalSeconds {
    refused,   // "2025-04-20T08:30:00Z"
    required,  // "2025-04-20T08:30:00.250Z": one or more digits after the point
};

// An internet date-time: "yyyy-MM-ddTHH:mm:ss", the fraction as asked, then "Z" or a numeric offset
// with a colon ("+02:00"). Absent for anything else, an impossible day or time included.
std::optional<Instant> parseInternetDateTime(std::string_view text, FractionalSeconds fraction);

// Either form of parseInternetDateTime.
std::optional<Instant> parseInternetDateTimeAnyFraction(std::string_view text);

// A number of seconds as the C library reads one: an optional sign, then a plain decimal with an
// optional fraction and exponent. No white space on either side; "inf" and "nan" are not numbers.
std::optional<double> parseSeconds(std::string_view text);

// An HTTP date as servers write it, "Wed, 21 Oct 2026 07:28:00 GMT" (English names in any letter
// case, the day with one or two digits). The zone is "GMT", "UTC" or "UT", or any zone that names one
// offset: "+0800", "GMT+08:00", "PST" and the other fixed North American zones; the moment is then
// the wall time less that offset. The weekday must be a weekday's name but is not checked against the
// date: the date fields decide.
std::optional<Instant> parseHTTPDate(std::string_view text);

}  // namespace roam::QuotaTimeText
