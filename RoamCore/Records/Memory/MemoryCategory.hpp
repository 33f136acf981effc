#pragma once

#include <array>
#include <string>

#include "RoamCore/Records/Letters/LetterLocalization.hpp"

namespace roam {

// The three tabs of the memory book, in tab order.
enum class MemoryCategory { replies, learned, special };

namespace MemoryCategories {

inline constexpr std::array<MemoryCategory, 3> allCases{MemoryCategory::replies, MemoryCategory::learned,
                                                        MemoryCategory::special};

// The tab's label ("memory.replies", …) and the line of an empty tab ("memory.repliesEmpty", …).
std::string title(MemoryCategory category, const LetterLocalization& l10n);
std::string empty(MemoryCategory category, const LetterLocalization& l10n);

}  // namespace MemoryCategories

}  // namespace roam
