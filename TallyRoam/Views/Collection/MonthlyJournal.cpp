/*
 * Turns a month key into a readable label by formatting the month's first day in the given
 * language.
 */
#include "TallyRoam/Views/Collection/MonthlyJournal.hpp"

#include "RoamCore/Support/DayKey.hpp"
#include "TallyRoam/Localization/L10nDateFormatters.hpp"

namespace roam::app {

std::string monthLabel(std::string_view month, const L10n& l10n, const Calendar& calendar) {
    // "2025-06" becomes "2025-06-01"; "2025-13" would name no day and is returned as it came.
    const std::optional<Instant> first = DayKey::date(std::string(month) + "-01", calendar);
    if (!first)
        return std::string(month);
    return L10nDateFormatters::shared().withFormatter(
        l10n.language(), L10nDateFormatters::Format::month, calendar, nullptr,
        [&](const DateFormat& formatter) { return formatter.format(*first); });
}

}  // namespace roam::app
