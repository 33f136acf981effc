#include "RoamCore/Records/Pets/StageRules.hpp"

#include <algorithm>

namespace roam::StageRules {

namespace {

// A negative count is an egg like zero, so the stage after it is the hatchling, not the egg.
const std::pair<Stage, std::int64_t>* nextThreshold(std::int64_t companionDays) {
    for (const auto& threshold : CareRules::stageThresholds)
        if (threshold.second > std::max<std::int64_t>(companionDays, 0))
            return &threshold;
    return nullptr;
}

}  // namespace

Stage current(std::int64_t companionDays) {
    Stage reached = Stage::egg;
    for (const auto& [stage, days] : CareRules::stageThresholds)
        if (days <= companionDays)
            reached = stage;
    return reached;
}

std::optional<Stage> next(std::int64_t companionDays) {
    const auto* threshold = nextThreshold(companionDays);
    return threshold ? std::optional(threshold->first) : std::nullopt;
}

std::optional<std::int64_t> daysUntilNext(std::int64_t companionDays) {
    const auto* threshold = nextThreshold(companionDays);
    return threshold ? std::optional(threshold->second - companionDays) : std::nullopt;
}

}  // namespace roam::StageRules
