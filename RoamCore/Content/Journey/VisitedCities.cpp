/*
 * Turns a route into a set of canonical city ids and a count per id, doing only the work the last
 * call left over. Both lookups lock, then run the same catch-up step, which first asks whether the
 * stored progress still fits the route and catalog and otherwise clears it. Progress, set and
 * counts therefore change together, and copies and moves carry them as one.
 */
#include "RoamCore/Content/Journey/VisitedCities.hpp"

#include "RoamCore/Content/Catalog/CityCatalog.hpp"
#include "RoamCore/Content/World/CanonicalCityId.hpp"

#include <utility>

namespace roam {

VisitedCities::VisitedCities(const VisitedCities& other) {
    std::lock_guard lock(other.mutex_);
    generation_ = other.generation_;
    taken_ = other.taken_;
    first_ = other.first_;
    last_ = other.last_;
    visited_ = other.visited_;
    visits_ = other.visits_;
}

VisitedCities& VisitedCities::operator=(const VisitedCities& other) {
    if (this != &other) {
        // The copy locks the other's mutex and lets it go before this one is locked, so two
        // objects assigned to each other on two threads cannot deadlock.
        VisitedCities copy(other);
        std::lock_guard lock(mutex_);
        *this = std::move(copy);
    }
    return *this;
}

// A value being moved from is not shared with another thread: no lock.
VisitedCities::VisitedCities(VisitedCities&& other) noexcept
    : generation_(other.generation_),
      taken_(std::exchange(other.taken_, 0)),
      first_(std::move(other.first_)),
      last_(std::move(other.last_)),
      visited_(std::move(other.visited_)),
      visits_(std::move(other.visits_)) {
    // A moved-from container may still hold elements; with taken_ at 0 they would pass as current
    // and be counted again.
    other.visited_.clear();
    other.visits_.clear();
}

VisitedCities& VisitedCities::operator=(VisitedCities&& other) noexcept {
    generation_ = other.generation_;
    taken_ = std::exchange(other.taken_, 0);
    first_ = std::move(other.first_);
    last_ = std::move(other.last_);
    visited_ = std::move(other.visited_);
    visits_ = std::move(other.visits_);
    other.visited_.clear();
    other.visits_.clear();
    return *this;
}

bool VisitedCities::holds(const std::vector<std::string>& route, const CityCatalog& catalog) const {
    // A route only grows, so one that still has the first and the last entry taken in where they
    // were is the same route, longer or not.
    if (taken_ == 0)
        return generation_ == catalog.generation();
    // The size test must come before front() and the index. With 3 taken in and a route of 5,
    // entries 0 and 2 are compared.
    return generation_ == catalog.generation() && taken_ <= route.size() && route.front() == first_ &&
           route[taken_ - 1] == last_;
}

const std::unordered_set<std::string>& VisitedCities::of(const std::vector<std::string>& route,
                                                         const CityCatalog& catalog) {
    std::lock_guard lock(mutex_);
    takeIn(route, catalog);
    return visited_;
}

const std::unordered_map<std::string, std::int64_t>& VisitedCities::visits(
    const std::vector<std::string>& route, const CityCatalog& catalog) {
    std::lock_guard lock(mutex_);
    takeIn(route, catalog);
    return visits_;
}

void VisitedCities::takeIn(const std::vector<std::string>& route, const CityCatalog& catalog) {
    if (!holds(route, catalog)) {
        generation_ = catalog.generation();
        taken_ = 0;
        visited_.clear();
        visits_.clear();
    }
    for (; taken_ < route.size(); ++taken_) {
        // emplace returns the existing element for a repeat, so ids a, b, a give two cities and a
        // count of 2 for a.
        const auto city = visited_.emplace(canonicalCityIdView(catalog, route[taken_])).first;
        ++visits_[*city];
    }
    if (taken_ > 0) {
        first_ = route.front();
        last_ = route.back();
    }
}

}  // namespace roam
