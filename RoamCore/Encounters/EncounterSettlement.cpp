/*
 * Finds the encounter photos still waiting for a letter by comparing their slots with those of the
 * photos letters already hold, and puts them in a repeatable order. It only reads the journey.
 */
#include "RoamCore/Encounters/EncounterSettlement.hpp"

#include <algorithm>
#include <set>

namespace roam {

std::vector<EncounterPhoto> dueEncounterPhotos(const JourneyState& journey, const std::string& day) {
    std::vector<EncounterPhoto> due;
    if (!journey.encounterPhotos) {
        return due;
    }
    std::set<EncounterPhoto::Slot> lettered;
    for (const Letter& letter : journey.letters) {
        if (letter.encounter) {
            lettered.insert(letter.encounter->slot());
        }
    }
    for (const EncounterPhoto& photo : *journey.encounterPhotos) {
        // Dates compare as text, which follows the calendar for zero-padded keys: "2026-03-05"
        // comes before "2026-03-10".
        if (photo.localDate <= day && !lettered.contains(photo.slot())) {
            due.push_back(photo);
        }
    }
    // City photos come before courier photos, then ids ascend; the stable sort leaves full ties in
    // the journey's order.
    std::stable_sort(due.begin(), due.end(), [](const EncounterPhoto& a, const EncounterPhoto& b) {
        const bool aCourier = a.courier.has_value();
        const bool bCourier = b.courier.has_value();
        if (aCourier != bCourier) {
            return !aCourier;
        }
        const std::string& aKey = aCourier ? a.courier->id : a.cityId;
        const std::string& bKey = bCourier ? b.courier->id : b.cityId;
        if (aKey != bKey) {
            return aKey < bKey;
        }
        // A photo without a spot counts as -1 and so precedes spot 0 of the same city.
        return a.spotIndex.value_or(-1) < b.spotIndex.value_or(-1);
    });
    return due;
}

void settleEncounters(JourneyState&, const std::string&, const CityCatalog&, const Calendar&,
                      const DeliveryTime&) {
    // Without encounter postcard content there is no line to write a due photo's letter with; the
    // photo stays pending and is settled once the content exists.
}

}  // namespace roam
