/*
 * Splits dotted versions into numbers and compares them position by position. `isAtLeast` reads
 * both sides through `components`, so a malformed part weighs 0 instead of causing a failure.
 */
#include "RoamCore/Records/Packs/AppVersion.hpp"

#include <algorithm>

#include "RoamCore/Support/NumberText.hpp"

namespace roam::AppVersion {

namespace {

// An optional "+" or "-", then digits; anything else, or a value past 64 bits, reads as 0.
std::int64_t componentValue(std::string_view part) {
    // The plus sign is removed before parsing, so a minus right after it has to be refused here;
    // otherwise "+-5" would read as -5.
    if (part.starts_with('+')) {
        part.remove_prefix(1);
        if (part.starts_with('-'))
            return 0;
    }
    return parseInt64(part).value_or(0);
}

}  // namespace

std::vector<std::int64_t> components(std::string_view version) {
    std::vector<std::int64_t> out;
    std::size_t start = 0;
    // `start` may equal the size, as after the final stop of "1.", which yields an empty part that
    // is dropped; the next step goes past the end and stops the loop.
    while (start <= version.size()) {
        const std::size_t stop = std::min(version.find('.', start), version.size());
        const std::string_view part = version.substr(start, stop - start);
        if (!part.empty())
            out.push_back(componentValue(part));
        start = stop + 1;
    }
    return out;
}

bool isAtLeast(std::string_view version, std::string_view minimum) {
    const std::vector<std::int64_t> have = components(version);
    const std::vector<std::int64_t> need = components(minimum);
    for (std::size_t i = 0; i < std::max(have.size(), need.size()); ++i) {
        const std::int64_t a = i < have.size() ? have[i] : 0;
        const std::int64_t b = i < need.size() ? need[i] : 0;
        if (a != b)
            return a > b;
    }
    return true;
}

}  // namespace roam::AppVersion
