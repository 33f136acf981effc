/*
 * Turns encounter records into postcard faces: picture, details, date, voice and signature.
 * `letterPostcard` chooses which kind a letter gets, and one builder for each kind pairs its art
 * with a details function that makes the localized texts. Both courier kinds take their texts from
 * `courierDisplay`. The details functions need no picture, so the wording can be made apart from
 * the art.
 */
#include "TallyRoam/Views/Letters/Postcards/PostcardFace.hpp"

#include "RoamCore/Display/Letters/LetterComposer.hpp"
#include "RoamCore/Support/Text.hpp"
#include "TallyRoam/Services/Encounters/EncounterPostcardArt.hpp"
#include "TallyRoam/Views/Letters/LetterPhrases.hpp"

namespace roam::app {

namespace {

constexpr std::string_view separator = " · ";

// The postcard names the place or partner once more in the language the user does not read it in.
Language otherLanguage(const L10n& l10n) {
    return l10n.language() == Language::zhHans ? Language::en : Language::zhHans;
}

// The key under which `LocalizedText` holds a language's text.
std::string_view code(Language language) {
    return language == Language::en ? "en" : "zh-Hans";
}

// Looks up exactly the language asked for and gives an empty string when it is missing, with no
// substitute from another language. An empty alternate name simply isn't drawn on the place line.
std::string entry(const LocalizedText& texts, Language language) {
    const auto found = texts.find(code(language));
    return found == texts.end() ? std::string() : std::string(found->second);
}

}  // namespace

// A courier without a usable name is shown by its id, so the name has something to show; a missing
// intro becomes empty, and the postcard then leaves its line out. The set line exists only for a
// courier that belongs to a set, and falls back to the set's id in the same way.
LetterCourierDisplay courierDisplay(const CourierSnapshot& courier, const L10n& l10n) {
    LetterCourierDisplay display{.name = LetterComposer::localized(courier.names, l10n).value_or(courier.id),
                           .intro = LetterComposer::localized(courier.intro, l10n).value_or(std::string()),
                           .tier = l10n("couriers.tier." + std::string(enumText(courier.tier))),
                           .set = std::nullopt};
    if (courier.set)
        display.set = l10n("couriers.setMember",
                           LetterComposer::localized(courier.set->names, l10n).value_or(courier.set->id),
                           courier.set->number, courier.set->size);
    return display;
}

// A courier in the photo changes the badge, the accessibility label and the fallback heading, and
// adds the courier's section. The location, alternate name and stamp are made the same way with or
// without one.
PostcardDetails cityPostcardDetails(const EncounterPhoto& photo, const City& city, const CityCatalog& catalog,
                                    const L10n& l10n) {
    const std::string cityName = l10n.cityName(city);
    const std::optional<LocalizedText> countryNames = catalog.countryNames(city.countryCode);
    const std::string countryName = l10n.countryName(countryNames ? &*countryNames : nullptr);
    const std::optional<std::string> spotName =
        photo.scene ? LetterComposer::localized(photo.scene->names, l10n) : std::nullopt;

    PostcardDetails details;
    if (photo.courier) {
        const LetterCourierDisplay display = courierDisplay(*photo.courier, l10n);
        details.accessibilityLabel = l10n("couriers.photoAccessibility", cityName, display.name);
        details.badge = l10n("couriers.postcardBadge");
        details.courierHeading = l10n("couriers.cardLabel", display.tier);
        details.courier = display;
    } else {
        details.accessibilityLabel = l10n("encounter.photoAccessibility", cityName);
        details.badge = l10n("encounter.postcardBadge");
    }
    details.location = countryName + std::string(separator) + cityName;
    details.icon = PostcardDetails::Icon::pin;

    const Language other = otherLanguage(l10n);
    // Prefers the spot's name in the other language. Without a scene, or without that translation,
    // the city's name in the other language stands in, even when the heading names a spot.
    if (photo.scene && photo.scene->names.contains(code(other)))
        details.alternateName = entry(photo.scene->names, other);
    else
        details.alternateName = L10n(other).cityName(city);

    if (spotName) {
        // The spot is dropped into the city's line, then compared with the location line. With
        // country, city and spot all named "Singapore", both read "Singapore · Singapore" and the
        // heading becomes just "Singapore". A spot with a name of its own differs, and keeps the
        // city before it.
        const std::string candidate = cityName + std::string(separator) + *spotName;
        // In a city-state the country, the city and the spot may share a name: say it once.
        details.heading = candidate == details.location ? *spotName : candidate;
    } else {
        details.heading =
            l10n(photo.courier ? "couriers.postcardCityTitle" : "encounter.postcardCityTitle", cityName);
    }
    // A code of " sg " is trimmed and uppercased to give "POST · SG"; a blank one gives plain
    // "POST" without a dangling separator.
    const std::string country = text::uppercased(text::trimmed(city.countryCode));
    details.stampCode = country.empty() ? "POST" : "POST" + std::string(separator) + country;
    return details;
}

// The courier's tier is the badge and the name is the heading, so the courier section stays empty;
// filling it would print both again. A region without a usable label is shown as the unknown city.
PostcardDetails routeCourierDetails(const TransitEncounterCard& card, const LetterCourierDisplay& display,
                                    const L10n& l10n) {
    const LocalizedText label = regionLabel(card.region);
    const std::string region = LetterComposer::localized(label, l10n).value_or(l10n("city.unknown"));
    return {.accessibilityLabel = l10n("couriers.route.photoAccessibility", region, display.name),
            .badge = display.tier,
            .location = region,
            .icon = PostcardDetails::Icon::pin,
            .alternateName = entry(label, otherLanguage(l10n)),
            .heading = display.name,
            .stampCode = "POST",
            .courier = std::nullopt,
            .courierHeading = std::nullopt};
}

PostcardDetails sameRideDetails(const TransitEncounterCard& card, const SameRidePhoto& photo,
                                const L10n& l10n) {
    const std::string rideWord = l10n("sameRide.postcard");
    // Without a usable vehicle name the ride word stands in, and the badge and heading then read
    // the same.
    const std::string vehicle = LetterComposer::localized(photo.vehicleNames, l10n).value_or(rideWord);
    return {.accessibilityLabel = l10n("sameRide.photoAccessibility", vehicle),
            .badge = rideWord,
            .location = l10n.strayTraveler(card.partner),
            .icon = PostcardDetails::Icon::pair,
            .alternateName = L10n(otherLanguage(l10n)).strayTraveler(card.partner),
            .heading = vehicle,
            .stampCode = "POST",
            .courier = std::nullopt,
            .courierHeading = std::nullopt};
}

// The city is looked up once, so the picture and the texts describe the same one. A date text
// handed in wins over the photo's own day. The words are taken by value, which lets the voice and
// signature be moved into the face.
PostcardFace cityPostcard(const EncounterPhoto& photo, const CityPostcardInput& input, PostcardWords words) {
    const City city = input.catalog.city(photo.cityId);
    return {.picture = EncounterPostcardArt::image(photo, city, input.catalog.pets(), input.theme,
                                                   input.imageDirectory),
            .details = cityPostcardDetails(photo, city, input.catalog, input.l10n),
            .dateText = words.dateText.empty() ? input.l10n.day(photo.localDate, true) : words.dateText,
            .voice = std::move(words.voice),
            .signature = std::move(words.signature)};
}

// The courier's intro serves as the postcard's voice, in the place where a city postcard has the
// pet's words. There is no signature, so that line is left out.
PostcardFace routeCourierPostcard(const TransitEncounterCard& card, const RouteCourierPhoto& photo,
                                  const L10n& l10n) {
    const LetterCourierDisplay display = courierDisplay(photo.courier, l10n);
    return {.picture = EncounterPostcardArt::transitPicture(photo.pixels()),
            .details = routeCourierDetails(card, display, l10n),
            .dateText = l10n.day(card.passageDay, true),
            .voice = display.intro,
            .signature = {}};
}

PostcardFace sameRidePostcard(const TransitEncounterCard& card, const SameRidePhoto& photo,
                              const L10n& l10n) {
    return {.picture = EncounterPostcardArt::transitPicture(photo.pixels()),
            .details = sameRideDetails(card, photo, l10n),
            .dateText = l10n.day(card.passageDay, true),
            .voice = LetterComposer::localized(card.texts, l10n).value_or(std::string()),
            .signature = {}};
}

// An encounter on the letter wins over any transit card, whatever the letter's kind. Otherwise
// only a stray letter qualifies, and only its first card is looked at: a photo on the second card
// gives no postcard. If that card has both photos, the same-ride one is used. The caller's words
// go to city postcards only, since the other two take theirs from the card or the courier.
std::optional<PostcardFace> letterPostcard(const Letter& letter, const CityPostcardInput& input,
                                           PostcardWords words) {
    if (letter.encounter)
        return cityPostcard(*letter.encounter, input, std::move(words));
    if (letter.kind != Letter::Kind::stray || !letter.transitEncounterCards ||
        letter.transitEncounterCards->empty())
        return std::nullopt;
    const TransitEncounterCard& first = letter.transitEncounterCards->front();
    if (first.sameRidePhoto)
        return sameRidePostcard(first, *first.sameRidePhoto, input.l10n);
    if (first.routePhoto)
        return routeCourierPostcard(first, *first.routePhoto, input.l10n);
    return std::nullopt;
}

}  // namespace roam::app
