/*
 * Derives two sets of sample values from the caller's clock, with no randomness and no stored
 * state. The metrics loop walks back from today and takes the day's flags and counts from
 * remainders of its age, so they repeat on different periods and mix. The quotas are written out
 * by hand, with their times as offsets in seconds from the same instant. The two functions don't
 * depend on each other.
 */
#include "TallyRoam/Snapshot/Fixtures/SettingsFixtures.hpp"

#include "RoamCore/Support/DayKey.hpp"

namespace roam::app::Snapshots {

LocalMetricsExample localMetricsExamples(Instant now, const Calendar& calendar) {
    const std::int64_t today = DayKey::ordinal(now, calendar);
    LocalMetricsExample example;
    // Both ends count, so the oldest day lies 55 days before today, the same key the loop's last
    // pass writes.
    example.hatchedAt = DayKey::string(today - (LocalMetricsExample::dayCount - 1), calendar);
    for (std::int64_t i = 0; i < LocalMetricsExample::dayCount; ++i) {
        const Instant start = DayKey::date(today - i, calendar);
        const std::int64_t r3 = i % 3;
        // Today (i = 0) is itself unopened. Interaction follows another period, so day 5 is
        // interacted with (5 % 3 = 2) though unopened.
        const bool opened = i % 5 != 0;
        DailyMetrics day;
        if (opened)
            day.firstMainWindowOpen = start;
        day.interacted = r3 != 0;
        day.openedLetters = opened ? 1 : 0;
        // The && binds before the ?:, so this never exceeds the opened letters: day 7 has one
        // opened letter but no prompt one.
        day.promptlyOpenedLetters = opened && i % 7 != 0 ? 1 : 0;
        day.responses = opened && i % 2 == 0 ? 1 : 0;
        day.captures = i % 12 == 0 ? 1 : 0;
        day.roadStripEnabled = i < 24;
        if (opened)
            day.ritualMinutes = 1.5 + 0.5 * static_cast<double>(r3);
        // About 90,000 tokens a day less over the last fifteen days.
        day.fuel = 120 * i + (i < 15 ? 980'000 : 1'070'000);
        if (r3 == 0)
            day.outboundUsefulDays = std::vector<std::int64_t>{i % 5 + 1};
        if (i % 10 <= 2)
            day.longHaul = true;
        // Today, day 24 and day 48 are also multiples of 3 and record false; the other multiples
        // of 8 record true.
        if (i % 8 == 0)
            day.driverPostcards = std::map<Instant, bool>{{start, r3 != 0}};
        example.days.emplace(DayKey::string(today - i, calendar), day);
    }
    return example;
}

QuotaAccounts quotaExamples(Instant now) {
    const auto window = [&](QuotaWindowKind kind, double percent, double resetsIn) {
        return QuotaWindow{.kind = kind, .remainingPercent = percent, .resetsAt = now.advanced(resetsIn)};
    };
    QuotaAccounts accounts;
    accounts[QuotaSource::codex] = {.linked = true,
                                    .status = QuotaStatus::ok(),
                                    .readings = {{.providerID = "codex",
                                                  .windows = {window(QuotaWindowKind::session, 12, 7'200),
                                                              window(QuotaWindowKind::weekly, 55, 259'200)},
                                                  .readAt = now}},
                                    .failure = std::nullopt,
                                    .isRefreshing = false};
    // The status and the reading carry the same hour-old time and must move together; the resets
    // still count from now.
    accounts[QuotaSource::claude] = {.linked = true,
                                     .status = QuotaStatus::stale(now.advanced(-3'600)),
                                     .readings = {{.providerID = "claude",
                                                   .windows = {window(QuotaWindowKind::session, 38, 3'600),
                                                               window(QuotaWindowKind::weekly, 72, 432'000)},
                                                   .readAt = now.advanced(-3'600)}},
                                     .failure = QuotaFailure::unavailable(QuotaUnavailable::network),
                                     .isRefreshing = false};
    accounts[QuotaSource::otherTools] = {.linked = true,
                                         .status = QuotaStatus::expired(),
                                         .readings = {},
                                         .failure = std::nullopt,
                                         .isRefreshing = false};
    return accounts;
}

}  // namespace roam::app::Snapshots
