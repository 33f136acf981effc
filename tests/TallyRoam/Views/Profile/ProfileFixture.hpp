#pragma once

// What the profile's tests share: a pet record that has spent a number of days with the user, and
// letters that taught it something.

#include <string>

#include "RoamCore/Aggregates/Care/CareState.hpp"
#include "RoamCore/Aggregates/Journey/JourneyState.hpp"
#include "tests/TallyRoam/Model/ModelFixture.hpp"

namespace roam::app::testsupport {

inline CareState petWithDays(int days) {
    CareState care = petRecord("snail");
    for (int day = 0; day < days; ++day)
        care.companionDays.push_back("day-" + std::to_string(day));
    return care;
}

// A letter that taught something, delivered `hoursAgo` before the fixed now (negative: still to come).
inline Letter taughtLetter(std::int64_t id, const JourneyState& journey, double hoursAgo) {
    Letter letter;
    letter.id = id;
    letter.kind = Letter::Kind::daily;
    letter.date = "2026-03-10";
    letter.pet = journey.pet;
    letter.cityId = "kyoto";
    letter.deliverAt = fixedNow().advanced(-hoursAgo * 3600.0);
    letter.learnedTexts = {{"en", "tea is best shared " + std::to_string(id)},
                           {"zh-Hans", "茶要一起喝才香 " + std::to_string(id)}};
    return letter;
}

}  // namespace roam::app::testsupport
