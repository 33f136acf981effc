#include "TallyRoam/Views/Accounts/QuotaTexts.hpp"

#include "RoamCore/Support/Calendar.hpp"
#include "RoamCore/Support/DateFormat.hpp"

namespace roam::app::QuotaTexts {

std::string sourceName(const L10n& l10n, QuotaSource source) {
    switch (source) {
        case QuotaSource::codex:
            return "Codex";
        case QuotaSource::claude:
            return "Claude";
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
            return l10n("quota.expired", sourceName(l10n, source));
        case QuotaStatus::Kind::stale:
            return l10n("quota.stale", timestamp(l10n, status.get<QuotaStatus::Stale>()->lastGoodAt));
        case QuotaStatus::Kind::rateLimited:
            if (const auto& until = status.get<QuotaStatus::RateLimited>()->until)
                return l10n("quota.rateLimitedUntil", timestamp(l10n, *until));
            return l10n("quota.rateLimited");
        case QuotaStatus::Kind::unavailable:
            return l10n("quota.failed", reason(l10n, status.get<QuotaStatus::Unavailable>()->reason));
    }
    return {};
}

std::string reason(const L10n& l10n, QuotaUnavailable reason) {
    switch (reason) {
        case QuotaUnavailable::missingLogin:
            return l10n("quota.missingLogin");
        case QuotaUnavailable::invalidResponse:
            return l10n("quota.invalidResponse");
        case QuotaUnavailable::network:
            return l10n("quota.network");
        case QuotaUnavailable::timedOut:
            return l10n("quota.timedOut");
        case QuotaUnavailable::service:
            return l10n("quota.service");
        case QuotaUnavailable::localSource:
            return l10n("quota.localSource");
    }
    return {};
}

std::string window(const L10n& l10n, QuotaWindowKind kind) {
    switch (kind) {
        case QuotaWindowKind::session:
            return l10n("quota.session");
        case QuotaWindowKind::weekly:
            return l10n("quota.weekly");
        case QuotaWindowKind::daily:
            return l10n("quota.daily");
        case QuotaWindowKind::monthly:
            return l10n("quota.monthly");
        case QuotaWindowKind::weeklySonnet:
            return l10n("quota.weeklySonnet");
        case QuotaWindowKind::weeklyOpus:
            return l10n("quota.weeklyOpus");
        case QuotaWindowKind::other:
            break;
    }
    return l10n("quota.otherWindow");
}

std::string timestamp(const L10n& l10n, Instant date) {
    // Made afresh: these texts are rare, and the time zone may have changed since the last one.
    return DateFormat::fromStyles(rawValue(l10n.language()), Calendar::current(),
                                  DateFormat::Style::mediumStyle, DateFormat::Style::shortStyle)
        .format(date);
}

}  // namespace roam::app::QuotaTexts
