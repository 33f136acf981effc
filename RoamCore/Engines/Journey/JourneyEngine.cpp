/*
 * Settles which wish applies: a given target wins outright, and the tags are then ignored, even if
 * non-empty.
 */
#include "RoamCore/Engines/Journey/JourneyEngine.hpp"

namespace roam::JourneyEngine {

WishTarget resolveWishTarget(const std::set<std::string>& wishTags,
                             const std::optional<WishTarget>& wishTarget) {
    if (wishTarget) {
        return *wishTarget;
    }
    return WishTarget::ofTags(wishTags);
}

}  // namespace roam::JourneyEngine
