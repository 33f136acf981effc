/*
 * Reads a pet's tone from the gap between its talkative and observant scores.
 */
#include "RoamCore/Pets/PersonalityTone.hpp"

#include <algorithm>

namespace roam {

PersonalityTone PersonalityTone::of(const CareState::Habits& habits) {
    // Scores are not clamped when read; a wide difference must not overflow.
    const __int128 difference = static_cast<__int128>(habits.talkative) - habits.observant;
    const __int128 magnitude = difference < 0 ? -difference : difference;
    if (magnitude < balanceBand)
        return PersonalityTone{Leading::balanced, Strength::mild};
    // Strong takes both a high leading score and a wide gap, so a wide gap between two low scores
    // stays mild.
    const bool strong =
        std::max(habits.talkative, habits.observant) >= strongScore && magnitude >= strongLead;
    return PersonalityTone{difference > 0 ? Leading::talkative : Leading::observant,
                           strong ? Strength::strong : Strength::mild};
}

}  // namespace roam
