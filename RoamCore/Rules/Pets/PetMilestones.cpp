/*
 * Works out the reached milestone stages from the number of companion days and compares them with
 * the stage texts already seen. The reached stages are computed anew on each call; only the seen
 * list is kept in the care record. establishBaseline must have set that list before pending can
 * return a stage.
 */
#include "RoamCore/Rules/Pets/PetMilestones.hpp"

#include <algorithm>
#include <string>

#include "RoamCore/Records/Pets/StageRules.hpp"

namespace roam::PetMilestones {

namespace {

bool seen(const std::vector<std::string>& list, Stage stage) {
    return std::find(list.begin(), list.end(), enumText(stage)) != list.end();
}

}  // namespace

std::vector<Stage> reached(const CareState& care) {
    const Stage current = StageRules::current(static_cast<std::int64_t>(care.companionDays.size()));
    std::vector<Stage> out;
    // This comparison needs the numeric values of Stage to rise with growth.
    for (const Stage stage : stages)
        if (static_cast<int>(stage) <= static_cast<int>(current))
            out.push_back(stage);
    return out;
}

bool establishBaseline(CareState& care) {
    if (care.seenPetStages)
        return false;
    std::vector<std::string> seenStages;
    for (const Stage stage : reached(care))
        seenStages.emplace_back(enumText(stage));
    care.seenPetStages = std::move(seenStages);
    return true;
}

std::optional<Stage> pending(const CareState& care) {
    if (!care.seenPetStages)
        return std::nullopt;
    // With two unseen stages, the first is returned until acknowledge records it, and then the
    // second.
    for (const Stage stage : reached(care))
        if (!seen(*care.seenPetStages, stage))
            return stage;
    return std::nullopt;
}

void acknowledge(Stage stage, CareState& care) {
    const std::vector<Stage> now = reached(care);
    if (std::find(now.begin(), now.end(), stage) == now.end() || !care.seenPetStages ||
        seen(*care.seenPetStages, stage))
        return;
    care.seenPetStages->emplace_back(enumText(stage));
}

}  // namespace roam::PetMilestones
