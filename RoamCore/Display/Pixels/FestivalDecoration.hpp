#pragma once

#include <array>
#include <string_view>

#include "RoamCore/Display/Pixels/RoomCanvas.hpp"
#include "RoamCore/Records/World/ThemeDefinition.hpp"

// The small festival decoration on the room wall between the wall map and the door sign, inside
// RoomLayout::festivalDecoration (columns 169 to 182, rows 21 to 58), where nothing painted later
// covers it. Part of the room painter.
namespace roam::FestivalDecoration {

// The names the painter knows; festival content may use exactly these.
inline constexpr std::array<std::string_view, 13> names{
    "lanterns", "jasmine",   "sun",     "magpies",   "moon", "pumpkin", "snowflake",
    "star",     "marigolds", "candles", "streamers", "pine", "crescent"};

// Paints the decoration named exactly `name` in the theme's room colours; any other name, letter
// case included, paints nothing.
void draw(std::string_view name, const ThemeDefinition& theme, RoomCanvas& canvas);

}  // namespace roam::FestivalDecoration
