#pragma once

// How plan-quota values read to the user, in the language of the L10n given: the status line of an
// account, the reason of a missing reading, the label of a window and a date with its time. The
// accounts page and the quota tab share them.
//
//     QuotaTexts::status(l10n, account.status, QuotaSource::claude);   // "Up to date"

#include <string>

#include "RoamCore/Records/Quota/QuotaStatus.hpp"
#include "RoamCore/Records/Quota/QuotaUnavailable.hpp"
#include "RoamCore/Records/Quota/QuotaWindowKind.hpp"
#include "RoamCore/Support/Instant.hpp"
#include "TallyRoam/Localization/L10n.hpp"
#include "TallyRoam/Services/Quota/QuotaSource.hpp"

namespace roam::app::QuotaTexts {

// "Codex" and "Claude" in every language; the other tools by "accounts.otherTools".
std::string sourceName(const L10n& l10n, QuotaSource source);
std::string status(const L10n& l10n, const QuotaStatus& status, QuotaSource source);
std::string reason(const L10n& l10n, QuotaUnavailable reason);
std::string window(const L10n& l10n, QuotaWindowKind kind);
// The medium date and short time of the language ("en" or "zh-Hans") in the current time zone.
std::string timestamp(const L10n& l10n, Instant date);

}  // namespace roam::app::QuotaTexts
