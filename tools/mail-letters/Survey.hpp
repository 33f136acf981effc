#pragma once

// The survey of mail-letters --survey: two simulated years from twenty-four homes on six continents (or
// from homes drawn at random from every home city, by a seed) at three usage levels, read by the letter
// checks and counted for the figures a reader meets over months, which it prints as one table (one column a
// usage level, the homes added up) and a line for each run.

#include <cstdint>
#include <iosfwd>
#include <string>
#include <vector>

#include "RoamCore/Content/Catalog/CityCatalog.hpp"

namespace roam::survey {

struct Options {
    int days = 730;
    int jobs = 3;
    int repeats = 0;  // how many of the most repeated sources and paragraphs to list by usage; 0 lists none
    int randomHomes = 0;  // homes drawn at random by `seed` instead of the fixed list; 0 keeps the list
    std::uint64_t seed = 0;
    std::vector<std::string> homes;  // city ids to run from instead of the fixed list or a draw
    std::vector<std::string> usages;  // "light", "middle", "heavy"; empty runs all three
};

// Runs `options.jobs` simulations at a time and prints the table to `out`.
void run(const CityCatalog& catalog, const Options& options, std::ostream& out);

}  // namespace roam::survey
