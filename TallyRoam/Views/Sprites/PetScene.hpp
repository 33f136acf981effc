#pragma once

// What stands behind the pet: its room at home, the road while it travels (or the vehicle it rides),
// the city where it stays. The floating window and the moment postcard draw the same scene.

#include "RoamCore/Aggregates/Journey/JourneyState.hpp"
#include "RoamCore/Content/Catalog/CityCatalog.hpp"
#include "RoamCore/Records/Pixels/FloatingScene.hpp"
#include "RoamCore/Support/Instant.hpp"

namespace roam::app {

FloatingScene floatingScene(const JourneyState& journey, const CityCatalog& catalog, Instant now);

}  // namespace roam::app
