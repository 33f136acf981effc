#pragma once

// The encounter postcards that take the place of a letter's page: a meeting in a city (with another
// user's pet or with a courier), a pet met on the same ride, and a courier met on a route between
// cities. Each reduces its record to one picture and one set of texts, built here by pure functions so
// tests read a postcard without painting it; `EncounterPostcard` paints any of them the same way.
//
//     const PostcardFace face = cityPostcard(photo, {.catalog = catalog, .l10n = l10n, .theme = theme},
//                                            {.dateText = page.date, .voice = text.voice});

#include <filesystem>
#include <optional>
#include <string>

#include "RoamCore/Aggregates/Letters/Letter.hpp"
#include "RoamCore/Content/Catalog/CityCatalog.hpp"
#include "RoamCore/Content/Encounters/TransitEncounterCard.hpp"
#include "RoamCore/Records/Encounters/CourierSnapshot.hpp"
#include "RoamCore/Records/Encounters/EncounterPhoto.hpp"
#include "RoamCore/Support/PixelBuffer.hpp"
#include "TallyRoam/Localization/L10n.hpp"
#include "TallyRoam/Model/Appearance.hpp"

namespace roam::app {

// What a card says of a courier, in the words' language.
struct LetterCourierDisplay {
    std::string name;   // the courier's id when it has no name
    std::string intro;  // may be empty
    std::string tier;
    std::optional<std::string> set;  // "Harbour cats 3 of 12"
    bool operator==(const LetterCourierDisplay&) const = default;
};

LetterCourierDisplay courierDisplay(const CourierSnapshot& courier, const L10n& l10n);

struct PostcardDetails {
    enum class Icon { pin, pair };

    std::string accessibilityLabel;  // the picture's
    std::string badge;               // on the picture's corner
    std::string location;
    Icon icon = Icon::pin;
    std::string alternateName;  // the place or partner in the other language; may be empty
    std::string heading;
    std::string stampCode;  // "POST", or "POST · JP"
    std::optional<LetterCourierDisplay> courier;
    std::optional<std::string> courierHeading;
    bool operator==(const PostcardDetails&) const = default;
};

struct PostcardFace {
    PixelBuffer picture;  // one pixel per cell; the view enlarges it
    PostcardDetails details;
    std::string dateText;
    std::string voice;      // may be empty
    std::string signature;  // may be empty
};

struct CityPostcardInput {
    const CityCatalog& catalog;
    const L10n& l10n;
    const AppTheme& theme;
    std::optional<std::filesystem::path> imageDirectory = {};  // downloaded scene pictures
};

struct PostcardWords {
    std::string dateText;  // empty: the photo's own day
    std::string voice;
    std::string signature;
};

PostcardDetails cityPostcardDetails(const EncounterPhoto& photo, const City& city, const CityCatalog& catalog,
                                    const L10n& l10n);
PostcardDetails routeCourierDetails(const TransitEncounterCard& card, const LetterCourierDisplay& display,
                                    const L10n& l10n);
PostcardDetails sameRideDetails(const TransitEncounterCard& card, const SameRidePhoto& photo,
                                const L10n& l10n);

PostcardFace cityPostcard(const EncounterPhoto& photo, const CityPostcardInput& input, PostcardWords words);
PostcardFace routeCourierPostcard(const TransitEncounterCard& card, const RouteCourierPhoto& photo,
                                  const L10n& l10n);
PostcardFace sameRidePostcard(const TransitEncounterCard& card, const SameRidePhoto& photo, const L10n& l10n);

// The postcard a letter shows instead of its page: its encounter photo's, or for a stray letter the
// photo of its first transit card (a later card's photo never decides); none: the letter page.
std::optional<PostcardFace> letterPostcard(const Letter& letter, const CityPostcardInput& input,
                                           PostcardWords words);

}  // namespace roam::app
