#pragma once

#include "RoamCore/Support/StoredRecord.hpp"

namespace roam {

// A day's registration with the hub for a meeting on the road. Kept in the journey and saved whole; nothing
// reads its fields yet.
struct TransitPassageTag;
using TransitPassage = StoredRecord<TransitPassageTag>;

}  // namespace roam
