#pragma once

// The saves of a pet of a given age, for the benchmarks that measure what a user feels at that age: the
// journey and the pet's record that the mail simulation ends with after `days` days of scans, first
// openings, reading and replies, written with the application's own store. A ten-year run takes minutes,
// so each age is made once into a folder of its own under `cache` and read from there by later runs
// (and by the application started on a copy of it); remove the folder to make it again.
//
//     const AgedJourney aged = agedJourney(3650, cacheFolder());
//     copyInto(aged.saves, dataFolder);

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>

#include "RoamCore/Aggregates/Journey/JourneyState.hpp"

namespace roam::test {

struct AgedJourney {
    int days = 0;
    std::filesystem::path saves;  // holds "journey.json" and "care.json"
    bool made = false;            // made by this call, not found in the cache
};

// The folder the benchmarks keep aged saves in: "TALLYROAM_AGED_JOURNEYS" when set, else
// "tallyroam-aged-journeys" in the temporary folder.
std::filesystem::path agedJourneyCache();

// The saves of a journey of `days` days that ends the day before the one it was made on (UTC), so a
// start soon after finds a pet whose last run was yesterday. Made into `cache` when not there yet.
AgedJourney agedJourney(int days, const std::filesystem::path& cache);

// A user who has been away a few days finds the last letters waiting: the `count` newest of the journey's
// letters (by delivery, the higher id first at one moment) are made unread. The simulated user reads
// every letter the day it comes.
void leaveNewestUnread(JourneyState& journey, std::size_t count);

// The aged saves copied into `folder` (made when missing) with the `count` newest letters unread, written
// with the application's own store.
void copyWithNewestUnread(const AgedJourney& aged, const std::filesystem::path& folder, std::size_t count);

// The age in words for a benchmark's table: "90 days", "1 year", "10 years".
std::string ageInWords(int days);

}  // namespace roam::test
