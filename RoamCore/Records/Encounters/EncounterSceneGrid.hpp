#pragma once

#include <cstdint>
#include <map>

namespace roam {

// The grid and palette every encounter scene shares, whether drawn from a pack or as a fallback.
namespace EncounterSceneGrid {

inline constexpr int width = 120;
inline constexpr int height = 68;
inline constexpr int horizonY = 48;  // the first row below the sky

// The 19 palette characters and their 0xRRGGBB colours; no transparent entry.
const std::map<char, std::uint32_t>& colors();
bool isPaletteCharacter(char c);

}  // namespace EncounterSceneGrid

}  // namespace roam
