#pragma once

#include <array>
#include <string>
#include <string_view>

#include "RoamCore/Support/Json.hpp"

namespace roam::app {

// Where a plan quota is read from: the Codex and Claude providers' own usage endpoints, and every other
// coding tool as the usage tool reports it. Loops over sources walk `quotaSources`, in this order.
enum class QuotaSource { codex, claude, otherTools };

inline constexpr std::array<QuotaSource, 3> quotaSources{QuotaSource::codex, QuotaSource::claude,
                                                         QuotaSource::otherTools};

constexpr auto enumTexts(QuotaSource) {
    return enumTextTable<QuotaSource>("QuotaSource", {{QuotaSource::codex, "codex"},
                                                      {QuotaSource::claude, "claude"},
                                                      {QuotaSource::otherTools, "otherTools"}});
}

// "quota.linked." and the source's raw value: true once a linking read succeeded, false once unlinked.
inline std::string linkedDefaultsKey(QuotaSource source) {
    return "quota.linked." + std::string(enumText(source));
}

}  // namespace roam::app
