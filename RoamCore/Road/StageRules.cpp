/*
 * Turns a day count into a stage by table index: 19 reaches 0, 1 and 5, giving index 2.
 */
#include "RoamCore/Road/StageRules.hpp"

namespace roam::StageRules {

Stage current(std::int64_t companionDays) {
    std::size_t reached = 0;
    for (std::size_t i = 0; i < thresholds.size(); ++i)
        if (thresholds[i] <= companionDays)
            reached = i;
    return static_cast<Stage>(reached);
}

}  // namespace roam::StageRules
