#include "TallyRoam/Model/AppModel.hpp"

#include "TallyRoam/Services/Encounters/CourierCollection.hpp"

#include <algorithm>

namespace roam::app {

bool showsCouriers(const AppModel& model) {
    // Encounters can run: the snapshot's stand-in for the hub, or a configured hub that offers them.
    if (model.hubBook().snapshotEncountersAvailable ||
        (model.hubConfigured() && model.hubBook().hubEncountersAvailable))
        return true;
    if (!model.state())
        return false;
    const auto& letters = model.state()->letters;
    return std::any_of(letters.begin(), letters.end(), [](const Letter& letter) {
        return (letter.encounter && letter.encounter->courier) || letter.routeCourierPhoto().has_value();
    });
}

}  // namespace roam::app
