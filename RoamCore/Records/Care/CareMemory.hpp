#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "RoamCore/Support/Json.hpp"

namespace roam {

// A memory of a reply or of a promise kept; the care record lists them and letters recall one.
// The care record names this type CareState::Memory.
struct CareMemory {
    std::string kind;           // "reply" or "fulfilled"
    std::string date;           // day key of the reply or of the fulfilling letter
    std::int64_t letterId = 0;  // the answered letter, or the fulfilling one
    std::optional<std::string> replyId;

    static CareMemory fromJson(const Json& json, const JsonPath& path);
    bool operator==(const CareMemory&) const = default;
};

void to_json(Json& json, const CareMemory& memory);

}  // namespace roam
