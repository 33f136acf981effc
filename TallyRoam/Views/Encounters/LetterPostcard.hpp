#pragma once

// The encounter postcard a letter shows in place of its page: a letter with an encounter photo shows
// the city postcard; a stray letter shows the postcard of its first transit card's photo, a shared ride
// before a route courier. Only the first card decides: a later card's photo never turns the page into
// a postcard.
//
//     if (auto* card = makeLetterPostcard(letter, {.catalog = catalog, .voice = page.voice}))
//         column->add(card, gap);

#include <filesystem>
#include <optional>
#include <string>

#include "RoamCore/Aggregates/Letters/Letter.hpp"
#include "RoamCore/Content/Catalog/CityCatalog.hpp"

// After the core: Qt's keyword macros would otherwise rewrite the core's own names.
#include <QWidget>

namespace roam::app {

class AppModel;
class EncounterPostcardHost;

enum class LetterPostcardKind { none, city, sameRide, routeCourier };

LetterPostcardKind letterPostcardKind(const Letter& letter);

// What a city postcard takes from the letter; the transit kinds need none of it.
struct LetterPostcardInput {
    const CityCatalog& catalog;
    std::string dateText{};  // empty: the photo's day
    std::string voice{};
    std::string signature{};
    std::optional<std::filesystem::path> imageDirectory{};  // the downloaded scene pictures
    AppModel* model = nullptr;  // a shared ride's invitation needs it; none: the postcard alone
};

// The postcard view for the letter; none when the letter shows its page.
EncounterPostcardHost* makeLetterPostcard(const Letter& letter, const LetterPostcardInput& input,
                                          QWidget* parent = nullptr);

}  // namespace roam::app
