#pragma once

#include "RoamCore/Records/Pets/CareHabits.hpp"

namespace roam {

// The pet's personality as its two habit scores shape it: the leading habit, and how strongly it leads.
struct PersonalityTone {
    enum class Leading { talkative, observant, balanced };
    enum class Strength { mild, strong };

    static constexpr std::int64_t balanceBand = 10;  // a smaller difference either way is balanced
    static constexpr std::int64_t strongScore = 80;  // the higher score must reach it for a strong tone
    static constexpr std::int64_t strongLead = 30;   // and the difference this much

    Leading leading = Leading::balanced;
    Strength strength = Strength::mild;  // always mild when balanced

    static PersonalityTone of(const CareHabits& habits);
    bool operator==(const PersonalityTone&) const = default;
};

}  // namespace roam
