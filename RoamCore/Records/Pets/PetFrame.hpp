#pragma once

#include <array>
#include <cstdint>

namespace roam {

// The animation frames of the pet; the animation code chooses which to show.
enum class PetFrame { rest, bob, stepLeft, stepRight, crouch };

inline constexpr std::array<PetFrame, 5> allPetFrames{PetFrame::rest, PetFrame::bob, PetFrame::stepLeft,
                                                      PetFrame::stepRight, PetFrame::crouch};

// How a frame moves the body, the feet and the nightcap. A frame is one row taller than the body:
// feet always sit one row below their sprite rows, and the body sits `lift` rows below its own.
struct PetFrameMotion {
    std::int64_t lift = 0;            // rows the body moves down
    std::int64_t footShift = 0;       // columns the feet move
    std::int64_t nightcapOffset = 0;  // rows the nightcap moves down (it does not crouch with the body)

    static PetFrameMotion of(PetFrame frame);
};

}  // namespace roam
