#pragma once

#include <cstdint>
#include <string>

#include "RoamCore/Support/Json.hpp"

namespace roam {

// What a memory letter remembers: the hundredth companion day or an anniversary of hatching.
struct MemorySettlement {
    // Stored as an object with exactly one key: {"hundredDays": {}} or {"anniversary": {"years": 2}}.
    struct Kind {
        enum class Case { hundredDays, anniversary };

        Case kind = Case::hundredDays;
        std::int64_t years = 0;  // anniversary only: whole years since hatching, 1 or more

        static Kind hundredDays() { return Kind{Case::hundredDays, 0}; }
        static Kind anniversary(std::int64_t years) { return Kind{Case::anniversary, years}; }

        // Fails with "Invalid number of keys found, expected one." unless exactly one known key is present.
        static Kind fromJson(const Json& json, const JsonPath& path);
        bool operator==(const Kind&) const = default;
    };

    Kind kind;
    std::string date;  // day key of the day remembered

    static MemorySettlement fromJson(const Json& json, const JsonPath& path);
    bool operator==(const MemorySettlement&) const = default;
};

void to_json(Json& json, const MemorySettlement::Kind& kind);
void to_json(Json& json, const MemorySettlement& settlement);

}  // namespace roam
