#include "RoamCore/Records/Pets/PersonalityTone.hpp"

#include <algorithm>
#include <cstdint>

namespace roam {

PersonalityTone PersonalityTone::of(const CareHabits& habits) {
    // Scores are not clamped when read: the distance is taken unsigned, where any two scores fit.
    const std::int64_t t = habits.talkative;
    const std::int64_t o = habits.observant;
    const std::uint64_t magnitude = t >= o ? static_cast<std::uint64_t>(t) - static_cast<std::uint64_t>(o)
                                           : static_cast<std::uint64_t>(o) - static_cast<std::uint64_t>(t);
    if (magnitude < static_cast<std::uint64_t>(balanceBand))
        return PersonalityTone{Leading::balanced, Strength::mild};
    const bool strong = std::max(t, o) >= strongScore && magnitude >= static_cast<std::uint64_t>(strongLead);
    return PersonalityTone{t > o ? Leading::talkative : Leading::observant,
                           strong ? Strength::strong : Strength::mild};
}

}  // namespace roam
