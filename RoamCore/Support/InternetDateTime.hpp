#pragma once

#include <string>

#include "RoamCore/Support/Instant.hpp"

namespace roam {

// "2025-03-04T05:06:07Z": the instant in UTC to the whole second (fractions dropped toward the past), as
// archives, backup names and the hub write dates.
std::string internetDateTime(Instant at);

}  // namespace roam
