#pragma once

// What the model asks of the services around it: the software-update wrapper, the widget files, the
// weather reader, the local metrics, the encounter and shared-ride work and the run loop. Each service
// fills its part as it is built; until then the model calls these, which do nothing, and tests put a
// recording stand-in in their place to see what a setting or a save set off.

#include <optional>
#include <string>

#include "RoamCore/Aggregates/Journey/JourneyState.hpp"
#include "RoamCore/Support/Instant.hpp"
#include "RoamCore/Support/Language.hpp"

namespace roam::app {

class ModelServices {
  public:
    virtual ~ModelServices() = default;

    // The update wrapper's language: a resolved language, never "system".
    virtual void setUpdaterLanguage(Language) {}
    // The journey's widget files, then the postcard widget.
    virtual void refreshWidget() {}
    virtual void refreshPostcardWidget() {}
    // The postcard widget's files after an appearance change; a failure is the service's to ignore.
    virtual void writePostcardWidget() {}
    // The city whose weather the floating pet shows for this journey; none when it has none.
    virtual std::optional<std::string> petWeatherCityID(const JourneyState&) { return std::nullopt; }
    virtual void schedulePetWeatherRefresh(std::optional<Instant> /*at*/) {}
    // Cancels the footprints fetch and its network watch, and forgets the trip's footprints.
    virtual void stopFootprints() {}
    // Cancels the transit encounter work and the ride invitation waiting for an answer.
    virtual void cancelTransitEncounter() {}
    virtual void cancelPendingRideInvitation() {}
    // The dashboard store's today.
    virtual void updateDashboardToday(const std::string& /*dayKey*/) {}
    // Stops what writes on its own: the plan-quota reads, the run loop's timers, a scheduled scan.
    virtual void stopRunLoop() {}
    // Forgets the usage data and transient state of the previous run, before a resume.
    virtual void forgetRun() {}
};

}  // namespace roam::app
