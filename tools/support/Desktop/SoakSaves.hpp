#pragma once

// The saves of a whole-application run, read with the application's own save store: the first journey
// and pet of a fresh data folder, and the check of a folder the application left behind against what an
// earlier check of the same folder saw.

#include <cstdint>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "RoamCore/Aggregates/Care/CareState.hpp"
#include "RoamCore/Aggregates/Journey/JourneyState.hpp"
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

// A journey of `days` days up to yesterday (UTC), played by the tests' simulation over the bundled
// content, and its pet, with the letters settled as the last run left them: every letter that had come
// by `end` delivered. A start today is the start the day after the last run.
struct LongJourney {
    JourneyState journey;
    CareState care;
    Instant end;  // the moment after the last letter: a start the day after the last run
};
LongJourney longJourney(int days);
// The same made by the mail simulation (the day's scans, the first openings, reading and replies, the
// mail workflow), over `days` days up to yesterday, and then set on the road: a pet at home or waiting
// to leave sets off at the next start, one staying moves on, one on the road stays there.
LongJourney mailedJourney(int days, Instant now);
// Writes both saves into `folder` with the application's own store.
void writeSaves(const std::filesystem::path& folder, const JourneyState& journey, const CareState& care);

// What is wrong with the folder's saves, each fault in words: a file that does not load, a letter twice
// or without its delivery time; against `earlier`, a letter gone or moved and a journey that shrank.
// The check reads a copy of the two files: a load may move a damaged file aside, and the evidence must
// stay where the application left it.
std::vector<std::string> checkSaves(const std::filesystem::path& folder, const SaveSummary* earlier,
                                    SaveSummary& summary);

}  // namespace roam::desktop
