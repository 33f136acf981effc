/*
 * Works out which identity to show and where its name comes from. Early returns give nothing
 * unless the stage, the care record and the identity's text all qualify; after that a result is
 * certain, though its name may be empty.
 */
#include "TallyRoam/Views/Profile/IdentityDisplay.hpp"

#include <algorithm>

#include "RoamCore/Engines/Care/IdentityRules.hpp"
#include "RoamCore/Records/Pets/StageRules.hpp"

namespace roam::app {

std::optional<IdentityDisplay> identityDisplay(const JourneyState& journey, const CareState& care,
                                               const CityCatalog& catalog, Instant now, const L10n& l10n) {
    const Stage stage = StageRules::current(static_cast<std::int64_t>(care.companionDays.size()));
    if (std::ranges::find(IdentityRules::stages, stage) == IdentityRules::stages.end())
        return std::nullopt;
    if (!care.identity)
        return std::nullopt;
    const std::optional<TravellerIdentity> identity = enumFromText<TravellerIdentity>(*care.identity);
    if (!identity)
        return std::nullopt;

    // Several letters may announce the same identity; the highest id wins, whatever their order in
    // the journey.
    const Letter* announcing = nullptr;
    for (const Letter& letter : journey.letters)
        if (letter.kind == Letter::Kind::identity && letter.identitySettlement &&
            letter.identitySettlement->identity == *identity && (!announcing || letter.id > announcing->id))
            announcing = &letter;

    const IdentityContent::Entry* entry = catalog.identities().entry(*identity);
    // The names stored in the announcing letter come before the catalog's, even while that letter
    // is undelivered. Without a letter or an entry the pointer is null.
    const LocalizedText* names = announcing ? &announcing->identitySettlement->names
                                 : entry    ? &entry->name
                                            : nullptr;
    IdentityDisplay display;
    display.name = LetterComposer::localized(names, l10n).value_or(std::string());
    display.basis = l10n("identity.basis." + std::string(enumText(*identity)));
    // A letter due exactly now counts as delivered. Before that the name and basis are shown, but
    // no letter id.
    if (announcing && announcing->deliverAt <= now)
        display.letterId = announcing->id;
    return display;
}

}  // namespace roam::app
