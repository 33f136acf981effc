/*
 * Keeps the single wish of a care record in step with what it was resolved into. Writing checks
 * the text, then replaces the wish and its resolution together or clears both; reading turns the
 * stored lists back into sets for as long as the wish is open. The text is not interpreted here:
 * tags and places arrive already resolved. All state lives in the CareState passed in.
 */
#include "RoamCore/Correspondence/WishEngine.hpp"

#include <vector>

#include "RoamCore/Pets/WeeklyEngine.hpp"
#include "RoamCore/Support/Text.hpp"
#include "RoamCore/Usage/DayKey.hpp"

namespace roam::WishEngine {

namespace {

std::set<std::string> asSet(const std::optional<std::vector<std::string>>& list) {
    // An absent list and an empty one read the same, which undoes the absence that sortedOrAbsent
    // writes for an empty set.
    if (!list)
        return {};
    return std::set<std::string>(list->begin(), list->end());
}

// A set in ascending order, absent when empty.
std::optional<std::vector<std::string>> sortedOrAbsent(const std::set<std::string>& values) {
    if (values.empty())
        return std::nullopt;
    return std::vector<std::string>(values.begin(), values.end());
}

}  // namespace

WishTarget target(const CareState& care) {
    // A fulfilled wish stays stored but asks for nothing, so callers get empty sets and no writing
    // moment.
    if (!care.wish || !care.wishResolution || care.wishResolution->fulfilledLetterId)
        return {};
    const WishResolution& resolution = *care.wishResolution;
    WishTarget target;
    target.tags = std::set<std::string>(resolution.tags.begin(), resolution.tags.end());
    target.cityIds = asSet(resolution.cityIds);
    target.countryCodes = asSet(resolution.countryCodes);
    target.continents = asSet(resolution.continents);
    target.writtenAt = resolution.parsedAt;
    return target;
}

std::set<std::string> tags(const CareState& care) {
    return target(care).tags;
}

bool isUnmatched(const CareState& care) {
    return care.wish && care.wishResolution && care.wishResolution->isUnmatched();
}

bool write(std::string_view text, const std::set<std::string>& tags, const std::set<std::string>& cityIds,
           const std::set<std::string>& countryCodes, const std::set<std::string>& continents, Instant at,
           CareState& care, const Calendar& calendar) {
    // Checked before anything is touched, so a refused text leaves the old wish standing. Exactly
    // 40 characters still pass.
    if (text::graphemeCount(text) > characterLimit)
        return false;
    const std::string_view current = care.wish ? std::string_view(*care.wish) : std::string_view();
    // A stored text without a resolution falls through this branch and gets one below. Empty text
    // with no wish stored returns true and changes nothing.
    if (text == current) {
        // The same wish again keeps its resolution, its letters and its moment.
        if (text.empty() || care.wishResolution)
            return true;
    } else if (text.empty()) {
        care.wish.reset();
        care.wishResolution.reset();
        return true;
    }

    const std::string day = DayKey::string(at, calendar);
    // Built from scratch, so nothing of an earlier wish's resolution, such as its fulfilling
    // letter, carries over to a new text.
    WishResolution resolution;
    resolution.tags = std::vector<std::string>(tags.begin(), tags.end());
    resolution.parsedAt = at;
    // Falls back to the day itself when no week start can be derived from it.
    resolution.weekStart = WeeklyEngine::weekStart(day, calendar).value_or(day);
    resolution.cityIds = sortedOrAbsent(cityIds);
    resolution.countryCodes = sortedOrAbsent(countryCodes);
    resolution.continents = sortedOrAbsent(continents);
    resolution.resolverVersion = resolverVersion;
    care.wish = std::string(text);
    care.wishResolution = std::move(resolution);
    return true;
}

bool write(std::string_view text, const WishTarget& target, Instant at, CareState& care,
           const Calendar& calendar) {
    return write(text, target.tags, target.cityIds, target.countryCodes, target.continents, at, care,
                 calendar);
}

}  // namespace roam::WishEngine
