#pragma once

// Text that reaches stray letters and receipts from outside (the hub's city names, the traveller's
// name, whatever the application builds from a hub answer) is stored only as capped plain text: no
// control or line-break characters, so it stays one line in a view, and at most a fixed number of
// characters, so a hostile peer cannot blow up the journey save. Views show it as plain text.

#include <cstddef>
#include <optional>
#include <set>
#include <string>
#include <string_view>

#include "RoamCore/Support/LocalizedText.hpp"

namespace roam::StrayText {

// In user-perceived characters.
inline constexpr std::size_t nameCap = 80;     // a city or a traveller's name
inline constexpr std::size_t textCap = 2'000;  // an envelope, a reply or a receipt

// `text` without C0 and C1 controls, DEL, the Unicode line and paragraph separators and the
// bidirectional controls, cut after `cap` characters. Invalid UTF-8 gives the empty text.
std::string plain(std::string_view text, std::size_t cap);
// The same for every text of the map; the keys are kept.
LocalizedText plain(const LocalizedText& texts, std::size_t cap);

// A template of both content languages with its {city} and {traveler} filled in, the names taken
// as capped plain text; nothing when `city` or `traveler` lacks a name for one of the languages.
std::optional<LocalizedText> fill(const LocalizedText& texts, const LocalizedText& city,
                                  const LocalizedText& traveler);

// A content text of the stray-letter files: one paragraph (no line break, not blank after trimming)
// without "<", whose well-formed {slot} names all belong to `slots`; no malformed brace either.
bool isParagraph(std::string_view text, const std::set<std::string>& slots);

}  // namespace roam::StrayText
