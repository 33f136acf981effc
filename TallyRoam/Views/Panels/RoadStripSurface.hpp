#pragma once

// The road strip as the floating controller drives it: the band along a screen's edge with the walking
// pet, shown in place of the card when the floating style is the road strip. The controller makes one
// through the factory it is given (the strip's own folder stands above this one), hands it the pointer
// callbacks, gives it the reaction's line and closes it by dropping it.
//
//     strip = options.makeRoadStrip({.model = model, .interaction = interaction, .reactions = reactions});
//     strip->show({.onClick = [this](int count, bool dragged) { click(count, dragged); }});

#include <functional>
#include <memory>
#include <optional>

#include "TallyRoam/Flows/Presence/FloatingSpeech.hpp"

#include <QPointF>
#include <QRectF>

class QMenu;

namespace roam::app {

class AppModel;
class BondFlows;
class FloatingInteraction;
class FloatingReactions;
class PetWeather;

class RoadStripSurface {
  public:
    // What the strip reads and plays through; all outlive it.
    struct Context {
        AppModel& model;
        FloatingInteraction& interaction;
        FloatingReactions* reactions = nullptr;  // none: no road shows
        const PetWeather* weather = nullptr;     // none: the pet sees no rain
        BondFlows* bond = nullptr;               // none: bond increases show no cue
        const FloatingSpeech* speech = nullptr;
    };
    struct Hooks {
        std::function<void()> onPress = {};
        // The pointer in the card's coordinates at scale 1, none once it left the pet; seconds.
        std::function<void(std::optional<QPointF>, double)> onPointer = {};
        // Only for a release over the pet.
        std::function<void(int, bool)> onClick = {};
        // Whenever the strip looks again at whether it can be seen.
        std::function<void()> onVisibilityChange = {};
        std::function<QMenu*()> menu = {};
    };
    using Factory = std::function<std::unique_ptr<RoadStripSurface>(const Context&)>;

    virtual ~RoadStripSurface() = default;

    virtual void show(Hooks hooks) = 0;
    // The reaction's line in a bubble over the pet; none takes the bubble away.
    virtual void setSpeech(std::optional<FloatingLine> line) = 0;
    // Whether the pet's panel is on screen where somebody can see it.
    virtual bool isPetVisible() const = 0;
    // The pet's panel on the desktop.
    virtual QRectF petFrame() const = 0;
    // The side of one strip pixel, points.
    virtual double pixel() const = 0;
};

}  // namespace roam::app
