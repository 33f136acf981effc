#pragma once

#include "RoamCore/Support/StoredRecord.hpp"

namespace roam {

// The pen-pal relations and their cards. Kept in the journey and saved whole; nothing reads its fields yet.
struct PenPalStateTag;
using PenPalState = StoredRecord<PenPalStateTag>;

}  // namespace roam
