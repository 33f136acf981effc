/*
 * Spells out the idle actions and the cheer as lists of timed poses. steps builds a new list for
 * each call, while cheer hands out one shared list.
 */
#include "RoamCore/Records/Pixels/IdleAction.hpp"

namespace roam {

namespace {

using IdleActions::Pose;
using IdleActions::Step;

Pose still() {
    return Pose{};
}
Pose hopping() {
    return Pose{.hopping = true};
}
Pose flipped() {
    return Pose{.flipped = true};
}

}  // namespace

namespace IdleActions {

std::vector<Step> steps(IdleAction action) {
    switch (action) {
        case IdleAction::glance:
            return {{flipped(), 1.6}, {still(), 0.8}, {flipped(), 1.2}};
        case IdleAction::turn:
            return {{flipped(), 5.0}};
        case IdleAction::hop:
            // The still step parts the two hops; without it they would run together as one long
            // one.
            return {{hopping(), 0.18}, {still(), 0.14}, {hopping(), 0.18}};
    }
    return {};
}

const std::vector<Step>& cheer() {
    // The longer 0.3 rest in the middle separates the two pairs of hops.
    static const std::vector<Step> steps{{hopping(), 0.18}, {still(), 0.14},   {hopping(), 0.18},
                                         {still(), 0.3},    {hopping(), 0.18}, {still(), 0.14},
                                         {hopping(), 0.18}};
    return steps;
}

}  // namespace IdleActions

}  // namespace roam
