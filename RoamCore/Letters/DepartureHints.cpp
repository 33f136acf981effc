#include "RoamCore/Letters/DepartureHints.hpp"

namespace roam {

std::optional<DepartureHint> pendingDepartureHint(const JourneyState& journey, const CityCatalog&,
                                                  const Calendar&) {
    if (journey.phase != JourneyState::Phase::pending) {
        return std::nullopt;
    }
    // The hint is drawn from the travel writing's departure hints, which no catalog loads yet.
    return std::nullopt;
}

}  // namespace roam
