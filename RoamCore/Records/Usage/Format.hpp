#pragma once

// Numbers as people read them, the same in every view and letter: "," between thousands and "."
// before decimals in both languages and whatever the user's region.

#include <cstdint>
#include <optional>
#include <string>

#include "RoamCore/Support/Language.hpp"

namespace roam::Format {

// 1234567 → "1,234,567"; negatives keep their minus sign.
std::string grouped(std::int64_t value);
// Short token counts: English "9,999", "15K", "1.2M", "2.3B"; Chinese "9,999", "123 万", "1.2 亿".
std::string tokens(std::int64_t count, Language language);
// Whole kilometres: 1234.5 → "1,235 km".
std::string km(double kilometres);
// "$3.50" below 1000 dollars, "$1,234" from 1000 on.
std::string cost(double dollars);
// One decimal and a percent sign ("60.0%"); absent gives "-".
std::string percent(std::optional<double> value);

}  // namespace roam::Format
