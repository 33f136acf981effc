/*
 * Looks up a city's clue count and words it according to how far its revisit story has come.
 */
#include "TallyRoam/Views/Books/TrailClueDisplay.hpp"

#include "RoamCore/Rules/Road/RevisitStories.hpp"

namespace roam::app {

std::optional<TrailClueDisplay> TrailClueDisplay::make(std::string_view cityId, const CareState& care,
                                                       const StoryLibrary& library, const L10n& l10n) {
    const auto found = care.trailClues.find(std::string(cityId));
    // A missing entry and a count of zero or less are treated alike, so the cases below can rely
    // on at least one clue.
    if (found == care.trailClues.end() || found->second <= 0)
        return std::nullopt;
    const std::int64_t clues = found->second;
    // Said as a sentence, the count of clues with its own noun: it may close a letter as well as a list.
    const std::string count = l10n("collection.clueCount", l10n.counted("clues", clues));
    const RevisitStories::Progress progress = RevisitStories::progress(cityId, care, library);
    using Kind = RevisitStories::Progress::Kind;
    switch (progress.kind) {
        case Kind::collecting:
            // The one case that replaces the plain count: 2 clues with 3 required passes 2 and 3
            // to the text.
            return TrailClueDisplay{.clueLine = l10n("collection.revisitProgress", clues, progress.required)};
        case Kind::unavailable:
            return TrailClueDisplay{.clueLine = count};
        case Kind::unlocked:
            return TrailClueDisplay{.clueLine = count, .revisitLine = l10n("collection.revisitUnlocked")};
        case Kind::told:
            return TrailClueDisplay{.clueLine = count, .revisitLine = l10n("collection.revisitTold")};
    }
    // Reached only if the kind holds none of the four values above.
    return std::nullopt;
}

}  // namespace roam::app
