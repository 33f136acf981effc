#pragma once

// The survey of mail-letters --survey: two simulated years from twenty-four homes on six continents at
// three usage levels, read by the letter checks and counted for the figures a reader meets over months,
// which it prints as one table (one column a usage level, the homes added up) and a line for each run.

#include <iosfwd>

#include "RoamCore/Content/Catalog/CityCatalog.hpp"

namespace roam::survey {

struct Options {
    int days = 730;
    int jobs = 3;
    int repeats = 0;  // how many of the most repeated sources and paragraphs to list by usage; 0 lists none
};

// Runs `options.jobs` simulations at a time and prints the table to `out`.
void run(const CityCatalog& catalog, const Options& options, std::ostream& out);

}  // namespace roam::survey
