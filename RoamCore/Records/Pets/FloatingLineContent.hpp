#pragma once

#include <cstdint>
#include <set>
#include <string>
#include <vector>

#include "RoamCore/Support/Calendar.hpp"
#include "RoamCore/Support/Instant.hpp"
#include "RoamCore/Support/Json.hpp"
#include "RoamCore/Support/LocalizedText.hpp"
#include "RoamCore/Support/Random.hpp"

namespace roam {

// One short bilingual remark of the pet's speech bubble; content files hold them in named pools.
struct FloatingLineContent {
    std::string id;  // unique within its content file
    LocalizedText texts;

    // Exactly "zh-Hans" and "en", each with more than white space, only the allowed slots, no stray
    // brace, "<" or "%".
    static bool validTexts(const LocalizedText& texts, const std::set<std::string>& allowedSlots);
    // At least two lines, each with a fresh plain id (added to `ids`, which spans the whole file),
    // slot-free bilingual texts on one line, at most 30 Chinese characters and 18 English words.
    static bool validPool(const std::vector<FloatingLineContent>& pool, std::set<std::string>& ids);
    // The line of the day: the same seed, local day and salt give the same line in any pool order.
    // An empty pool gives empty texts; a pool that passed `validPool` is never empty.
    static LocalizedText pick(const std::vector<FloatingLineContent>& pool, std::uint32_t seed, Instant date,
                              const Calendar& calendar, SplitMix64::Salt salt);

    static FloatingLineContent fromJson(const Json& json, const JsonPath& path);
    bool operator==(const FloatingLineContent&) const = default;
};

}  // namespace roam
