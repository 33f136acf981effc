#pragma once

// The smaller blocks under a letter's text and what they lead to, as plain values: the two links of a
// letter that recalls a memory, the place facts with the links to their sources, and the mishap's
// hand-drawn map with its legend and the day's route behind a toggle. Built by pure functions the tests
// read without a window; the letter view draws them and calls the model.
//
//     const MemoryLinks links = memoryLinks(letter, model.state()->letters, l10n);

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "RoamCore/Aggregates/Journey/JourneyState.hpp"
#include "RoamCore/Aggregates/Letters/Letter.hpp"
#include "RoamCore/Content/Catalog/CityCatalog.hpp"
#include "RoamCore/Support/PixelBuffer.hpp"
#include "TallyRoam/Localization/L10n.hpp"
#include "TallyRoam/Model/Appearance.hpp"
#include "TallyRoam/Views/Letters/Actions/MishapDoodle.hpp"

namespace roam::app {

struct MemoryLinks {
    std::string openMemory;                        // to the collection's memories
    std::optional<std::string> openLetter;         // only while the remembered letter is still there
    std::optional<std::int64_t> rememberedLetter;  // the letter that link opens
    bool operator==(const MemoryLinks&) const = default;
};
// None for a letter that recalls no memory.
std::optional<MemoryLinks> memoryLinks(const Letter& letter, const std::vector<Letter>& letters,
                                       const L10n& l10n);

struct FactBlock {
    struct Source {
        std::string title;  // "letter.source" with the link's host
        std::string url;
        bool operator==(const Source&) const = default;
    };
    std::string id;
    std::string name;
    std::optional<std::string> summary;
    std::vector<Source> sources;  // only the https links with a host; others are left out
    bool operator==(const FactBlock&) const = default;
};
std::vector<FactBlock> factBlocks(const Letter& letter, const L10n& l10n);

struct MishapMap {
    std::string title;
    std::string legend;  // the stops joined by " → "
    PixelBuffer picture;
    std::vector<std::string> itinerary;
    bool operator==(const MishapMap&) const = default;
};
// None unless the letter tells of a mishap and has itinerary lines.
std::optional<MishapMap> mishapMap(const Letter& letter, const JourneyState& journey,
                                   const CityCatalog& catalog, const std::vector<std::string>& itinerary,
                                   const MishapDoodle::Colours& colours, const L10n& l10n);
// The doodle's seed: the journey's plus the low 32 bits of the letter's id, wrapping.
std::uint32_t mishapSeed(std::uint32_t journeySeed, std::int64_t letterId);
// The doodle's colours in `theme`: the route in the paper's text colour, the stretch still ahead muted,
// the stops' crosses in the new-mail fill.
MishapDoodle::Colours mishapColours(const AppTheme& theme);

}  // namespace roam::app
