#pragma once

// What a view made from the model's journey, pet record and catalog was made from. A view keeps the
// inputs of what it made and makes it again only when they differ, so the clock's tick, which moves
// none of them but the delivered letters, leaves it as it is.
//
//     const JourneyInputs inputs = JourneyInputs::of(model);
//     if (inputs != madeFrom_) { madeFrom_ = inputs; rebuild(); }

#include <cstddef>
#include <cstdint>

#include "RoamCore/Aggregates/Journey/JourneyState.hpp"
#include "RoamCore/Support/Instant.hpp"

namespace roam::app {

class AppModel;

struct JourneyInputs {
    std::uint64_t revision = 0;  // the model's, raised by every change of the journey or the pet's record
    std::uint64_t catalog = 0;   // the catalog's generation; 0 without a catalog
    std::size_t delivered = 0;   // the journey's letters delivered by the model's now
    bool operator==(const JourneyInputs&) const = default;

    static JourneyInputs of(const AppModel& model);
};

// The letters of `journey` delivered by `now`: the one way the clock changes which letters a view lists.
std::size_t deliveredLetters(const JourneyState& journey, Instant now);

}  // namespace roam::app
