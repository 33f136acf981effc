#pragma once

#include "RoamCore/Support/StoredRecord.hpp"

namespace roam {

// One request to the hub for a meeting during a stay. Kept in the journey and saved whole; nothing reads its
// fields yet.
struct EncounterStayTag;
using EncounterStay = StoredRecord<EncounterStayTag>;

}  // namespace roam
