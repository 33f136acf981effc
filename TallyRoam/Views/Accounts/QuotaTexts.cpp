/*
 * Turns quota values into localised sentences by choosing a key and filling in its argument.
 * status() is the widest entry: it draws on sourceName(), reason() and timestamp() for the parts
 * that vary. The reason and window keys are found by the enumerator's number, so those arrays and
 * their enumerations must change together.
 */
#include "TallyRoam/Views/Accounts/QuotaTexts.hpp"

#include <array>
#include <string_view>

#include "RoamCore/Support/Calendar.hpp"
#include "RoamCore/Support/DateFormat.hpp"

namespace roam::app::QuotaTexts {

namespace {

// In the order of the enumerations.
constexpr std::array<std::string_view, 6> reasonKeys{"quota.missingLogin", "quota.invalidResponse",
                                                     "quota.network",      "quota.timedOut",
                                                     "quota.service",      "quota.localSource"};
// A window kind inserted in the middle of its enumeration shifts each later label by one unless
// its key is inserted at the same place.
constexpr std::array<std::string_view, 7> windowKeys{
    "quota.session",      "quota.weekly",     "quota.daily",      "quota.monthly",
    "quota.weeklySonnet", "quota.weeklyOpus", "quota.otherWindow"};

}  // namespace

std::string sourceName(const L10n& l10n, QuotaSource source) {
    switch (source) {
        case QuotaSource::codex:
            return "Codex";
        case QuotaSource::claude:
            return "Claude";
        // Leaves the switch for the localised name, the same one a value outside the enumeration
        // gets.
        case QuotaSource::otherTools:
            break;
    }
    return l10n("accounts.otherTools");
}

std::string status(const L10n& l10n, const QuotaStatus& status, QuotaSource source) {
    switch (status.kind()) {
        case QuotaStatus::Kind::ok:
            return l10n("quota.ok");
        case QuotaStatus::Kind::notLinked:
            return l10n("quota.notLinked");
        case QuotaStatus::Kind::expired:
            // The expired text takes a name as its argument; the other tools have a wording of
            // their own here instead of their account name.
            return l10n("quota.expired", source == QuotaSource::otherTools
                                             ? l10n("accounts.otherToolsRunning")
                                             : sourceName(l10n, source));
        case QuotaStatus::Kind::stale:
            // get() is dereferenced unchecked: the kind just matched is what says that the status
            // holds this alternative.
            return l10n("quota.stale", timestamp(l10n, status.get<QuotaStatus::Stale>()->lastGoodAt));
        case QuotaStatus::Kind::rateLimited:
            // The end of the limit is optional; without it the text names no time.
            if (const auto& until = status.get<QuotaStatus::RateLimited>()->until)
                return l10n("quota.rateLimitedUntil", timestamp(l10n, *until));
            return l10n("quota.rateLimited");
        case QuotaStatus::Kind::unavailable:
            return l10n("quota.failed", reason(l10n, status.get<QuotaStatus::Unavailable>()->reason));
    }
    return {};
}

// at() throws std::out_of_range for a reason beyond the six keys instead of reading past the
// array.
std::string reason(const L10n& l10n, QuotaUnavailable reason) {
    return l10n(reasonKeys.at(static_cast<std::size_t>(reason)));
}

std::string window(const L10n& l10n, QuotaWindowKind kind) {
    return l10n(windowKeys.at(static_cast<std::size_t>(kind)));
}

std::string timestamp(const L10n& l10n, Instant date) {
    // Made afresh: these texts are rare, and the time zone may have changed since the last one.
    return DateFormat::fromStyles(rawValue(l10n.language()), Calendar::current(),
                                  DateFormat::Style::mediumStyle, DateFormat::Style::shortStyle)
        .format(date);
}

}  // namespace roam::app::QuotaTexts
