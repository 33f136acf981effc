#pragma once

// The cities a journey's route has reached, by the catalog's own ids, kept beside the journey. A
// long life's route names the same few cities over and over, and every homecoming asks which of them
// the pet has seen; the set takes in only the entries added since it was last asked.
//
//   const std::unordered_set<std::string>& seen = journey.visitedCities.of(journey.route, catalog);
//   const std::int64_t stays = journey.visitedCities.visits(journey.route, catalog).at(id);
//
// It is a cache, never saved: it equals any other, and it starts again from the whole route when
// the route no longer begins with the entries it took in or the catalog is another one. Threads that
// share one journey share its set: each operation and each copy holds its lock.

#include <cstddef>
#include <cstdint>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "RoamCore/Support/CacheMutex.hpp"

namespace roam {

class CityCatalog;

class VisitedCities {
  public:
    VisitedCities() = default;
    VisitedCities(const VisitedCities& other);
    VisitedCities& operator=(const VisitedCities& other);
    // A moved-from cache is empty, and knows it.
    VisitedCities(VisitedCities&& other) noexcept;
    VisitedCities& operator=(VisitedCities&& other) noexcept;
    ~VisitedCities() = default;

    // The canonical ids of every entry of `route` under `catalog`.
    const std::unordered_set<std::string>& of(const std::vector<std::string>& route,
                                              const CityCatalog& catalog);
    // How many entries of `route` name each of those cities.
    const std::unordered_map<std::string, std::int64_t>& visits(const std::vector<std::string>& route,
                                                                 const CityCatalog& catalog);

    // Two journeys that differ only in what they have looked up are the same journey.
    bool operator==(const VisitedCities&) const { return true; }

  private:
    bool holds(const std::vector<std::string>& route, const CityCatalog& catalog) const;
    void takeIn(const std::vector<std::string>& route, const CityCatalog& catalog);

    std::uint64_t generation_ = 0;  // of the catalog the ids were looked up in
    std::size_t taken_ = 0;         // route entries taken in
    std::string first_;             // the first and the last of them, to know the route again
    std::string last_;
    std::unordered_set<std::string> visited_;
    std::unordered_map<std::string, std::int64_t> visits_;
    CacheMutex mutex_;
};

}  // namespace roam
