#pragma once

// A city's trail of clues in words: how many clues the pet has found there, or how far it is to the
// next revisit story, and, once one is unlocked or told, a line saying so. A plain value rebuilt on every
// render; the souvenirs, the box sheet and what a letter brought all show it.
//
//     if (auto clues = TrailClueDisplay::make("lisbon", care, catalog.stories(), l10n))
//     show(clues->clueLine);

#include <optional>
#include <string>
#include <string_view>

#include "RoamCore/Aggregates/Care/CareState.hpp"
#include "RoamCore/Records/Road/StoryLibrary.hpp"
#include "TallyRoam/Localization/L10n.hpp"

namespace roam::app {

struct TrailClueDisplay {
    std::string clueLine;                         // the count, or the progress toward the next story
    std::optional<std::string> revisitLine = {};  // the story unlocked or told

    // None while the city has no clue at all, whatever its stories.
    static std::optional<TrailClueDisplay> make(std::string_view cityId, const CareState& care,
                                                const StoryLibrary& library, const L10n& l10n);
    bool operator==(const TrailClueDisplay&) const = default;
};

}  // namespace roam::app
