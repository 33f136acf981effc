#pragma once

// The saves of a whole-application run, read with the application's own save store: the first journey
// and pet of a fresh data folder, and the check of a folder the application left behind against what an
// earlier check of the same folder saw.

#include <cstdint>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "RoamCore/Support/Instant.hpp"

namespace roam::desktop {

struct SaveSummary {
    std::map<std::int64_t, double> deliverAt;  // letter id → when it arrives, Unix seconds
    std::size_t days = 0;                      // day records
    double km = 0;
    std::int64_t trips = 0;
};

// A journey from Shanghai and its pet, opened on the day of `now` (UTC).
void seedSaves(const std::filesystem::path& folder, Instant now);

// What is wrong with the folder's saves, each fault in words: a file that does not load, a letter twice
// or without its delivery time; against `earlier`, a letter gone or moved and a journey that shrank.
// The check reads a copy of the two files: a load may move a damaged file aside, and the evidence must
// stay where the application left it.
std::vector<std::string> checkSaves(const std::filesystem::path& folder, const SaveSummary* earlier,
                                    SaveSummary& summary);

}  // namespace roam::desktop
