#include "RoamCore/Records/Care/ItemEcho.hpp"

#include <algorithm>
#include <vector>

#include "RoamCore/Support/LocalizedText.hpp"
#include "RoamCore/Support/Random.hpp"

namespace roam {

std::optional<LocalizedText> echo(const Item& item, std::uint32_t seed, std::int64_t letterId,
                                  const std::optional<LocalizedText>& excluding) {
    return echo(item, seed, letterId,
                excluding ? std::vector<LocalizedText>{*excluding} : std::vector<LocalizedText>{});
}

std::optional<LocalizedText> echo(const Item& item, std::uint32_t seed, std::int64_t letterId,
                                  const std::vector<LocalizedText>& toldBefore) {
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

    // Each line's last telling as a position in `toldBefore`, -1 for none; the candidates are the
    // lines whose last telling is oldest, which are the untold ones while any is left.
    std::vector<std::ptrdiff_t> lastTold(lines.size(), -1);
    for (std::size_t i = 0; i < lines.size(); ++i)
        for (std::size_t at = toldBefore.size(); at-- > 0;)
            if (toldBefore[at] == lines[i]) {
                lastTold[i] = static_cast<std::ptrdiff_t>(at);
                break;
            }
    const std::ptrdiff_t oldest = *std::min_element(lastTold.begin(), lastTold.end());
    std::vector<Line> candidates;
    for (std::size_t i = 0; i < lines.size(); ++i)
        if (lastTold[i] == oldest)
            candidates.push_back(lines[i]);

    const std::uint64_t output = SplitMix64::firstOutput(seedKey(seed, static_cast<std::uint64_t>(letterId)));
    return candidates[output % candidates.size()];
}

}  // namespace roam
