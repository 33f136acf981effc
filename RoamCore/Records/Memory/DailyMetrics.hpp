#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "RoamCore/Support/Instant.hpp"
#include "RoamCore/Support/Json.hpp"

namespace roam {

// One day of how the user lives with the pet, kept on the device only ("metrics.json", by day key).
// The five plain fields are required in JSON; absent optional fields are left out.
struct DailyMetrics {
    std::optional<Instant> firstMainWindowOpen;
    bool interacted = false;
    std::int64_t openedLetters = 0;
    std::int64_t promptlyOpenedLetters = 0;  // opened within 24 hours of their delivery
    std::optional<std::set<std::string>> collectedUnopenedLetters;  // letter keys
    std::int64_t responses = 0;
    std::int64_t captures = 0;
    std::optional<bool> roadStripEnabled;  // as last recorded that day
    std::optional<double> ritualMinutes;
    std::optional<std::int64_t> fuel;
    std::optional<std::vector<std::int64_t>> outboundUsefulDays;  // one per outbound trip observed
    std::optional<bool> longHaul;                                 // only ever true
    // Delivery instant → answered. Stored as one flat array: instant, flag, instant, flag, …
    std::optional<std::map<Instant, bool>> driverPostcards;

    static DailyMetrics fromJson(const Json& json, const JsonPath& path);
    bool operator==(const DailyMetrics&) const = default;
};

void to_json(Json& json, const DailyMetrics& metrics);

}  // namespace roam
