#pragma once

// The application's side of the monthly journal (the digest itself is the core's MonthlyJournal): how a
// month is named on the memory book's journal strip, and on the journal card once it can be shared.
//
//     monthLabel("2025-06", L10n(Language::en), Calendar::current());   // "Jun 2025"

#include <string>
#include <string_view>

#include "RoamCore/Display/Memory/MonthlyJournal.hpp"
#include "RoamCore/Support/Calendar.hpp"
#include "TallyRoam/Localization/L10n.hpp"

namespace roam::app {

// The month's first day with the year and the abbreviated month, in the language's own order ("Jun
// 2025", "2025年6月"); a key whose first day is no day comes back unchanged.
std::string monthLabel(std::string_view month, const L10n& l10n, const Calendar& calendar);

}  // namespace roam::app
