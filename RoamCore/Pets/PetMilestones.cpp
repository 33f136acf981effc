/*
 * Works out the stages reached from the number of companion days and uses them to start the list
 * of seen stages. A list that exists, even an empty one, is left alone.
 */
#include "RoamCore/Pets/PetMilestones.hpp"

#include <string>

#include "RoamCore/Road/StageRules.hpp"

namespace roam::PetMilestones {

std::vector<Stage> reached(const CareState& care) {
    const Stage current = StageRules::current(static_cast<std::int64_t>(care.companionDays.size()));
    std::vector<Stage> stages;
    // Counting through the enum relies on Stage having consecutive values in growth order from
    // egg.
    for (int stage = static_cast<int>(Stage::egg); stage <= static_cast<int>(current); ++stage)
        stages.push_back(static_cast<Stage>(stage));
    return stages;
}

bool establishBaseline(CareState& care) {
    if (care.seenPetStages)
        return false;
    std::vector<std::string> seen;
    for (const Stage stage : reached(care))
        seen.emplace_back(enumText(stage));
    care.seenPetStages = std::move(seen);
    return true;
}

}  // namespace roam::PetMilestones
