#pragma once

#include <array>
#include <cstdint>

#include "RoamCore/Support/Json.hpp"

namespace roam {

// The body the pet is drawn with.
enum class PetForm { hatchling, juvenile, teen };

constexpr auto enumTexts(PetForm) {
    return enumTextTable<PetForm>(
        "PetForm",
        {{PetForm::hatchling, "hatchling"}, {PetForm::juvenile, "juvenile"}, {PetForm::teen, "teen"}});
}

inline constexpr std::array<PetForm, 3> allPetForms{PetForm::hatchling, PetForm::juvenile, PetForm::teen};

// The form of the growth stage reached after that many companion days: egg and hatchling draw the
// hatchling, juvenile the juvenile, every later stage the teen.
PetForm currentPetForm(std::int64_t companionDays);

}  // namespace roam
