#pragma once

#include <string>

#include "RoamCore/Aggregates/Journey/JourneyState.hpp"
#include "RoamCore/Records/Usage/UsageEventContent.hpp"

namespace roam::test {

// Content with four lines per pool, ids "tea-1" … "tea-4", "nightcap-1" …, "first-1" …, so a draw's position
// in id order names the line. First-journey lines read "First ride with {tool} n." and "第一次坐{tool}n".
inline UsageEventContent fourLineUsageEventContent() {
    UsageEventContent content;
    content.version = 3;
    for (int i = 1; i <= 4; ++i) {
        const std::string n = std::to_string(i);
        content.tea.push_back({"tea-" + n, {{"zh-Hans", "喝茶" + n}, {"en", "Tea " + n + "."}}});
        content.nightcap.push_back(
            {"nightcap-" + n, {{"zh-Hans", "睡帽" + n}, {"en", "Nightcap " + n + "."}}});
        content.firstRoam.push_back(
            {"first-" + n, {{"zh-Hans", "第一次坐{tool}" + n}, {"en", "First ride with {tool} " + n + "."}}});
    }
    return content;
}

// A journey with seed 7, started on 2025-02-01 with fresh usage events, whose open day is 2025-03-07.
inline JourneyState journeyWithUsageEvents() {
    JourneyState journey;
    journey.seed = 7;
    journey.startDate = "2025-02-01";
    journey.openDate = "2025-03-07";
    journey.usageEvents = UsageEvents(journey.startDate);
    return journey;
}

}  // namespace roam::test
