#pragma once

#include <array>
#include <optional>
#include <vector>

#include "RoamCore/Records/Pets/PetFrame.hpp"
#include "RoamCore/Records/Pixels/Emote.hpp"

namespace roam {

// The little things a pet left alone does now and then; each is a short list of timed poses that
// the pet view plays.
enum class IdleAction { glance, turn, hop };

namespace IdleActions {

// How the pet is drawn for one step; the default pose changes nothing.
struct Pose {
    bool flipped = false;  // mirrored horizontally
    bool hopping = false;  // one pet pixel higher, in the rest frame unless `frame` says
    std::optional<PetFrame> frame = std::nullopt;  // shown instead of the walking or breathing frame
    bool pausesWalking = false;                    // no stepping while the pose lasts
    std::optional<Emote> emote = std::nullopt;
    bool ignoresPointer = false;  // `flipped` holds even against the pointer's direction

    bool operator==(const Pose&) const = default;
};

struct Step {
    Pose pose;
    double duration = 0;  // seconds

    bool operator==(const Step&) const = default;
};

inline constexpr std::array<IdleAction, 3> allCases{IdleAction::glance, IdleAction::turn, IdleAction::hop};

// The steps of an idle action.
std::vector<Step> steps(IdleAction action);
// The cheer: two double hops.
const std::vector<Step>& cheer();

}  // namespace IdleActions

}  // namespace roam
