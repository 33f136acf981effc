/*
 * Boils a fetch's answer down to plain values and keeps no state between calls. A retry header is
 * tried as a number first and as an HTTP date second, and both paths are limited by the same
 * horizon. Rows of the usage tool pass through filters for tool, metric and name, and a row that
 * fails one is dropped without an error, so bad data from one tool does not hide the others.
 */
#include "RoamCore/Records/Quota/QuotaReadingConversions.hpp"

#include <algorithm>
#include <cmath>

#include "RoamCore/Records/Quota/QuotaTimeText.hpp"
#include "RoamCore/Support/DayKey.hpp"
#include "RoamCore/Support/Text.hpp"

namespace roam::QuotaRuntime {

namespace {

bool isRetryAfterName(std::string_view name) {
    return text::lowercased(name) == "retry-after";
}

QuotaWindowKind kindOfLabel(std::string_view label) {
    const std::string lower = text::lowercased(label);
    if (lower == "session")
        return QuotaWindowKind::session;
    if (lower == "weekly")
        return QuotaWindowKind::weekly;
    if (lower == "daily")
        return QuotaWindowKind::daily;
    if (lower == "monthly")
        return QuotaWindowKind::monthly;
    // An unknown label still yields a window, so a tool with its own period names is not lost.
    return QuotaWindowKind::other;
}

std::optional<Instant> resetTime(const std::optional<std::string>& text, const Calendar& calendar) {
    if (!text)
        return std::nullopt;
    if (auto date = QuotaTimeText::parseInternetDateTime(*text, QuotaTimeText::FractionalSeconds::refused))
        return date;
    return DayKey::date(*text, calendar);
}

bool isProviderID(std::string_view id) {
    if (id.empty() || id.size() > maximumProviderIDLength)
        return false;
    // Upper-case letters fail here, so the caller must pass the name already lower-cased. Bytes of
    // non-ASCII characters fail too.
    return std::all_of(id.begin(), id.end(), [](char c) {
        return (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == ' ';
    });
}

}  // namespace

std::optional<Instant> retryAfter(const std::map<std::string, std::string>& headers, Instant now) {
    // The map is walked in key order, so if both "Retry-After" and "retry-after" are present, the
    // capitalised one wins.
    const auto entry = std::find_if(headers.begin(), headers.end(),
                                    [](const auto& header) { return isRetryAfterName(header.first); });
    if (entry == headers.end())
        return std::nullopt;
    // With "120" the answer is now plus 120 seconds. A refused number such as "-5" goes on to the
    // date reader, which refuses it for lack of a weekday.
    const std::string& value = entry->second;
    // -0 counts as zero; NaN never gets past the comparisons.
    if (const auto seconds = QuotaTimeText::parseSeconds(value);
        seconds && std::isfinite(*seconds) && *seconds >= 0 && *seconds <= distantFuture.since(now))
        return now.advanced(*seconds);
    // A date is held to the same horizon as a number of seconds: a wait that would end after the
    // distant future is no answer at all, in either form.
    if (const auto date = QuotaTimeText::parseHTTPDate(value)) {
        // A date already past gives now, so the result is never earlier than now.
        const Instant until = std::max(*date, now);
        if (!(distantFuture < until))
            return until;
    }
    return std::nullopt;
}

std::vector<QuotaReading> otherReadings(const std::vector<ProviderQuota>& rows, Instant at,
                                        const Calendar& calendar) {
    std::vector<QuotaReading> readings;
    for (const auto& row : rows) {
        const std::string id = text::lowercased(row.provider);
        // Compared after lower-casing, so "Codex" is left out as well.
        if (id == "codex" || id == "claude")
            continue;
        std::vector<QuotaWindow> windows;
        for (const auto& metric : row.metrics) {
            // The negated form also skips NaN, which fails both comparisons; 0 and 100 themselves
            // are kept.
            if (!(metric.remainingPercent >= 0 && metric.remainingPercent <= 100))
                continue;
            // A missing or unreadable reset time leaves that field empty but keeps the window.
            windows.push_back(QuotaWindow{kindOfLabel(metric.label), metric.remainingPercent,
                                          resetTime(metric.resetsAt, calendar)});
        }
        if (windows.empty() || !isProviderID(id))
            continue;
        readings.push_back(QuotaReading{id, std::move(windows), at});
    }
    return readings;
}

std::vector<QuotaReading> otherReadings(const std::vector<ProviderQuota>& rows, Instant at) {
    return otherReadings(rows, at, Calendar::current());
}

}  // namespace roam::QuotaRuntime
