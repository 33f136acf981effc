#pragma once

// What the letter view shows of one stored letter, as plain values: the composer's text, the heading's
// date and stamps, the photo's file and the cards enclosed from other users. Built by a pure function
// so tests read the page without painting it; every text here is shown as plain text, never markup.
//
//     const LetterPage page = letterPage(letter, {.l10n = l10n, .petName = "Mochi", .catalog = catalog,
//                                                 .journey = &journey, .dataDirectory = folder});

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "RoamCore/Aggregates/Journey/JourneyState.hpp"
#include "RoamCore/Aggregates/Letters/Letter.hpp"
#include "RoamCore/Content/Catalog/CityCatalog.hpp"
#include "TallyRoam/Localization/L10n.hpp"
#include "TallyRoam/Views/Correspondence/StrayTravelerPostmark.hpp"

namespace roam::app {

struct LetterPageInput {
    const L10n& l10n;
    std::string_view petName;
    const CityCatalog& catalog;
    const JourneyState* journey = nullptr;  // none: the page is shown without the model
    // The data folder whose "photos" hold the letter's photo; none: no photo.
    std::optional<std::filesystem::path> dataDirectory = {};
};

// A reply or receipt that came back from another user's pet, inside an ordinary letter.
struct EnclosedCard {
    std::string title;
    std::string text;  // empty when the card has no text in any language
    bool operator==(const EnclosedCard&) const = default;
};

struct LetterPage {
    std::string title;
    std::string date;                      // the full day, or the raw day key when it is none
    std::vector<std::string> routeStamps;  // names only: a stamp without one shows nothing
    std::optional<std::string> revisit;
    std::optional<std::filesystem::path> photo;  // a file that may not exist or hold no image
    std::string photoLabel;
    std::optional<std::string> lead;
    std::vector<std::string> sponsorTags;
    std::string voice;
    std::string signature;               // may be empty
    std::vector<std::string> itinerary;  // the composer's fact lines, in order
    std::vector<EnclosedCard> enclosedCards;
    std::optional<std::string> weather;  // the weather line under "letter.weatherSource"
    std::optional<Letter::Place> place;  // in the words' language only, as shown (LetterComposer::shownPlace)
    // A stray letter's header names who sent or carried it: the stray reply's writer, else the first
    // receipt's, pen-pal card's or transit card's.
    std::optional<StrayTravelerPostmark> postmark;

    bool operator==(const LetterPage&) const = default;
};

LetterPage letterPage(const Letter& letter, const LetterPageInput& input);

// The letter's photo inside the data folder's "photos", only when its stored name is a plain file
// name: a name from a save file must never lead the path out of that folder.
std::optional<std::filesystem::path> letterPhotoPath(const Letter& letter,
                                                     const std::filesystem::path& dataDirectory);

// "12°C Clear": the temperature and the weather's name, when the letter has both.
std::optional<std::string> letterWeatherLine(const Letter& letter, const L10n& l10n);

}  // namespace roam::app
