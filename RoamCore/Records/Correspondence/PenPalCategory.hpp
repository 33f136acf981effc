#pragma once

#include "RoamCore/Support/Json.hpp"

namespace roam {

// The kind of a pen-pal card, in the order of the category menu. Crew replies reuse it.
enum class PenPalCategory { greeting, road, recommend };

constexpr auto enumTexts(PenPalCategory) {
    return enumTextTable<PenPalCategory>("PenPalCategory", {{PenPalCategory::greeting, "greeting"},
                                                            {PenPalCategory::road, "road"},
                                                            {PenPalCategory::recommend, "recommend"}});
}

}  // namespace roam
