#pragma once

// Everything the letter view's widgets are made from, as one plain value: the face (`LetterPage`), the
// reply area, the enclosures' own displays and the flags the page's links read, built by a pure
// function from the letter and what the model hands in. Equal values keep the page's widgets, so the
// value also holds what it was made in (the language, the itinerary's toggle) and, for a letter whose
// enclosures read the model on their own, the model's revision.
//
//     const auto display = LetterViewDisplay::make({.letter = &letter, .catalog = &catalog, .l10n = l10n,
//     …}); if (display.reply) addReplyArea(column, *display.reply);

#include <cstdint>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "RoamCore/Aggregates/Care/CareState.hpp"
#include "RoamCore/Aggregates/Journey/JourneyState.hpp"
#include "RoamCore/Aggregates/Letters/Letter.hpp"
#include "RoamCore/Content/Catalog/CityCatalog.hpp"
#include "RoamCore/Support/Calendar.hpp"
#include "RoamCore/Support/Instant.hpp"
#include "TallyRoam/Localization/L10n.hpp"
#include "TallyRoam/Model/Appearance.hpp"
#include "TallyRoam/Views/Items/ItemDisplay.hpp"
#include "TallyRoam/Views/Letters/Actions/LetterActions.hpp"
#include "TallyRoam/Views/Letters/LetterPage.hpp"
#include "TallyRoam/Views/Letters/Reply/ReplyArea.hpp"

namespace roam::app {

// What the page is made from. Without a letter or a catalog the page is empty; without `model` it
// leaves out everything that needs the model.
struct LetterViewInput {
    // What only a page with the model has, asked of the model and its flows for this letter.
    struct Model {
        const JourneyState* journey = nullptr;  // none before the journey is loaded
        const CareState* care = nullptr;
        std::filesystem::path dataDirectory = {};
        Instant now = {};
        std::optional<std::int64_t> deferredReplyLetterID = std::nullopt;
        bool isLocked = false;
        std::optional<Letter> followUp = std::nullopt;  // the delivered letter that continues the answer
        std::optional<std::string> wardrobe = std::nullopt;
        bool pinnable = false;  // the postcard widget may take or give back this letter
        std::map<std::string, std::string> snackCities = {};  // the journey's day key → snack city id
        Calendar calendar = Calendar::gregorian("UTC");
        std::uint64_t revision = 0;
    };
    const Letter* letter = nullptr;
    const CityCatalog* catalog = nullptr;
    const L10n& l10n;
    Language language = Language::en;
    const AppTheme& theme;  // the mishap map's colours
    std::string_view petName;
    bool showsItinerary = false;  // the mishap's route listed under its map
    std::optional<Model> model = std::nullopt;
};

struct LetterViewDisplay {
    std::optional<Letter> letter = {};  // its read mark cleared: reading a letter changes nothing on it
    Language language = Language::en;
    std::optional<LetterPage> page = {};
    std::optional<ReplyArea> reply = {};
    std::vector<std::string> recaps = {};
    std::optional<std::string> wardrobe = {};
    std::optional<BroughtItems> brought = {};
    std::optional<MishapMap> mishap = {};
    std::optional<MemoryLinks> memory = {};
    std::vector<FactBlock> facts = {};
    bool delivered = false;
    bool pinnable = false;
    bool pinned = false;
    bool showsItinerary = false;
    // The model's revision, for a letter whose enclosures read the model on their own (pen pals,
    // the driver's postcard, the enclosure, a scene with the pet in it); 0 for any other.
    std::uint64_t revision = 0;

    static LetterViewDisplay make(const LetterViewInput& in);
    bool operator==(const LetterViewDisplay&) const = default;
};

}  // namespace roam::app
