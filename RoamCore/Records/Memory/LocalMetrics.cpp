/*
 * Condenses the stored daily records into one summary of rates, counts and averages. summarize
 * trims the records with retained, re-keys them by day ordinal so that days can be counted and
 * stepped through as integers, and hands that table to the helpers for hatch-based weeks and fuel.
 * A figure without enough data behind it stays absent instead of becoming zero. The table holds
 * pointers into the trimmed copy, so that copy must outlive it.
 */
#include "RoamCore/Records/Memory/LocalMetrics.hpp"

#include <set>

#include "RoamCore/Support/CheckedArithmetic.hpp"
#include "RoamCore/Support/DayKey.hpp"

namespace roam::LocalMetrics {

namespace {

constexpr double secondsPerDay = 86'400;
constexpr std::int64_t fuelWindow = 14;
constexpr std::int64_t week = 7;

using ByOrdinal = std::map<std::int64_t, const DailyMetrics*>;

// The caller must make sure that whole is not zero.
double share(std::int64_t part, std::int64_t whole) {
    return static_cast<double>(part) / static_cast<double>(whole);
}

// Integer division rounding towards minus infinity, for day differences that may be negative.
std::int64_t floorDiv(std::int64_t a, std::int64_t b) {
    // C++ division truncates towards zero, so -1 / 7 gives 0; the remainder and differing signs
    // then lower it to -1.
    const std::int64_t q = a / b;
    return (a % b != 0 && (a < 0) != (b < 0)) ? q - 1 : q;
}

// A day without a record counts as not opened, the same as a record without an opening instant.
bool opened(const ByOrdinal& table, std::int64_t day) {
    const auto found = table.find(day);
    return found != table.end() && found->second->firstMainWindowOpen.has_value();
}

std::optional<double> averageFuel(const ByOrdinal& table, std::int64_t end) {
    // Summed in floating point, day by day: a corrupt count cannot overflow the sum.
    double sum = 0;
    // Covers 14 days including end; a single day without a record or a fuel value makes the whole
    // average absent.
    for (std::int64_t day = end - fuelWindow + 1; day <= end; ++day) {
        const auto found = table.find(day);
        if (found == table.end() || !found->second->fuel)
            return std::nullopt;
        sum += static_cast<double>(*found->second->fuel);
    }
    return sum / static_cast<double>(fuelWindow);
}

// Counts the opened days in the hatch-based week that contains day n, where the hatch day is day
// 1. There is no result until day n is reached.
std::optional<LocalMetricsSummary::OpenWeek> openWeek(const ByOrdinal& table,
                                                      std::optional<std::int64_t> hatched, std::int64_t n,
                                                      std::int64_t today) {
    if (!hatched || today < *hatched + n - 1 || table.empty())
        return std::nullopt;
    // For n = 30, (29 / 7) * 7 = 28, so the week runs from hatched + 28 to hatched + 34 and day 30
    // is its second day.
    const std::int64_t start = *hatched + ((n - 1) / week) * week;
    const std::int64_t end = start + week - 1;
    // Days before the earliest record would read as unopened and understate the count, so such a
    // week gives no result.
    if (start < table.begin()->first)
        return std::nullopt;
    LocalMetricsSummary::OpenWeek result;
    for (std::int64_t day = start; day <= std::min(end, today); ++day)
        if (opened(table, day))
            ++result.openDays;
    result.isComplete = end <= today;
    return result;
}

std::optional<double> longHaulWeekRate(const ByOrdinal& table, std::optional<std::int64_t> hatched,
                                       std::int64_t today) {
    if (table.empty() || !hatched)
        return std::nullopt;
    std::set<std::int64_t> starts;
    // Maps each long-haul day to the start of its week counted from hatching; the set makes
    // several such days in one week count once. Hatched on 100, days 108 and 112 both give 107.
    for (const auto& [day, metrics] : table)
        if (metrics->longHaul == true && day >= *hatched)
            starts.insert(*hatched + floorDiv(day - *hatched, week) * week);
    std::int64_t qualifying = 0;
    std::int64_t good = 0;
    for (const std::int64_t start : starts) {
        // Only weeks lying wholly within the recorded span and ended before today are judged.
        if (start < table.begin()->first || start + week - 1 >= today)
            continue;
        ++qualifying;
        std::int64_t openings = 0;
        for (std::int64_t day = start; day < start + week; ++day)
            if (opened(table, day))
                ++openings;
        // A week is good when opened on at least four of its seven days.
        if (openings > 3)
            ++good;
    }
    if (qualifying == 0)
        return std::nullopt;
    return share(good, qualifying);
}

}  // namespace

DayTable retained(const DayTable& days, Instant at, const Calendar& calendar) {
    // Today is one of the retained days, hence the minus one. The lower_bound below relies on day
    // keys sorting in date order. Later days than today are kept here, and summarize drops them.
    const std::string cutOff = DayKey::string(DayKey::ordinal(at, calendar) - (retentionDays - 1), calendar);
    DayTable kept;
    for (auto entry = days.lower_bound(cutOff); entry != days.end(); ++entry)
        kept.insert(*entry);
    return kept;
}

// Both ends count: opening at the instant of delivery or exactly 24 hours later is prompt, opening
// before delivery is not.
bool isPrompt(Instant deliveredAt, Instant openedAt) {
    const double after = openedAt.since(deliveredAt);
    return after >= 0 && after <= secondsPerDay;
}

LocalMetricsSummary summarize(const DayTable& days, const std::optional<std::string>& hatchedAt, Instant at,
                              const Calendar& calendar) {
    const std::int64_t today = DayKey::ordinal(at, calendar);
    const DayTable window = retained(days, at, calendar);
    ByOrdinal table;
    // Keys that yield no ordinal and days after today are skipped, so every entry lies at or
    // before today.
    for (const auto& [key, metrics] : window)
        if (const std::optional<std::int64_t> day = DayKey::ordinal(key, calendar); day && *day <= today)
            table.emplace(*day, &metrics);
    std::optional<std::int64_t> hatched;
    if (hatchedAt)
        hatched = DayKey::ordinal(*hatchedAt, calendar);

    LocalMetricsSummary summary;
    summary.day21 = openWeek(table, hatched, 21, today);
    summary.day30 = openWeek(table, hatched, 30, today);
    summary.day45 = openWeek(table, hatched, 45, today);
    summary.longHaulWeekRate = longHaulWeekRate(table, hatched, today);
    // Everything below needs a first recorded day; the week figures above handle an empty table
    // themselves.
    if (table.empty())
        return summary;
    const std::int64_t first = table.begin()->first;

    std::int64_t weekdays = 0;
    std::int64_t weekdaysOpened = 0;
    // Walks the calendar rather than the table, so days without a record still enlarge the
    // denominator and lower the rate.
    for (std::int64_t day = first; day <= today; ++day) {
        const int weekday = calendar.weekday(DayKey::date(day, calendar));
        if (weekday >= 2 && weekday <= 6) {
            ++weekdays;
            if (opened(table, day))
                ++weekdaysOpened;
        }
    }
    if (weekdays > 0)
        summary.weekdayOpenRate = share(weekdaysOpened, weekdays);

    double openedLetters = 0;
    double prompt = 0;
    double answered = 0;
    std::int64_t interactionDays = 0;
    std::int64_t roadStripOn = 0;
    std::int64_t roadStripKnown = 0;
    std::int64_t captures = 0;
    double ritualSum = 0;
    std::int64_t ritualCount = 0;
    std::int64_t longHaulDays = 0;
    std::int64_t longHaulOpened = 0;
    std::int64_t postcards = 0;
    std::int64_t answeredPostcards = 0;
    for (const auto& [day, metrics] : table) {
        // Letter counts are summed as doubles, so very large values cannot overflow an integer.
        openedLetters += static_cast<double>(metrics->openedLetters);
        prompt += static_cast<double>(metrics->promptlyOpenedLetters);
        answered += static_cast<double>(metrics->responses);
        if (metrics->interacted)
            ++interactionDays;
        if (metrics->roadStripEnabled) {
            ++roadStripKnown;
            if (*metrics->roadStripEnabled)
                ++roadStripOn;
        }
        captures = saturatingAdd(captures, metrics->captures);
        if (metrics->ritualMinutes) {
            ritualSum += *metrics->ritualMinutes;
            ++ritualCount;
        }
        // Builds a tally keyed by useful days: trips of 3, 3 and 5 give {3: 2, 5: 1}.
        for (const std::int64_t useful : metrics->outboundUsefulDays.value_or(std::vector<std::int64_t>{}))
            ++summary.outboundTripsByUsefulDays[useful];
        if (metrics->longHaul == true) {
            ++longHaulDays;
            if (metrics->firstMainWindowOpen)
                ++longHaulOpened;
        }
        // Postcards whose delivery is still ahead of the summary's instant are left out, so they
        // don't count as unanswered.
        if (metrics->driverPostcards)
            for (const auto& [delivered, reply] : *metrics->driverPostcards)
                if (!(at < delivered)) {
                    ++postcards;
                    if (reply)
                        ++answeredPostcards;
                }
    }
    // Responses may outnumber opened letters, so that rate is capped: 3 responses to 2 letters
    // give 1.0, not 1.5.
    if (openedLetters > 0) {
        summary.promptLetterRate = prompt / openedLetters;
        summary.responseRate = std::min(1.0, answered / openedLetters);
    }
    // Divides by all days from the first record to today; the span is at least 1 because no entry
    // lies after today.
    summary.interactionDayRate = share(interactionDays, today - first + 1);
    if (roadStripKnown > 0)
        summary.roadStripRate = share(roadStripOn, roadStripKnown);
    summary.captures = captures;
    if (ritualCount > 0)
        summary.ritualMinutes = ritualSum / static_cast<double>(ritualCount);
    // Two adjacent windows without overlap: today - 14 to today - 1, and today - 28 to today - 15.
    // Today's unfinished record enters neither, and the comparison needs both.
    const std::optional<double> recent = averageFuel(table, today - 1);
    const std::optional<double> previous = averageFuel(table, today - 15);
    if (recent && previous)
        summary.fuel = LocalMetricsSummary::FuelComparison{*recent, *previous};
    if (longHaulDays > 0)
        summary.longHaulOpenRate = share(longHaulOpened, longHaulDays);
    if (postcards > 0)
        summary.driverReplyRate = share(answeredPostcards, postcards);
    return summary;
}

}  // namespace roam::LocalMetrics
