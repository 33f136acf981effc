/*
 * Reads a model into a small comparable value, with 0 in place of a missing catalog or state, and
 * counts the letters already due.
 */
#include "TallyRoam/Views/Pixel/JourneyInputs.hpp"

#include <algorithm>

#include "TallyRoam/Model/AppModel.hpp"

namespace roam::app {

JourneyInputs JourneyInputs::of(const AppModel& model) {
    return {.revision = model.revision(),
            .catalog = model.catalog() ? model.catalog()->generation() : 0,
            .delivered = model.state() ? deliveredLetters(*model.state(), model.now()) : 0};
}

std::size_t deliveredLetters(const JourneyState& journey, Instant now) {
    // A letter due exactly at `now` counts as delivered.
    return static_cast<std::size_t>(std::ranges::count_if(
        journey.letters, [&](const Letter& letter) { return !(now < letter.deliverAt); }));
}

}  // namespace roam::app
