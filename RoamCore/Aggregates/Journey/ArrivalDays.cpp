/*
 * Answers whether a city was reached before a given day by folding closed day records into a table
 * of first arrivals. Each query checks the table against the day map, extends it up to a mark,
 * then scans the records from the mark on. The helpers take no lock themselves; the query calls
 * them with it held.
 */
#include "RoamCore/Aggregates/Journey/ArrivalDays.hpp"

#include <algorithm>
#include <utility>

namespace roam {

ArrivalDays::ArrivalDays(const ArrivalDays& other) {
    std::lock_guard lock(other.mutex_);
    takenBelow_ = other.takenBelow_;
    firstTaken_ = other.firstTaken_;
    lastTaken_ = other.lastTaken_;
    firstDays_ = other.firstDays_;
}

ArrivalDays& ArrivalDays::operator=(const ArrivalDays& other) {
    if (this != &other) {
        // Copying first releases the other table's lock before this one's is taken, so two tables
        // assigned to each other on two threads cannot deadlock.
        ArrivalDays copy(other);
        std::lock_guard lock(mutex_);
        *this = std::move(copy);
    }
    return *this;
}

// A value being moved from is not shared with another thread: no lock.
ArrivalDays::ArrivalDays(ArrivalDays&& other) noexcept
    : takenBelow_(std::move(other.takenBelow_)),
      firstTaken_(std::move(other.firstTaken_)),
      lastTaken_(std::move(other.lastTaken_)),
      firstDays_(std::move(other.firstDays_)) {
    // A moved-from optional still holds a value, so the members must be reset explicitly.
    other.clear();
}

ArrivalDays& ArrivalDays::operator=(ArrivalDays&& other) noexcept {
    if (this != &other) {
        takenBelow_ = std::move(other.takenBelow_);
        firstTaken_ = std::move(other.firstTaken_);
        lastTaken_ = std::move(other.lastTaken_);
        firstDays_ = std::move(other.firstDays_);
        other.clear();
    }
    return *this;
}

void ArrivalDays::clear() {
    takenBelow_.clear();
    firstTaken_.reset();
    lastTaken_.clear();
    firstDays_.clear();
}

bool ArrivalDays::holds(const std::map<std::string, DayRecord>& days, const std::string& openDate) const {
    if (openDate < takenBelow_)
        return false;  // days taken in as closed are open again
    // The mark can advance over a gap without records; one that appears below it later would
    // otherwise be skipped.
    if (!firstTaken_)
        return days.empty() || days.begin()->first >= takenBelow_;
    return !days.empty() && days.begin()->first == *firstTaken_ && days.contains(lastTaken_);
}

bool ArrivalDays::arrivedBefore(const std::map<std::string, DayRecord>& days, const std::string& openDate,
                                const std::string& cityId, const std::string& day) {
    std::lock_guard lock(mutex_);
    if (!holds(days, openDate))
        clear();
    // Day keys sort as days, so the closed days before the letter's are those below both keys.
    const std::string& closedBelow = std::min(day, openDate);
    // With the mark at day 3, a letter on day 8 and day 6 open, this takes in days 3 to 5; the
    // last loop reads 6 and 7.
    if (closedBelow > takenBelow_) {
        for (auto record = days.lower_bound(takenBelow_); record != days.end() && record->first < closedBelow;
             ++record) {
            // Records come in ascending order, so an entry already present is the earlier day and
            // stays.
            for (const std::string& arrival : record->second.arrivals)
                firstDays_.try_emplace(arrival, record->first);
            if (!firstTaken_)
                firstTaken_ = record->first;
            lastTaken_ = record->first;
        }
        takenBelow_ = closedBelow;
    }
    // The table may reach past this letter's day after a query for a later one, hence the
    // comparison.
    if (const auto found = firstDays_.find(cityId); found != firstDays_.end() && found->second < day)
        return true;
    for (auto record = days.lower_bound(takenBelow_); record != days.end() && record->first < day; ++record)
        if (std::find(record->second.arrivals.begin(), record->second.arrivals.end(), cityId) !=
            record->second.arrivals.end())
            return true;
    return false;
}

}  // namespace roam
