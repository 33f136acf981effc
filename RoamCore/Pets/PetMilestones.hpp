#pragma once

#include <vector>

#include "RoamCore/Care/CareState.hpp"
#include "RoamCore/Road/Stage.hpp"

// The bookkeeping of the growth moments a pet has had: which stages it has reached, and the baseline
// that counts the stages of an existing record as already celebrated.
namespace roam::PetMilestones {

// Every stage from the egg up to the one the record's companion days reach, in growth order.
std::vector<Stage> reached(const CareState& care);

// When the record has no list of seen stages yet, the stages already reached become that list, so a
// pet loaded from an older save is not congratulated on growing up all over again. True when it set
// the list. Never fails.
bool establishBaseline(CareState& care);

}  // namespace roam::PetMilestones
