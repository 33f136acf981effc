#pragma once

// The renders the trip pictures share with the notch and the riding pictures: the expanded notch
// measured to its content, the road strip of a 1440 × 900 screen, the daily letter that recalls the
// road's cat show, and the rain where the pet is. Each draws through `Snapshots::render` and leaves the
// model as it found it.
//
//     renderExpanded(model, metrics, "notch-expanded", folder);
//     renderRoadStrip(model, JourneyPhase::outbound, folder, "road-strip-cat",
//                     RoadShowFrame{RoadShowFrame::Kind::cat, 0});

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>

#include "RoamCore/Content/Catalog/CityCatalog.hpp"
#include "RoamCore/Records/Journey/JourneyPhase.hpp"
#include "RoamCore/Records/Pixels/RoadShowFrame.hpp"
#include "TallyRoam/Views/Notch/NotchMetrics.hpp"

#include <QSize>

namespace roam::app {

class AppModel;
class PetWeather;

namespace Snapshots {

// The panel with its shell, as tall as its content needs and at least 472 points wide.
void renderExpanded(AppModel& model, const NotchMetrics& metrics, const std::string& name,
                    const std::filesystem::path& folder);

// The half-width, medium strip (720 × 72) of a 1440 × 900 screen, whatever the user's strip settings:
// walking 48 columns in while `phase` is outbound, standing otherwise. Without a name the file is
// "road-strip-outbound" for the outbound phase and "road-strip-city" for every other. `weather` none:
// no rain.
void renderRoadStrip(AppModel& model, JourneyPhase phase, const std::filesystem::path& folder,
                     const std::optional<std::string>& name = std::nullopt,
                     std::optional<RoadShowFrame> roadShow = std::nullopt,
                     const PetWeather* weather = nullptr);

// The road recap's daily letter (520 × 620) in a scroll view; no file when the journey wrote none.
void renderRoadRecap(AppModel& model, const CityCatalog& catalog, const std::filesystem::path& folder,
                     std::int64_t idleDays, bool shortNote);

// Rain where the pet sees the weather: the card with the sketchbook ("floating-rain") and with the
// raincoat ("floating-rain-raincoat") at `size`, then the road strip in the rain ("road-strip-rain").
// Nothing without a journey.
void renderRainSurfaces(AppModel& model, QSize size, const std::filesystem::path& folder);

}  // namespace Snapshots

}  // namespace roam::app
