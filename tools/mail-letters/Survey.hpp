#pragma once

// The survey of mail-letters --survey: two simulated years from eight homes on four continents at three
// usage levels, read by the letter checks and counted for the figures a reader meets over months, which
// it prints as one table (one column a usage level, the homes added up) and a line for each run.

#include <iosfwd>

#include "RoamCore/Content/Catalog/CityCatalog.hpp"

namespace roam::survey {

// Runs `jobs` simulations at a time and prints the table to `out`.
void run(const CityCatalog& catalog, int days, int jobs, std::ostream& out);

}  // namespace roam::survey
