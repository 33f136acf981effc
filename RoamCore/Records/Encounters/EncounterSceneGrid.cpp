/*
 * Keeps one table of palette characters and colours and answers the membership test from it, so a
 * character counts as drawable exactly when it has a colour.
 */
#include "RoamCore/Records/Encounters/EncounterSceneGrid.hpp"

namespace roam::EncounterSceneGrid {

const std::map<char, std::uint32_t>& colors() {
    // Built on the first call; later calls return the same map.
    static const std::map<char, std::uint32_t> table{
        {'k', 0x1D1A39}, {'w', 0xF7EBD0}, {'g', 0x8E86B8}, {'l', 0xC9C3DE}, {'r', 0xE5533D},
        {'y', 0xF4B63F}, {'o', 0xC9852B}, {'b', 0x2B6C8F}, {'c', 0x7FD1C7}, {'p', 0xEFA0A8},
        {'m', 0x3F7F5F}, {'s', 0xA8D5E5}, {'u', 0xDCEEF5}, {'v', 0xFAD6A5}, {'e', 0xB8C4B0},
        {'f', 0xD7CBB8}, {'h', 0xB3A38E}, {'n', 0x8A5A3C}, {'d', 0x5E3B2A},
    };
    return table;
}

bool isPaletteCharacter(char c) {
    return colors().contains(c);
}

}  // namespace roam::EncounterSceneGrid
