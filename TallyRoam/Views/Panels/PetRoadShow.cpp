/*
 * Keeps at most one show and replaces it when the wanted request changes. follow() works out that
 * request and compares it with the one in use; frame() then reads the live frame from the
 * interaction.
 */
#include "TallyRoam/Views/Panels/PetRoadShow.hpp"

#include "TallyRoam/Views/Sprites/DisplaySleepMonitor.hpp"

namespace roam::app {

PetRoadShow::PetRoadShow(AppModel& model, FloatingInteraction& interaction, FloatingReactions* reactions)
    : model_(model), interaction_(interaction), reactions_(reactions) {}

PetRoadShow::~PetRoadShow() = default;

bool PetRoadShow::follow(bool sceneVisible) {
    std::optional<RoadShowRequest> request;
    if (reactions_ != nullptr && sceneVisible && !DisplaySleepMonitor::shared().reducesMotion())
        request = reactions_->roadShowRequest();
    // Without asked_, a first call that finds no request would match the empty request_ and report
    // no change; with it, the first call returns true.
    if (asked_ && request == request_)
        return false;
    asked_ = true;
    request_ = request;
    show_.reset();  // the old show clears its frame before the new one waits for its own
    if (request)
        show_ = interaction_.playRoadShow(request, *reactions_, [&model = model_] { return model.now(); });
    return true;
}

std::optional<RoadShowFrame> PetRoadShow::frame(const std::optional<RoadShowFrame>& preview) const {
    if (preview)
        return preview;
    if (request_)
        return interaction_.roadShowFrame();
    return std::nullopt;
}

}  // namespace roam::app
