/*
 * Picks the body to draw from companion days, leaving the day thresholds to StageRules::current.
 */
#include "RoamCore/Records/Pets/PetForm.hpp"

#include "RoamCore/Records/Pets/StageRules.hpp"

namespace roam {

PetForm currentPetForm(std::int64_t companionDays) {
    // 4 days is still a hatchling, 5 a juvenile, 20 and 340 both a teen.
    switch (StageRules::current(companionDays)) {
        case Stage::egg:
        case Stage::hatchling:
            return PetForm::hatchling;
        case Stage::juvenile:
            return PetForm::juvenile;
        case Stage::teen:
        case Stage::traveler:
        case Stage::veteran:
        case Stage::legend:
            break;
    }
    return PetForm::teen;
}

}  // namespace roam
