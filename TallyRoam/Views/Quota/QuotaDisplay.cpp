/*
 * Turns the accounts' quota state into plain, comparable values in the reader's language, without
 * touching a widget. quotaPage() walks the sources in their fixed order and builds a card for
 * each, calling quotaWindowRow() for the wording and the low mark of a window. quotaBarFill()
 * stands apart: the bar calls it with its actual width, so percentages travel unclamped until
 * then. Nothing is kept between calls, so a caller can build a page again and compare it with the
 * last one to decide whether to redraw.
 */
#include "TallyRoam/Views/Quota/QuotaDisplay.hpp"

#include <algorithm>
#include <cmath>

#include "RoamCore/Records/Quota/QuotaReport.hpp"
#include "RoamCore/Records/Usage/Format.hpp"
#include "RoamCore/Records/Usage/ToolIdentity.hpp"
#include "RoamCore/Support/InternetDateTime.hpp"
#include "TallyRoam/Views/Accounts/QuotaTexts.hpp"

namespace roam::app {

namespace {

constexpr double lowBelow = 20;

std::string roundedPercent(double percent) {
    // llround has no defined result for NaN or an infinity, so these become a dash before any
    // conversion.
    if (!std::isfinite(percent))
        return "–";
    return Format::grouped(static_cast<std::int64_t>(std::llround(percent)));
}

}  // namespace

int quotaBarFill(int width, double percent) {
    // std::clamp would let NaN through to lround, so this test comes first. A width of 40 at 19 %
    // gives 7.6 and lights 8; 130 % is clamped and lights all 40.
    if (!std::isfinite(percent) || width <= 0)
        return 0;
    return static_cast<int>(std::lround(width * std::clamp(percent, 0.0, 100.0) / 100.0));
}

QuotaWindowRow quotaWindowRow(const QuotaWindow& window, Instant now, const L10n& l10n, const Calendar& calendar) {
    QuotaWindowRow row;
    row.label = QuotaTexts::window(l10n, window.kind);
    row.percent = window.remainingPercent;
    // Judged on the unrounded figure: 19.6 is low although its text rounds to 20. NaN compares
    // false and is not low.
    row.low = window.remainingPercent < lowBelow;
    row.remaining = l10n("quota.remaining", roundedPercent(window.remainingPercent));
    row.reset = window.resetsAt
                    ? l10n.reset(QuotaReport::resetDescription(internetDateTime(*window.resetsAt), now, calendar))
                    : l10n("quota.resetUnknown");
    return row;
}

QuotaPage quotaPage(const QuotaAccounts& accounts, Instant now, const L10n& l10n, const Calendar& calendar) {
    QuotaPage page;
    page.empty = std::ranges::none_of(accounts, [](const auto& entry) { return entry.second.linked; });
    for (QuotaSource source : quotaSources) {
        const auto found = accounts.find(source);
        // A source without an entry gets a default state, so its card is built all the same.
        const QuotaAccountState state = found == accounts.end() ? QuotaAccountState{} : found->second;
        QuotaCard card{.source = source,
                       .title = QuotaTexts::sourceName(l10n, source),
                       .refreshing = state.isRefreshing,
                       .status = QuotaTexts::status(l10n, state.status, source),
                       .lines = {}};
        const auto* stale = state.status.get<QuotaStatus::Stale>();
        // Readings are listed for a current or a stale status; under any other they stay out of
        // the card even if the state still holds some.
        const bool showsReadings = stale || state.status.get<QuotaStatus::Ok>();
        bool listed = false;
        if (showsReadings) {
            for (const QuotaReading& reading : state.readings) {
                // Set per reading, not per window: a reading without windows still adds its time
                // line and so keeps the "no windows" note away.
                listed = true;
                if (source == QuotaSource::otherTools)
                    card.lines.push_back({.text = Vehicle::toolName(reading.providerID), .token = ThemeToken::text});
                for (const QuotaWindow& window : reading.windows)
                    card.lines.push_back({.window = quotaWindowRow(window, now, l10n, calendar)});
                card.lines.push_back({.text = l10n("quota.updated", QuotaTexts::timestamp(l10n, reading.readAt))});
            }
        }
        if (state.linked && !listed)
            card.lines.push_back({.text = l10n("quota.noWindows")});
        // The status line already says the figures are stale; this adds why the last attempt
        // failed. A rate limit borrows the wording of the matching status.
        if (stale && state.failure) {
            if (const auto* unavailable = state.failure->get<QuotaFailure::Unavailable>())
                card.lines.push_back({.text = QuotaTexts::reason(l10n, unavailable->reason)});
            if (const auto* limited = state.failure->get<QuotaFailure::RateLimited>())
                card.lines.push_back(
                    {.text = QuotaTexts::status(l10n, QuotaStatus::rateLimited(limited->until), source)});
        }
        page.cards.push_back(std::move(card));
    }
    return page;
}

}  // namespace roam::app
