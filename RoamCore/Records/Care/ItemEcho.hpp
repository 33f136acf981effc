#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "RoamCore/Records/Care/Item.hpp"
#include "RoamCore/Support/LocalizedText.hpp"

namespace roam {

// One of the item's echo lines, as a map with "zh-Hans" and "en", chosen from the letter; a line
// equal to `excluding` is passed over unless it is the only one. Absent when the item has no
// paired lines.
std::optional<LocalizedText> echo(const Item& item, std::uint32_t seed, std::int64_t letterId,
                                  const std::optional<LocalizedText>& excluding);
// The same, passing over every line in `toldBefore` (oldest first) while another is left; once all
// were told, the line told longest ago, so a carried item's lines come round in turn.
std::optional<LocalizedText> echo(const Item& item, std::uint32_t seed, std::int64_t letterId,
                                  const std::vector<LocalizedText>& toldBefore);

}  // namespace roam
