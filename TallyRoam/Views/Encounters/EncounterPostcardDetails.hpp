#pragma once

// The words of an encounter postcard, one value for the three kinds (a meeting in a city, with another
// user's pet or a courier; two pets on the same vehicle): the picture's spoken label and badge, the
// place line with its name in the other language, the heading and the postal stamp, and for a
// courier its own section. A courier met on the road has no section: the card is the courier's own. The frame
// view shows any of them the same way.
//
//     const auto details = EncounterPostcardDetails::city(photo, catalog.city(photo.cityId), catalog, l10n);
//     auto* card = new EncounterPostcardFrame(picture, details, dateText, voice, signature);

#include <optional>
#include <string>

#include "RoamCore/Content/Catalog/CityCatalog.hpp"
#include "RoamCore/Content/Encounters/TransitEncounterCard.hpp"
#include "RoamCore/Records/Encounters/CourierSnapshot.hpp"
#include "RoamCore/Records/Encounters/EncounterPhoto.hpp"
#include "TallyRoam/Localization/L10n.hpp"
#include "TallyRoam/Views/Encounters/CourierDisplay.hpp"

namespace roam::app {

struct EncounterPostcardDetails {
    enum class Icon { pin, travellers };  // before the place line

    std::string accessibilityLabel;
    std::string badge;
    std::string location;
    Icon detailIcon = Icon::pin;
    std::string alternateName;  // the place or partner in the other language
    std::string heading;
    std::string stampCode;
    std::optional<CourierDisplay> courier{};
    std::optional<std::string> courierHeading{};
    bool operator==(const EncounterPostcardDetails&) const = default;

    // A meeting in `city` (the catalog's placeholder for an id it does not know).
    static EncounterPostcardDetails city(const EncounterPhoto& photo, const City& city,
                                         const CityCatalog& catalog, const L10n& l10n);
    // A courier met on the road between cities; the region is named as a label ("Yellow Sea").
    static EncounterPostcardDetails routeCourier(const TransitEncounterCard& card,
                                                 const CourierDisplay& display, const L10n& l10n);
    // Two pets on the same vehicle.
    static EncounterPostcardDetails sameRide(const TransitEncounterCard& card, const SameRidePhoto& photo,
                                             const L10n& l10n);
};

// English beside Chinese words, Chinese beside English ones.
Language otherLanguage(Language language);

}  // namespace roam::app
