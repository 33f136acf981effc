/*
 * Resolves a courier snapshot into display strings in one pass, with the id standing in for a
 * missing name and an empty text for a missing introduction.
 */
#include "TallyRoam/Views/Encounters/CourierDisplay.hpp"

#include "RoamCore/Display/Letters/LetterComposer.hpp"

namespace roam::app {

CourierDisplay CourierDisplay::of(const CourierSnapshot& courier, const L10n& l10n) {
    CourierDisplay display{.name = LetterComposer::outsideWords(courier.names, l10n).value_or(courier.id),
                           .intro = LetterComposer::outsideWords(courier.intro, l10n).value_or(""),
                           .tier = l10n("couriers.tier." + std::string(enumText(courier.tier)))};
    // A courier outside any set leaves the optional empty, which callers read as no set line.
    if (courier.set)
        display.set = l10n("couriers.setMember",
                           LetterComposer::outsideWords(courier.set->names, l10n).value_or(courier.set->id),
                           courier.set->number, courier.set->size);
    return display;
}

}  // namespace roam::app
