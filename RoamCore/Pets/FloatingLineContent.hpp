#pragma once

#include <cstdint>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "RoamCore/Letters/LocalizedText.hpp"
#include "RoamCore/Support/Calendar.hpp"
#include "RoamCore/Support/Instant.hpp"
#include "RoamCore/Support/Json.hpp"
#include "RoamCore/Support/Random.hpp"

namespace roam {

// One short line the floating pet says in its speech bubble.
struct FloatingLineContent {
    std::string id;
    LocalizedText texts;  // exactly "zh-Hans" and "en"

    // Whether every line of the pool is a short literal bilingual line with a fresh id; each valid
    // line's id joins `ids`, shared by the caller across pools. Stops at the first invalid line.
    static bool validPool(const std::vector<FloatingLineContent>& pool, std::set<std::string>& ids);

    // The day's line of the pool for the journey: the same all day, drawn afresh each calendar day,
    // independent of the file order. None for an empty pool.
    static std::optional<LocalizedText> pick(const std::vector<FloatingLineContent>& pool, std::uint32_t seed,
                                             Instant date, const Calendar& calendar, SplitMix64::Salt salt);

    static FloatingLineContent fromJson(const Json& json, const JsonPath& path);
    bool operator==(const FloatingLineContent&) const = default;
};

}  // namespace roam
