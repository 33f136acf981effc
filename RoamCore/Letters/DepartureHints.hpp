#pragma once

#include <optional>

#include "RoamCore/Catalog/CityCatalog.hpp"
#include "RoamCore/Journey/JourneyState.hpp"
#include "RoamCore/Letters/DepartureHint.hpp"
#include "RoamCore/Support/Calendar.hpp"

namespace roam {

// The departure hint for the trip that waits to leave: nothing unless the journey is pending and the
// catalog has travel writing. The catalog carries no travel writing yet, so no hint is written.
std::optional<DepartureHint> pendingDepartureHint(const JourneyState& journey, const CityCatalog& catalog,
                                                  const Calendar& calendar);

}  // namespace roam
