#pragma once

#include <array>
#include <optional>
#include <vector>

#include "RoamCore/Aggregates/Care/CareState.hpp"
#include "RoamCore/Records/Pets/MilestoneStages.hpp"
#include "RoamCore/Records/Pets/Stage.hpp"

// The bookkeeping of the growth moments a pet has had: which milestone stages it has reached, which
// of them were celebrated, and the baseline that counts the stages of an existing record as already
// celebrated.
namespace roam::PetMilestones {


// The milestone stages the record's companion days reach, in the order of `stages`.
std::vector<Stage> reached(const CareState& care);

// When the record has no list of seen stages yet, the stages already reached become that list, so a
// pet loaded from an older save is not congratulated on growing up all over again. True when it set
// the list. Never fails.
bool establishBaseline(CareState& care);

// The first reached milestone not yet acknowledged; none before a baseline exists.
std::optional<Stage> pending(const CareState& care);

// Marks a reached milestone as celebrated; anything else (a stage not reached, no baseline, a stage
// already marked) changes nothing.
void acknowledge(Stage stage, CareState& care);

}  // namespace roam::PetMilestones
