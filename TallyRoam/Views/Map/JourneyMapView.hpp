#pragma once

// The map of the current journey: the trip's region or the world, with the pet's position blinking
// while it is away (when `animate`), still otherwise. Redraws when its input or the theme changes.
//
//     auto* map = new JourneyMapView;
//     map->setInput({.state = journey, .catalog = catalog, .availableWidth = 360, .animate = true});

#include <optional>

#include "RoamCore/Aggregates/Journey/JourneyState.hpp"
#include "RoamCore/Content/Catalog/CityCatalog.hpp"
#include "TallyRoam/Model/Settings.hpp"
#include "TallyRoam/Views/Map/PixelMapView.hpp"

namespace roam::app {

class AppModel;

class JourneyMapView final : public PixelMapView {
  public:
    struct Input {
        std::optional<JourneyState> state = std::nullopt;
        std::optional<CityCatalog> catalog = std::nullopt;
        int availableWidth = 0;
        std::optional<QColor> borderColour = std::nullopt;
        bool animate = false;
        JourneyMapScope scope = JourneyMapScope::region;
    };
    explicit JourneyMapView(ViewTimers* timers = nullptr, QWidget* parent = nullptr);
    void setInput(Input input);
    // Follows the model's journey, catalog and map scope from now on.
    void follow(AppModel& model, int availableWidth, bool animate);
    const Input& input() const { return input_; }

  protected:
    bool event(QEvent* event) override;
    void showEvent(QShowEvent* event) override;

  private:
    void syncFrames();
    Input input_;
};

}  // namespace roam::app
