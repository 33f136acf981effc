#pragma once

// What the profile's tests share: a pet record that has spent a number of days with the user.

#include <string>

#include "RoamCore/Aggregates/Care/CareState.hpp"
#include "tests/TallyRoam/Model/ModelFixture.hpp"

namespace roam::app::testsupport {

inline CareState petWithDays(int days) {
    CareState care = petRecord("snail");
    for (int day = 0; day < days; ++day)
        care.companionDays.push_back("day-" + std::to_string(day));
    return care;
}

}  // namespace roam::app::testsupport
