#pragma once

// The first day each city was arrived at, over the day records of the closed days, kept beside the
// journey. Whether the pet stayed in a city before a letter is asked for nearly every letter, and for
// a city it never saw the answer is a walk over every day of a long life; the table takes in only the
// days closed since it was last asked.
//
//   const bool before = journey.arrivalDays.arrivedBefore(journey.days, journey.openDate, cityId, day);
//
// It is a cache, never saved: it equals any other. It relies on what the journey's own operations
// keep: a closed day's arrivals stay as they were (the day step writes only the open days, and its
// rollback drops the table with the journey's other caches). A day map that no longer begins with the
// day it took in first, or lacks the last one, or an open day earlier than the days it took in, is
// read afresh. Threads that share one journey share its table: each operation and each copy holds its
// lock.

#include <map>
#include <optional>
#include <string>

#include "RoamCore/Records/Journey/DayRecord.hpp"
#include "RoamCore/Support/CacheMutex.hpp"

namespace roam {

class ArrivalDays {
  public:
    ArrivalDays() = default;
    ArrivalDays(const ArrivalDays& other);
    ArrivalDays& operator=(const ArrivalDays& other);
    // A moved-from table is empty, and knows it.
    ArrivalDays(ArrivalDays&& other) noexcept;
    ArrivalDays& operator=(ArrivalDays&& other) noexcept;
    ~ArrivalDays() = default;

    // Whether a day record before `day` (a day key) lists an arrival at `cityId`; the days from
    // `openDate` on are still open, and read as they stand.
    bool arrivedBefore(const std::map<std::string, DayRecord>& days, const std::string& openDate,
                       const std::string& cityId, const std::string& day);

    // Two journeys that differ only in what they have looked up are the same journey.
    bool operator==(const ArrivalDays&) const { return true; }

  private:
    bool holds(const std::map<std::string, DayRecord>& days, const std::string& openDate) const;
    void clear();

    std::string takenBelow_;                 // every day record before this key is taken in
    std::optional<std::string> firstTaken_;  // the first and the last record taken in
    std::string lastTaken_;
    std::map<std::string, std::string, std::less<>> firstDays_;  // city → the first day it was arrived at
    CacheMutex mutex_;
};

}  // namespace roam
