/*
 * Maps each animation frame to its fixed offsets, listed as lift, footShift, nightcapOffset.
 */
#include "RoamCore/Records/Pets/PetFrame.hpp"

namespace roam {

PetFrameMotion PetFrameMotion::of(PetFrame frame) {
    switch (frame) {
        case PetFrame::rest:
            return {1, 0, 1};
        case PetFrame::bob:
            return {0, 0, 0};
        case PetFrame::stepLeft:
            return {0, -1, 0};
        case PetFrame::stepRight:
            return {0, 1, 0};
        // Crouch takes the final return: body 3 rows down, nightcap 1.
        case PetFrame::crouch:
            break;
    }
    return {3, 0, 1};
}

}  // namespace roam
