#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "RoamCore/Support/Json.hpp"

namespace roam {

// The user's working rhythm, summed up once for the journey's opening letter.
struct Logbook {
    static constexpr std::int64_t weekendQuietThreshold = 25;  // percent; at or below reads as quiet

    std::optional<std::int64_t> workdayStartHour;      // 0…23
    std::optional<std::int64_t> weekendActivePercent;  // 0…100
    std::vector<std::string> topClients;               // up to two, heaviest first

    std::optional<bool> isWeekendQuiet() const;

    static Logbook fromJson(const Json& json, const JsonPath& path);
    bool operator==(const Logbook&) const = default;
};

void to_json(Json& json, const Logbook& logbook);

}  // namespace roam
