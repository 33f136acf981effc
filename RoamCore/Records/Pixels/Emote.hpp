#pragma once

#include <array>
#include <string_view>

namespace roam {

// The small glyph shown above the pet.
enum class Emote { note, surprise, question, heart, snooze };

namespace Emotes {

inline constexpr std::array<Emote, 5> allCases{Emote::note, Emote::surprise, Emote::question, Emote::heart,
                                               Emote::snooze};

// The glyph as five rows of five characters: "." empty, "k" ink, "r" red ink.
const std::array<std::string_view, 5>& rows(Emote emote);

}  // namespace Emotes

}  // namespace roam
