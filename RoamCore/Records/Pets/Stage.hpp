#pragma once

#include "RoamCore/Support/Json.hpp"

namespace roam {

// The pet's growth stages, in the order of growth; stored as their text.
enum class Stage { egg, hatchling, juvenile, teen, traveler, veteran, legend };

constexpr auto enumTexts(Stage) {
    return enumTextTable<Stage>("Stage", {{Stage::egg, "egg"},
                                          {Stage::hatchling, "hatchling"},
                                          {Stage::juvenile, "juvenile"},
                                          {Stage::teen, "teen"},
                                          {Stage::traveler, "traveler"},
                                          {Stage::veteran, "veteran"},
                                          {Stage::legend, "legend"}});
}

}  // namespace roam
