#include "TallyRoam/Flows/Identity/Navigation.hpp"

namespace roam::app {

void navigate(AppModel& model, MainTab tab) {
    model.setDisplayedPetMoment(std::nullopt);
    model.setRitualLetterID(std::nullopt);
    model.setHomePage(HomePage::room);
    model.setPresentedBoxID(std::nullopt);
    model.setBoxResult(std::nullopt);
    model.setPresentedStrayLetter(std::nullopt);
    model.setTab(tab);
    model.setShowingSettings(false);
    model.setShowingAccounts(false);
}

}  // namespace roam::app
