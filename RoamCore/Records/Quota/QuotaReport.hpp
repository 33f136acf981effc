#pragma once

// The usage tool's quota report ("usage --json"): a JSON array of rows, one per other coding tool,
// and the coarse description of a reset time that the quota tab shows for each window.

#include <cstddef>
#include <cstdint>
#include <iosfwd>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

#include "RoamCore/Records/Quota/ProviderQuota.hpp"
#include "RoamCore/Support/Calendar.hpp"
#include "RoamCore/Support/Instant.hpp"

namespace roam::QuotaReport {

// Larger reports are refused unread; a report of every known tool is a few kilobytes.
inline constexpr std::size_t maximumBytes = 4 << 20;

// One row per array element, in order, keys matched exactly as written. A row needs "provider" (a
// text); "plan", "metrics" and "reset_credits" may be missing or null. A metric needs "label" and
// "remaining_percent"; "remaining_label" and "resets_at" may be missing or null. Anything else (not
// an array, a missing key, a wrong type in any row) raises DecodingError and yields no row at all;
// so does a report above maximumBytes.
std::vector<ProviderQuota> parse(std::string_view bytes);

// When a window resets, in words that do not depend on the language.
struct ResetDescription {
    struct Minutes {
        std::int64_t minutes = 0;  // 1…59
        bool operator==(const Minutes&) const = default;
    };
    struct Hours {
        std::int64_t hours = 0;  // 1…23
        bool operator==(const Hours&) const = default;
    };
    struct DaysHours {
        std::int64_t days = 0;   // ≥ 1
        std::int64_t hours = 0;  // 0…23, leftover minutes dropped
        bool operator==(const DaysHours&) const = default;
    };
    // A bare day ("2025-04-20"), the text unchanged.
    struct Date {
        std::string text;
        bool operator==(const Date&) const = default;
    };
    // Neither a date-time nor a day, the text unchanged.
    struct Raw {
        std::string text;
        bool operator==(const Raw&) const = default;
    };
    // Less than a minute ahead, or past.
    struct Soon {
        bool operator==(const Soon&) const = default;
    };

    std::variant<Minutes, Hours, DaysHours, Date, Raw, Soon> value = Soon{};

    static ResetDescription minutes(std::int64_t m) { return {Minutes{m}}; }
    static ResetDescription hours(std::int64_t h) { return {Hours{h}}; }
    static ResetDescription daysHours(std::int64_t d, std::int64_t h) { return {DaysHours{d, h}}; }
    static ResetDescription date(std::string text) { return {Date{std::move(text)}}; }
    static ResetDescription raw(std::string text) { return {Raw{std::move(text)}}; }
    static ResetDescription soon() { return {Soon{}}; }

    template <class Case>
    const Case* get() const {
        return std::get_if<Case>(&value);
    }

    bool operator==(const ResetDescription&) const = default;
};

// "minutes(5)", "daysHours(2, 1)", "date(2025-04-20)", "soon" …
std::ostream& operator<<(std::ostream& out, const ResetDescription& description);

// An internet date-time (with or without fractional seconds) becomes minutes, hours or days and
// hours from `now`, counted in whole minutes toward zero; a bare day of the calendar becomes date;
// any other text raw. Never fails.
ResetDescription resetDescription(std::string_view text, Instant now, const Calendar& calendar);

}  // namespace roam::QuotaReport
