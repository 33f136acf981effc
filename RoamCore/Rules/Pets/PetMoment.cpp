/*
 * Hashes a pet moment by folding its case and payload into one running seed, so moments that
 * compare equal hash equally within a run.
 */
#include "RoamCore/Rules/Pets/PetMoment.hpp"

#include <functional>
#include <string>
#include <string_view>

#include "RoamCore/Support/Json.hpp"

namespace {

void mix(std::size_t& seed, std::size_t value) {
    // The old seed feeds into the new one, so the order in which values are mixed matters.
    seed ^= value + 0x9e3779b97f4a7c15ULL + (seed << 6) + (seed >> 2);
}

void mixText(std::size_t& seed, std::string_view text) {
    mix(seed, std::hash<std::string_view>{}(text));
}

}  // namespace

std::size_t std::hash<roam::PetMoment>::operator()(const roam::PetMoment& moment) const noexcept {
    std::size_t seed = 0;
    mix(seed, moment.caseIndex());
    if (const roam::Stage* stage = moment.growthStage()) {
        mixText(seed, roam::enumText(*stage));
    } else if (const roam::IdentitySettlement* settlement = moment.identitySettlement()) {
        mixText(seed, roam::enumText(settlement->stage));
        mixText(seed, roam::enumText(settlement->identity));
        // The flag goes in before the text, so an absent previous identity and an empty one feed
        // different input to the hash.
        mix(seed, settlement->previousIdentity.has_value());
        if (settlement->previousIdentity)
            mixText(seed, *settlement->previousIdentity);
        for (const auto& [identity, score] : settlement->scores) {
            mixText(seed, identity);
            mix(seed, std::hash<std::int64_t>{}(score));
        }
        for (const auto& [language, name] : settlement->names) {
            mixText(seed, language);
            mixText(seed, name);
        }
    }
    return seed;
}
