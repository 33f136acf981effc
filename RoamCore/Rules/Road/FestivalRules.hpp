#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "RoamCore/Aggregates/Care/CareState.hpp"
#include "RoamCore/Records/Festivals/FestivalContent.hpp"
#include "RoamCore/Records/World/City.hpp"
#include "RoamCore/Support/Calendar.hpp"

namespace roam {

// When a festival letter from home is due.
namespace FestivalRules {

// Days after a window's last day on which its letter may still be written.
inline constexpr std::int64_t lateDays = 30;

struct DueInput {
    const FestivalContent& content;
    const City& home;
    const std::vector<std::string>& companionDays;
    const std::string& date;  // the day being settled
    const std::vector<CareState::FestivalLetter>& received;
    const Calendar& calendar;
    // The companion days are in ascending order, as the days are marked: the look back over them then
    // stops at the first day before the windows near the settled one.
    bool companionDaysAscending = false;
};

// The windows whose letter is due on the day, by start, then told id, then year. A window is due once it
// has begun, while it ended at most `lateDays` ago, when the user kept the pet company on one of its
// days up to the settled one and no letter for its id and year was received.
std::vector<FestivalContent::Occurrence> due(const DueInput& input);

}  // namespace FestivalRules

}  // namespace roam
