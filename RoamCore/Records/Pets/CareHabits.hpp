#pragma once

#include <cstdint>

#include "RoamCore/Support/Json.hpp"

namespace roam {

// The pet's two habit scores, kept in the care record.
struct CareHabits {
    std::int64_t talkative = 0;  // 0 to 100 by the writers' rules; not clamped when read
    std::int64_t observant = 0;

    static CareHabits fromJson(const Json& json, const JsonPath& path);
    bool operator==(const CareHabits&) const = default;
};

void to_json(Json& json, const CareHabits& habits);

}  // namespace roam
