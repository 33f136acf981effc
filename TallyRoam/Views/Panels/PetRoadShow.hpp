#pragma once

// The road show a pet on the desktop plays, the same for the card's pet and the strip's: once the pet's
// scene can be seen and motion is allowed, the model's pending show is asked for and played through the
// shared interaction; a new request, or none, ends the show under way first.
//
//     PetRoadShow show(model, interaction, reactions);
//     if (show.follow(sceneVisible)) refresh();
//     sprite.setRoadShow(show.frame(preview));

#include <memory>
#include <optional>

#include "TallyRoam/Views/Panels/FloatingInteraction.hpp"

namespace roam::app {

class PetRoadShow {
  public:
    // Without reactions no show is ever asked for.
    PetRoadShow(AppModel& model, FloatingInteraction& interaction, FloatingReactions* reactions);
    ~PetRoadShow();
    PetRoadShow(const PetRoadShow&) = delete;
    PetRoadShow& operator=(const PetRoadShow&) = delete;

    // Asks again with the scene seen or not; true when the request changed (the show was restarted).
    bool follow(bool sceneVisible);
    // The request in use: none while the scene is hidden or motion is to be reduced.
    const std::optional<RoadShowRequest>& request() const { return request_; }
    // The frame to draw: `preview` when given, else the live one while a request is in use.
    std::optional<RoadShowFrame> frame(const std::optional<RoadShowFrame>& preview = std::nullopt) const;
    // Ends the show (its view goes); its last frame change reaches nobody.
    void stop() { show_.reset(); }

  private:
    AppModel& model_;
    FloatingInteraction& interaction_;
    FloatingReactions* reactions_;
    bool asked_ = false;
    std::optional<RoadShowRequest> request_;
    std::unique_ptr<FloatingInteraction::RoadShow> show_;
};

}  // namespace roam::app
