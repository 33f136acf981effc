#pragma once

#include <array>
#include <cstdint>

#include "RoamCore/Records/Pets/CareHabits.hpp"
#include "RoamCore/Support/Json.hpp"

namespace roam {

// The two habits a pet develops; their scores live in the care record.
enum class Habit { talkative, observant };

constexpr auto enumTexts(Habit) {
    return enumTextTable<Habit>("Habit", {{Habit::talkative, "talkative"}, {Habit::observant, "observant"}});
}

inline constexpr std::array<Habit, 2> allHabits{Habit::talkative, Habit::observant};

// How far a habit has grown: none up to 0, emerging from 1, growing from 30, established from 60.
enum class HabitBand : std::int64_t { none = 0, emerging = 1, growing = 2, established = 3 };

inline constexpr std::array<HabitBand, 4> allHabitBands{HabitBand::none, HabitBand::emerging,
                                                        HabitBand::growing, HabitBand::established};

constexpr HabitBand habitBand(std::int64_t score) {
    if (score <= 0)
        return HabitBand::none;
    if (score < 30)
        return HabitBand::emerging;
    if (score < 60)
        return HabitBand::growing;
    return HabitBand::established;
}

inline HabitBand band(Habit habit, const CareHabits& habits) {
    return habitBand(habit == Habit::talkative ? habits.talkative : habits.observant);
}

}  // namespace roam
