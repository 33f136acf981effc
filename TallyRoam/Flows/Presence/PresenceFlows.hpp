#pragma once

// The main window coming on screen and the post office at home: the day's first opening brings the
// companion mail (a reunion letter after days away, the day marked as opened, the day's mail), and the
// pet answers a ride crew's postcard.

#include <cstdint>

#include "RoamCore/Records/Correspondence/PenPalCategory.hpp"
#include "TallyRoam/Flows/Common/FlowOutcome.hpp"
#include "TallyRoam/Model/AppModel.hpp"

namespace roam::app {

enum class PostOfficeSurface { mainWindow, floating, notch };

class PresenceFlows {
  public:
    PresenceFlows(AppModel& model, AppModel::Clock clock) : model_(model), clock_(std::move(clock)) {}

    // Shown: the companion mail, the transit encounters unless a usage read runs, the companion mail once
    // more when the home room is what is on screen, and the dashboard's figures when it shows and the run
    // loop runs. Hidden: the moment card goes. The hub's correspondence follows the model's flag (the
    // shell's hub services).
    void setMainWindowPresented(bool presented);
    // The day's first opening: `unchanged` on every later opening of the same day; `refused` while the
    // loaded letters wait to be settled.
    FlowOutcome processCompanionMail();
    // Runs the companion mail when the home room is really on screen in the main window.
    void postOfficeDidDisplay(PostOfficeSurface surface);
    // Moving to a tab closes whatever is open over it and brings the home page back to the room; when
    // that leaves the room on screen in the main window, the day's companion mail follows.
    void navigate(MainTab tab);
    // The pet's answer to the driver postcard a read letter carries, once. Saves the journey alone and
    // answers `done` once it is on disk; a failed write keeps the answer out of memory as well.
    FlowOutcome replyToDriver(std::int64_t letterId, PenPalCategory category);

  private:
    AppModel& model_;
    AppModel::Clock clock_;
};

}  // namespace roam::app
