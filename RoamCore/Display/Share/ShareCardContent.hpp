#pragma once

// Everything one share card says, ready-made in the card's language: a letter, a stray letter's reply
// or receipt, the passport or a month of the journal. The composer fills it; the card view only decides
// which of its blocks to draw. Texts here are final: nothing is looked up or formatted again.
//
//     const auto card = ShareCardComposer::letter({.letter = letter, .now = now, .petName = "Mochi", …},
//                                                 context);
//     if (card) save(card->filename);

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "RoamCore/Records/Encounters/EncounterAppearance.hpp"
#include "RoamCore/Records/Encounters/EncounterPhoto.hpp"
#include "RoamCore/Records/World/City.hpp"
#include "RoamCore/Support/PixelSprite.hpp"

namespace roam {

struct ShareCardContent {
    // A place photo with the page it was credited to.
    struct Photo {
        std::filesystem::path file{};
        std::string credit{};
        std::string source{};  // the credited page's absolute address, already checked
        bool operator==(const Photo&) const = default;
    };

    // The meeting photo of an encounter letter; the view words its postcard from these.
    struct Encounter {
        EncounterPhoto photo{};
        City fallbackCity{};
        std::optional<std::filesystem::path> imageDirectory{};  // where encounter art is cached
        bool operator==(const Encounter&) const = default;
    };

    // Who sent or carried a stray letter, without naming anyone: the pet's look and two lines.
    struct Postmark {
        EncounterAppearance appearance{};
        std::string label{};   // who
        std::string city{};    // the place name alone
        std::string origin{};  // from where
        bool operator==(const Postmark&) const = default;
    };

    struct Stamp {
        std::string country{};
        std::string city{};
        std::string date{};
        bool operator==(const Stamp&) const = default;
    };

    struct Stay {
        std::string city{};
        bool isRegular = false;
        std::optional<std::string> stampIcon{};  // the item icon of the city's regular stamp
        bool operator==(const Stay&) const = default;
    };

    struct Keepsake {
        std::string id{};  // the item id
        PixelSprite art{};
        std::string name{};
        std::string description{};  // empty when the item has none
        std::optional<std::string> sponsorTag{};
        bool operator==(const Keepsake&) const = default;
    };

    struct JournalLine {
        std::string text{};
        std::string place{};  // a day and a place
        std::vector<std::string> sponsorTags{};
        bool operator==(const JournalLine&) const = default;
    };

    struct Journal {
        Coordinate home{};
        std::vector<Coordinate> cities{};      // only cities the catalog knows get a point
        std::vector<std::string> cityNames{};  // every city of the month, placeholders too
        std::optional<JournalLine> learned{};
        std::optional<JournalLine> moment{};
        std::optional<Keepsake> souvenir{};
        std::optional<Keepsake> menu{};
        bool operator==(const Journal&) const = default;
    };

    std::string title{};
    std::string petName{};  // empty on stray cards
    std::string date{};     // already shown as a day or a month
    std::string city{};     // a city name, or the journal's city count; may be empty
    std::string story{};
    std::optional<std::string> lead{};
    std::optional<std::string> signature{};
    std::vector<std::string> sponsorTags{};
    std::optional<Photo> photo{};
    std::optional<Encounter> encounter{};
    std::optional<Postmark> strayPostmark{};
    std::optional<Journal> journal{};
    std::string souvenirHeading{};
    std::vector<Keepsake> souvenirs{};
    std::vector<Keepsake> menus{};
    std::vector<Stamp> stamps{};
    std::vector<Stay> stays{};
    bool isPassport = false;
    std::optional<std::string> mileage{};  // only when the caller asked for it
    std::string filename{};                // the suggested name of the PNG file

    bool operator==(const ShareCardContent&) const = default;
};

}  // namespace roam
