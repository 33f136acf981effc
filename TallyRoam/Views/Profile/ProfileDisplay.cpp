/*
 * Gathers what a profile page shows from the journey and care records, with the words already in
 * the reader's language. All the work happens in the constructor, so the result is a snapshot that
 * does not follow later changes.
 */
#include "TallyRoam/Views/Profile/ProfileDisplay.hpp"

#include <algorithm>
#include <optional>
#include <set>

#include "RoamCore/Display/Letters/LetterComposer.hpp"
#include "RoamCore/Engines/Care/LetterSnapshot.hpp"
#include "RoamCore/Records/Pets/StageRules.hpp"
#include "RoamCore/Records/Usage/Format.hpp"
#include "TallyRoam/Localization/L10nKeys.hpp"

namespace roam::app {

// Stage is computed from days, so days must be declared before it in the class, as members are
// initialised in declaration order. Cities are counted through a set, so a route A, B, A gives 2.
ProfileDisplay::ProfileDisplay(const JourneyState& journey, const CareState& care, const L10n& l10n)
    : days(static_cast<std::int64_t>(care.companionDays.size())),
      stage(StageRules::current(days)),
      cityCount(static_cast<std::int64_t>(std::set<std::string>(journey.route.begin(), journey.route.end()).size())),
      kilometers(Format::km(journey.totalKm)) {
    // The limit counts letters, not shown lines: a line without text is dropped after it.
    for (const CareEngine::Learned& entry : CareEngine::recentLearned(journey, learnedLimit)) {
        std::optional<std::string> text = LetterComposer::localized(entry.learnedTexts, l10n);
        if (!text)
            continue;
        Learned line{.id = entry.letterId, .text = std::move(*text), .sponsorTags = {}};
        // The entry carries only the letter's id, so the letter is looked up for its sponsor tags;
        // if it is not found, the line stays without tags.
        const auto letter = std::ranges::find(journey.letters, entry.letterId, &Letter::id);
        if (letter != journey.letters.end())
            line.sponsorTags = LetterComposer::sponsorTags(*letter, l10n, journey.letters);
        learned.push_back(std::move(line));
    }
    const std::optional<Stage> following = StageRules::next(days);
    const std::optional<std::int64_t> missing = StageRules::daysUntilNext(days);
    // Both values are needed for the countdown text; if either is missing, the legend text takes
    // its place.
    if (following && missing)
        next = l10n("profile.nextStage", l10n.counted("days", *missing), l10n(L10nKeys::stageKey(*following)));
    else
        next = l10n("profile.legend");
}

}  // namespace roam::app
