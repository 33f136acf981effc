#pragma once

#include <optional>

#include "RoamCore/Support/Sky.hpp"
#include "RoamCore/Support/TravelMoment.hpp"

namespace roam {

// The thread of a letter on the move: the order its lines tell the moments of the trip in, and its one
// night.

// Whether a line of the moment `later` may follow one of `earlier`: a later moment, or the trip under way
// again, which several lines may tell (the window seat, the meal, nothing outside but sky). A line "until we
// landed" (or docked) tells the trip through its descent and is tagged "arriving": nothing under way
// follows it.
constexpr bool mayFollow(TravelMoment earlier, TravelMoment later) {
    return earlier < later || (earlier == TravelMoment::underway && later == TravelMoment::underway);
}

// The window of the moments a line may tell between the last moment told before it and the first told
// after it, as `mayFollow` has them: the trip under way stays open on either side of a line of it.
constexpr MomentWindow momentsBetween(std::optional<TravelMoment> before, std::optional<TravelMoment> after) {
    if (before == TravelMoment::underway)
        before = TravelMoment::boarding;
    if (after == TravelMoment::underway)
        after = TravelMoment::arriving;
    return MomentWindow{.after = before, .before = after};
}

// The line says it is night (the dark, lamps lit). A letter on the move says so once: its night has one
// sky, and a second line of it reads as the same dark told again.
constexpr bool tellsNight(Sky::Need need) {
    return need == Sky::Need::dark || need == Sky::Need::lit;
}

}  // namespace roam
