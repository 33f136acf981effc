#pragma once

// A courier's words as the collection card and the postcards show them, in the current language: its
// name (its id when it has none in any language), its introduction, its tier and, for a courier of a
// numbered set, where it stands in the set. Its texts are the hub's, shown isolated
// (`LetterComposer::outsideWords`).
//
//     const CourierDisplay display = CourierDisplay::of(photo.courier, l10n);

#include <optional>
#include <string>

#include "RoamCore/Records/Encounters/CourierSnapshot.hpp"
#include "TallyRoam/Localization/L10n.hpp"

namespace roam::app {

struct CourierDisplay {
    std::string name;                  // the courier's id when it has no name
    std::string intro;                 // may be empty
    std::string tier;                  // "Rare", "稀有", …
    std::optional<std::string> set{};  // "Harbour cats · no. 3 of 12"
    bool operator==(const CourierDisplay&) const = default;

    static CourierDisplay of(const CourierSnapshot& courier, const L10n& l10n);
};

}  // namespace roam::app
