#pragma once

#include "RoamCore/Support/StoredRecord.hpp"

namespace roam {

// The open claim of a stray letter with the hub. Kept in the journey and saved whole; nothing reads its
// fields yet.
struct StrayLetterClaimTag;
using StrayLetterClaim = StoredRecord<StrayLetterClaimTag>;

}  // namespace roam
