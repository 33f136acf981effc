#pragma once

// Moving between the main window's tabs: whatever is open over a tab (a moment card, the reading
// ritual, a room page, a box, a stray letter, settings, accounts) closes, and the home page returns to
// the room, also when the tab shown is the one asked for.

#include "TallyRoam/Flows/Presence/PresenceFlows.hpp"
#include "TallyRoam/Model/AppModel.hpp"

namespace roam::app {

void navigate(AppModel& model, MainTab tab);
// The same; then, when that left the home room on screen in the main window, the day's companion mail.
void navigate(AppModel& model, MainTab tab, PresenceFlows& presence);

}  // namespace roam::app
