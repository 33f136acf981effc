/*
 * Says how far back each period reaches and derives new selections with a client or model filter
 * switched on, replaced or removed.
 */
#include "TallyRoam/Services/Dashboard/DashboardSelection.hpp"

namespace roam::app {

// Today counts as a day of the range, so each number is one less than the days covered: 6 for a
// week of seven.
std::optional<int> daysBack(DashboardPeriod period) {
    switch (period) {
        case DashboardPeriod::today:
            return 0;
        case DashboardPeriod::week:
            return 6;
        case DashboardPeriod::month:
            return 29;
        case DashboardPeriod::quarter:
            return 89;
        case DashboardPeriod::year:
            return 364;
        case DashboardPeriod::all:
            return std::nullopt;
    }
    return std::nullopt;
}

namespace {

std::optional<std::string> toggled(const std::optional<std::string>& current, std::string_view name) {
    // An empty filter equals no name, not even an empty one, so a first choice always sets the
    // filter.
    if (current == name)
        return std::nullopt;
    return std::string(name);
}

}  // namespace

DashboardSelection DashboardSelection::togglingClient(std::string_view name) const {
    // Works on a copy, so the other fields carry over and the caller has to store the result.
    DashboardSelection next = *this;
    next.client = toggled(client, name);
    return next;
}

DashboardSelection DashboardSelection::togglingModel(std::string_view name) const {
    DashboardSelection next = *this;
    next.model = toggled(model, name);
    return next;
}

}  // namespace roam::app
