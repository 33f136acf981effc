#include "RoamCore/Records/Care/ItemEcho.hpp"

#include <algorithm>
#include <vector>

#include "RoamCore/Support/LocalizedText.hpp"
#include "RoamCore/Support/Random.hpp"

namespace roam {

std::optional<LocalizedText> echo(const Item& item, std::uint32_t seed, std::int64_t letterId,
                                  const std::optional<LocalizedText>& excluding) {
    using Line = LocalizedText;
    if (!item.echoes)
        return std::nullopt;
    const auto zhHans = item.echoes->find("zh-Hans");
    const auto en = item.echoes->find("en");
    if (zhHans == item.echoes->end() || en == item.echoes->end())
        return std::nullopt;

    // The lists are parallel; an entry without its translation is left out.
    const std::size_t pairs = std::min(zhHans->second.size(), en->second.size());
    std::vector<Line> lines;
    lines.reserve(pairs);
    for (std::size_t i = 0; i < pairs; ++i)
        lines.push_back(Line{{"zh-Hans", zhHans->second[i]}, {"en", en->second[i]}});
    if (lines.empty())
        return std::nullopt;

    std::vector<Line> candidates;
    for (const Line& line : lines)
        if (!excluding || line != *excluding)
            candidates.push_back(line);
    if (candidates.empty())
        candidates = lines;

    const std::uint64_t output = SplitMix64::firstOutput(seedKey(seed, static_cast<std::uint64_t>(letterId)));
    return candidates[output % candidates.size()];
}

}  // namespace roam
