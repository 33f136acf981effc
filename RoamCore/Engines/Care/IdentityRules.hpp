#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <optional>
#include <vector>

#include "RoamCore/Aggregates/Care/CareState.hpp"
#include "RoamCore/Aggregates/Journey/JourneyState.hpp"
#include "RoamCore/Records/Pets/Stage.hpp"
#include "RoamCore/Records/Pets/TravellerIdentity.hpp"
#include "RoamCore/Support/Calendar.hpp"
#include "RoamCore/Support/Instant.hpp"
#include "RoamCore/Support/LocalizedText.hpp"
#include "RoamCore/Support/Random.hpp"

// How the pet settles on a traveller identity: every identity's score from the journey so far, the
// identities close enough to the best, and the seeded choice among them; and the preview of the
// leading identity a few weeks before each identity stage.
namespace roam {
class CityCatalog;
}  // namespace roam

namespace roam::IdentityRules {

// The growth stages at which an identity is settled.
inline constexpr std::array<Stage, 3> stages{Stage::traveler, Stage::veteran, Stage::legend};

inline constexpr SplitMix64::Salt choiceSalt{0x4F1D8A63C27BE905ULL};
inline constexpr SplitMix64::Salt previewSalt{0x91C3E7052AD64B1FULL};

using Scores = std::map<TravellerIdentity, std::int64_t>;

// Each identity's score: the talkative and observant habits, 3 per distinct menu, 2 per distinct
// souvenir, 4 per distinct stamped country and 10 per regular city (three stays or more).
Scores scores(const JourneyState& journey, const CareState& care, const CityCatalog& catalog);
// The identities within 90 % of the best score, in declaration order; never empty.
std::vector<TravellerIdentity> candidates(const Scores& scores);
// The same seed, stage and scores always give the same candidate.
TravellerIdentity choose(const Scores& scores, std::uint32_t seed, Stage stage);

// The identity stage whose preview window (5 to 25 companion days before it) holds the count.
std::optional<Stage> previewStage(std::int64_t companionDays);
// The stage in its preview window that neither the record nor an identity letter has settled.
std::optional<Stage> pendingPreviewStage(const JourneyState& journey, const CareState& care);
// The floating line of the previewed identity once its preview letter has arrived; none before, after
// the window or without preview content.
std::optional<LocalizedText> previewTexts(const JourneyState& journey, const CareState& care,
                                          const CityCatalog& catalog, Instant now, const Calendar& calendar);

}  // namespace roam::IdentityRules
