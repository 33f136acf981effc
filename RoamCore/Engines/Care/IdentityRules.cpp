/*
 * Turns the journey and care records into weighted identity scores, narrows them to the near-best
 * and picks one by seed, so `choose` depends on `scores` through `candidates`. The preview half
 * runs separately: the count of companion days selects a stage, `pendingPreviewStage` drops it
 * once settled, and `previewTexts` finds the line for the identity named in that stage's preview
 * letter. Nothing here changes the journey or the care record; both halves read the same stage
 * thresholds.
 */
#include "RoamCore/Engines/Care/IdentityRules.hpp"

#include <algorithm>
#include <set>
#include <string>

#include "RoamCore/Content/Catalog/CityCatalog.hpp"
#include "RoamCore/Records/Pets/StageRules.hpp"
#include "RoamCore/Rules/World/CityStays.hpp"

namespace roam::IdentityRules {

namespace {

std::int64_t threshold(Stage stage) {
    for (const auto& [entry, days] : CareRules::stageThresholds)
        if (entry == stage)
            return days;
    return 0;
}

// `__extension__` keeps pedantic builds from warning about the non-standard 128-bit type.
__extension__ typedef __int128 Wide;  // s × 10 and m × 9 of any two 64-bit scores

bool isIdentityStage(Stage stage) {
    return std::find(stages.begin(), stages.end(), stage) != stages.end();
}

}  // namespace

Scores scores(const JourneyState& journey, const CareState& care, const CityCatalog& catalog) {
    // Sets count each id once: menus a, a and b make two, so the gourmet score is 6.
    std::set<std::string> menus;
    for (const CareState::Menu& menu : care.menus)
        menus.insert(menu.id);
    std::set<std::string> souvenirs;
    for (const CareState::Souvenir& souvenir : care.souvenirs)
        souvenirs.insert(souvenir.id);
    std::set<std::string> countries;
    for (const Stamp& stamp : journey.stamps)
        countries.insert(stamp.countryCode);
    const std::vector<CityStays> stays = CityStays::all(journey, catalog);
    const auto regulars =
        std::count_if(stays.begin(), stays.end(), [](const CityStays& s) { return s.isRegular(); });

    using I = TravellerIdentity;
    return Scores{
        {I::liaison, care.habits.talkative},
        {I::sketcher, care.habits.observant},
        {I::gourmet, 3 * static_cast<std::int64_t>(menus.size())},
        {I::collector, 2 * static_cast<std::int64_t>(souvenirs.size())},
        {I::pathfinder, 4 * static_cast<std::int64_t>(countries.size())},
        {I::neighbour, 10 * static_cast<std::int64_t>(regulars)},
    };
}

std::vector<TravellerIdentity> candidates(const Scores& scores) {
    const auto scoreOf = [&scores](TravellerIdentity identity) {
        const auto found = scores.find(identity);
        return found == scores.end() ? std::int64_t{0} : found->second;
    };
    // A missing identity counts as 0. Scores built by `scores` include counts, which cannot be
    // negative, so the best is at least 0 and passes its own test below; `choose` relies on that
    // for a non-empty list. With a best of 30, 27 stays (270 ≥ 270) and 26 goes; with a best of 0,
    // the zeros all stay.
    std::int64_t best = scoreOf(allTravellerIdentities.front());
    for (const TravellerIdentity identity : allTravellerIdentities)
        best = std::max(best, scoreOf(identity));
    // In integers, as habit values are not clamped when read: s × 10 ≥ m × 9.
    std::vector<TravellerIdentity> kept;
    for (const TravellerIdentity identity : allTravellerIdentities)
        if (static_cast<Wide>(scoreOf(identity)) * 10 >= static_cast<Wide>(best) * 9)
            kept.push_back(identity);
    return kept;
}

TravellerIdentity choose(const Scores& scores, std::uint32_t seed, Stage stage) {
    const std::vector<TravellerIdentity> list = candidates(scores);
    // The seed fills the high 32 bits and the stage's day threshold the low ones, so stages with
    // different thresholds draw separately. Changing a threshold or the salt can change the
    // identity chosen for an existing seed.
    const std::uint64_t state =
        ((static_cast<std::uint64_t>(seed) << 32) | static_cast<std::uint64_t>(threshold(stage))) ^
        SplitMix64::value(choiceSalt);
    return list[SplitMix64::firstOutput(state) % list.size()];
}

std::optional<Stage> previewStage(std::int64_t companionDays) {
    for (const auto& [stage, days] : CareRules::stageThresholds) {
        if (!isIdentityStage(stage))
            continue;
        // For a stage at 100 days, counts from 75 to 95 match; at 96 the window has closed. If
        // windows overlap, the first listed stage wins.
        const std::int64_t ahead = days - companionDays;
        if (ahead >= 5 && ahead <= 25)
            return stage;
    }
    return std::nullopt;
}

std::optional<Stage> pendingPreviewStage(const JourneyState& journey, const CareState& care) {
    const std::optional<Stage> stage = previewStage(static_cast<std::int64_t>(care.companionDays.size()));
    if (!stage)
        return std::nullopt;
    // An absent record settles nothing by itself; the identity letters are still checked below.
    if (care.settledIdentityStages &&
        std::find(care.settledIdentityStages->begin(), care.settledIdentityStages->end(), *stage) !=
            care.settledIdentityStages->end())
        return std::nullopt;
    if (std::any_of(journey.letters.begin(), journey.letters.end(), [&](const Letter& letter) {
            return letter.kind == Letter::Kind::identity && letter.identitySettlement &&
                   letter.identitySettlement->stage == *stage;
        }))
        return std::nullopt;
    return stage;
}

std::optional<LocalizedText> previewTexts(const JourneyState& journey, const CareState& care,
                                          const CityCatalog& catalog, Instant now, const Calendar& calendar) {
    // Checked first, so the line stops once the stage is settled or its window closes, even though
    // the letter remains.
    const std::optional<Stage> stage = pendingPreviewStage(journey, care);
    if (!stage)
        return std::nullopt;
    const auto letter = std::find_if(journey.letters.begin(), journey.letters.end(), [&](const Letter& l) {
        return l.kind == Letter::Kind::identityPreview && l.identityPreview &&
               l.identityPreview->stage == *stage;
    });
    // A letter due exactly now counts as arrived.
    if (letter == journey.letters.end() || letter->deliverAt > now)
        return std::nullopt;
    // The identity the letter announced, not a fresh leader: the line keeps its word.
    const IdentityContent::Entry* entry = catalog.identities().entry(letter->identityPreview->identity);
    if (!entry || !entry->preview)
        return std::nullopt;
    return FloatingLineContent::pick(entry->preview->floating, journey.seed, now, calendar, previewSalt);
}

}  // namespace roam::IdentityRules
