#pragma once

// What a flow hands `AppModel::change`: the journey and the pet's record it leaves behind. A flow works
// on copies of the model's records and hands back only the ones it changed.

#include <optional>

#include "RoamCore/Aggregates/Care/CareState.hpp"
#include "RoamCore/Aggregates/Journey/JourneyState.hpp"

namespace roam::app {

struct ModelChange {
    std::optional<JourneyState> state = {};  // none: the journey stays as the model holds it
    std::optional<CareState> care = {};      // none: the pet's record stays as the model holds it
};

}  // namespace roam::app
