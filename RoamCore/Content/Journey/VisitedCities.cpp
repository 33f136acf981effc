#include "RoamCore/Content/Journey/VisitedCities.hpp"

#include "RoamCore/Content/Catalog/CityCatalog.hpp"
#include "RoamCore/Content/World/CanonicalCityId.hpp"

#include <utility>

namespace roam {

VisitedCities::VisitedCities(VisitedCities&& other) noexcept
    : generation_(other.generation_),
      taken_(std::exchange(other.taken_, 0)),
      first_(std::move(other.first_)),
      last_(std::move(other.last_)),
      visited_(std::move(other.visited_)) {
    other.visited_.clear();
}

VisitedCities& VisitedCities::operator=(VisitedCities&& other) noexcept {
    generation_ = other.generation_;
    taken_ = std::exchange(other.taken_, 0);
    first_ = std::move(other.first_);
    last_ = std::move(other.last_);
    visited_ = std::move(other.visited_);
    other.visited_.clear();
    return *this;
}

bool VisitedCities::holds(const std::vector<std::string>& route, const CityCatalog& catalog) const {
    // A route only grows, so one that still has the first and the last entry taken in where they
    // were is the same route, longer or not.
    if (taken_ == 0)
        return generation_ == catalog.generation();
    return generation_ == catalog.generation() && taken_ <= route.size() && route.front() == first_ &&
           route[taken_ - 1] == last_;
}

const std::unordered_set<std::string>& VisitedCities::of(const std::vector<std::string>& route,
                                                         const CityCatalog& catalog) {
    if (!holds(route, catalog)) {
        generation_ = catalog.generation();
        taken_ = 0;
        visited_.clear();
    }
    for (; taken_ < route.size(); ++taken_)
        visited_.emplace(canonicalCityIdView(catalog, route[taken_]));
    if (taken_ > 0) {
        first_ = route.front();
        last_ = route.back();
    }
    return visited_;
}

}  // namespace roam
