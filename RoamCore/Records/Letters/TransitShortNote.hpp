#pragma once

#include "RoamCore/Support/Json.hpp"

namespace roam {

// The kind of short note added to a letter written on the road; stored as its text.
enum class TransitShortNote { cat, snack, observation };

constexpr auto enumTexts(TransitShortNote) {
    return enumTextTable<TransitShortNote>("TransitShortNote",
                                           {{TransitShortNote::cat, "cat"},
                                            {TransitShortNote::snack, "snack"},
                                            {TransitShortNote::observation, "observation"}});
}

}  // namespace roam
