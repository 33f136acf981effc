/*
 * Switches tabs through the model first, so the presence flows then see the page already shown.
 */
#include "TallyRoam/Flows/Identity/Navigation.hpp"

namespace roam::app {

void navigate(AppModel& model, MainTab tab) {
    model.navigate(tab);
}

void navigate(AppModel& model, MainTab tab, PresenceFlows& presence) {
    model.navigate(tab);
    presence.postOfficeDidDisplay(PostOfficeSurface::mainWindow);
}

}  // namespace roam::app
