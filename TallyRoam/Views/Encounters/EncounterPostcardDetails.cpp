/*
 * Turns a photo or a transit card into the finished strings a postcard frame draws, with one
 * factory for each kind of meeting. Each resolves its names through the given L10n, then takes the
 * alternate name from the other language. Nothing is kept between calls, so a language change
 * means calling the factory again. Only the city factory fills the courier section and puts a
 * country code in the stamp.
 */
#include "TallyRoam/Views/Encounters/EncounterPostcardDetails.hpp"

#include "RoamCore/Display/Letters/LetterComposer.hpp"
#include "RoamCore/Support/Text.hpp"
#include "TallyRoam/Views/Paper/LetterPhrases.hpp"

namespace roam::app {

namespace {

constexpr std::string_view separator = " · ";

// The city's country code as a stamp shows it: trimmed and in capitals.
std::string stampOf(std::string_view countryCode) {
    // " jp " gives "POST · JP"; a blank code gives a bare "POST" with no separator left hanging.
    const std::string code = text::uppercased(text::trimmed(countryCode));
    return code.empty() ? "POST" : "POST" + std::string(separator) + code;
}

}  // namespace

// Everything except zhHans maps to zhHans, so the result never equals the input.
Language otherLanguage(Language language) {
    return language == Language::zhHans ? Language::en : Language::zhHans;
}

EncounterPostcardDetails EncounterPostcardDetails::city(const EncounterPhoto& photo, const City& city,
                                                        const CityCatalog& catalog, const L10n& l10n) {
    const std::string cityName = l10n.cityName(city);
    // Held in a local because countryName takes a pointer to it; a country without names passes
    // null instead.
    const std::optional<LocalizedText> countryNames = catalog.countryNames(city.countryCode);
    const std::string countryName = l10n.countryName(countryNames ? &*countryNames : nullptr);
    // A spot's names are the scene server's words: isolated wherever they stand beside ours.
    const std::optional<std::string> spotName =
        photo.scene ? LetterComposer::outsideWords(photo.scene->names, l10n) : std::nullopt;

    EncounterPostcardDetails details;
    if (photo.courier) {
        const CourierDisplay display = CourierDisplay::of(*photo.courier, l10n);
        details.accessibilityLabel = l10n("couriers.photoAccessibility", cityName, display.name);
        details.badge = l10n("couriers.postcardBadge");
        // Heading and courier are set together: the frame draws the courier section only when it
        // finds both.
        details.courierHeading = l10n("couriers.cardLabel", display.tier);
        details.courier = display;
    } else {
        details.accessibilityLabel = l10n("encounter.photoAccessibility", cityName);
        details.badge = l10n("encounter.postcardBadge");
    }
    details.location = countryName + std::string(separator) + cityName;
    details.detailIcon = Icon::pin;

    // The spot's own name in the other language wins, isolated like other outside words; a scene
    // without one falls back to the city's name in that language.
    const Language other = otherLanguage(l10n.language());
    const std::string otherCode(rawValue(other));
    if (photo.scene && photo.scene->names.contains(otherCode))
        details.alternateName = text::isolated(photo.scene->names.at(otherCode));
    else
        details.alternateName = L10n(other).cityName(city);

    if (spotName) {
        const std::string candidate = cityName + std::string(separator) + *spotName;
        // A city-state's spot named like the city would read "Singapore · Singapore" twice over.
        details.heading = candidate == details.location ? *spotName : candidate;
    } else {
        // No scene, or a scene without usable names, leaves only the city to name in the title.
        details.heading =
            l10n(photo.courier ? "couriers.postcardCityTitle" : "encounter.postcardCityTitle", cityName);
    }
    details.stampCode = stampOf(city.countryCode);
    return details;
}

EncounterPostcardDetails EncounterPostcardDetails::routeCourier(const TransitEncounterCard& card,
                                                                const CourierDisplay& display,
                                                                const L10n& l10n) {
    const LocalizedText label = regionLabel(card.region);
    const std::string region = LetterComposer::localized(label, l10n).value_or(l10n("city.unknown"));
    const std::string otherCode(rawValue(otherLanguage(l10n.language())));
    EncounterPostcardDetails details;
    details.accessibilityLabel = l10n("couriers.route.photoAccessibility", region, display.name);
    // With no courier section on this card, the badge is the one place the tier appears.
    details.badge = display.tier;
    details.location = region;
    details.detailIcon = Icon::pin;
    // A label without the other language leaves this empty, and the place line then draws nothing
    // at its far end.
    details.alternateName = label.contains(otherCode) ? label.at(otherCode) : "";
    details.heading = display.name;
    details.stampCode = "POST";
    return details;
}

EncounterPostcardDetails EncounterPostcardDetails::sameRide(const TransitEncounterCard& card,
                                                            const SameRidePhoto& photo, const L10n& l10n) {
    const std::string rideWord = l10n("sameRide.postcard");
    // A vehicle without names takes the ride word, so heading and badge then read the same.
    const std::string vehicle = LetterComposer::localized(photo.vehicleNames, l10n).value_or(rideWord);
    EncounterPostcardDetails details;
    details.accessibilityLabel = l10n("sameRide.photoAccessibility", vehicle);
    details.badge = rideWord;
    details.location = l10n.strayTraveler(card.partner);
    details.detailIcon = Icon::travellers;
    // The same partner is named a second time, through an L10n of the other language.
    details.alternateName = L10n(otherLanguage(l10n.language())).strayTraveler(card.partner);
    details.heading = vehicle;
    details.stampCode = "POST";
    return details;
}

}  // namespace roam::app
