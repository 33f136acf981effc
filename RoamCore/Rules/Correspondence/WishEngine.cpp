/*
 * Turns the text of a wish into a target of tags, cities, countries and continents, stores it, and
 * tests arrivals against it. `resolve` builds the target, from a remote resolver when it answers
 * usefully and from the text otherwise; `write` saves it in `CareState`, and `target` reads it
 * back for `fulfillment`. The wish and its resolution are set and cleared together. The
 * resolution's `parsedAt` links a stored wish to the letters that fulfilled it, so it must survive
 * later changes to the same resolution.
 */
#include "RoamCore/Rules/Correspondence/WishEngine.hpp"

#include <algorithm>
#include <future>
#include <memory>
#include <vector>

#include "RoamCore/Content/Catalog/CityCatalog.hpp"
#include "RoamCore/Content/World/WishPlaces.hpp"
#include "RoamCore/Records/Correspondence/WishContent.hpp"
#include "RoamCore/Records/Correspondence/WishResolverRace.hpp"
#include "RoamCore/Records/Pets/WeeklyEngine.hpp"
#include "RoamCore/Support/DayKey.hpp"
#include "RoamCore/Support/Text.hpp"

namespace roam::WishEngine {

namespace {

// Reverses `sortedOrAbsent`: an absent list reads as an empty set, so an empty set survives
// storing and reading.
std::set<std::string> asSet(const std::optional<std::vector<std::string>>& list) {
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

// Not wanting something, in either language: 不 with 想, 要 or 愿 (unless 错过 follows: 不想错过 is
// eagerness), 去, 吃, 看, 喝 or 喜欢; 别 with 去, 往, 吃, 看 or 喝; 避免; and the words no, not, avoid,
// never (but not "never been to") and don't (but not "don't miss").
constexpr std::string_view kNegation =
    R"(\u4e0d(?:(?:\u60f3|\u8981|\u613f)(?!\s*\u9519\u8fc7)|\u53bb|\u5403|\u770b|\u559d|\u559c\u6b22))"
    R"(|\u522b(?:\u53bb|\u5f80|\u5403|\u770b|\u559d)|\u907f\u514d)"
    R"(|\b(?:no|not|avoid|never(?!\s+been\s+to\b)|don['’]t(?!\s+miss\b))\b)";

// The pattern is built on the first call and shared by later ones.
const text::Regex& negation() {
    static const text::Regex pattern(kNegation, {.caseInsensitive = true});
    return pattern;
}

std::set<std::string> allowed(const std::vector<std::string>& tags, const std::vector<std::string>& known) {
    std::set<std::string> kept;
    // Binary search needs `known` in ascending order; in an unsorted list a valid tag could be
    // missed and dropped.
    for (const std::string& tag : tags)
        if (std::binary_search(known.begin(), known.end(), tag))
            kept.insert(tag);
    return kept;
}

// Without a usable remote answer: nothing local in a negated wish; else the text's places, with
// the remote tags when there were some, or the text's own keyword tags.
WishTarget localFallback(std::string_view text, Language language, const CityCatalog& catalog,
                         const std::optional<std::set<std::string>>& tags) {
    if (isNegated(text))
        return WishTarget::ofTags(tags.value_or(std::set<std::string>{}));
    // Keyword tags are looked up only when no remote tags were passed in.
    return localTarget(text, tags ? *tags : catalog.wishes().keywordTags(text, language), catalog);
}

}  // namespace

WishTarget target(const CareState& care) {
    // A fulfilled wish gives an empty target, so it stops matching arrivals although its text is
    // still stored.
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
    // The limit counts visible characters, not bytes: 不 takes three bytes in UTF-8 but counts as
    // one. A text of exactly the limit is accepted, and a longer one is refused before anything
    // changes.
    if (text::graphemeCount(text) > characterLimit)
        return false;
    // An absent wish compares as empty text, so clearing when there is no wish succeeds without
    // changing anything.
    const std::string_view current = care.wish ? std::string_view(*care.wish) : std::string_view();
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
    WishResolution resolution;
    resolution.tags = std::vector<std::string>(tags.begin(), tags.end());
    resolution.parsedAt = at;
    // When no week start can be worked out, the day itself stands in for it.
    resolution.weekStart = WeeklyEngine::weekStart(day, calendar).value_or(day);
    resolution.cityIds = sortedOrAbsent(cityIds);
    resolution.countryCodes = sortedOrAbsent(countryCodes);
    resolution.continents = sortedOrAbsent(continents);
    resolution.resolverVersion = resolverVersion;
    // The text is copied into a new string before the assignment, so `text` may be a view of the
    // stored wish itself.
    care.wish = std::string(text);
    care.wishResolution = std::move(resolution);
    return true;
}

bool write(std::string_view text, const WishTarget& target, Instant at, CareState& care,
           const Calendar& calendar) {
    // The target's own `writtenAt` is not used; the stored moment is `at`.
    return write(text, target.tags, target.cityIds, target.countryCodes, target.continents, at, care,
                 calendar);
}

std::optional<WishFulfillment> fulfillment(const std::vector<std::string>& arrivals, const CareState& care,
                                           const CityCatalog& catalog) {
    const WishTarget wished = target(care);
    // Passing this check also means that `care.wishResolution` is set, which the dereference in
    // the loop relies on.
    if (wished.isEmpty())
        return std::nullopt;
    // The first match in arrival order wins: if the second and third arrivals both match, the
    // second is reported. Nothing is marked as fulfilled in `care` here.
    for (const std::string& arrival : arrivals) {
        if (!wished.matches(catalog.city(arrival)))
            continue;
        // The catalog's own id is preferred; an arrival it cannot find is reported under the id
        // that was passed in.
        const std::optional<City> found = catalog.find(arrival);
        return WishFulfillment{.parsedAt = care.wishResolution->parsedAt,
                               .cityId = found ? found->id : arrival,
                               .wishText = care.wish};
    }
    return std::nullopt;
}

bool isNegated(std::string_view text) {
    // NFKC folds compatibility forms first, so a full-width "ＮＯ" is matched like "no".
    return negation().search(text::nfkc(text));
}

WishTarget localTarget(std::string_view text, const std::set<std::string>& tags, const CityCatalog& catalog) {
    const WishPlaces places = matchLocalWishPlaces(catalog, text);
    const WishTarget narrow = catalog.wishes().narrowTarget(text);
    WishTarget local;
    local.tags = tags;
    local.tags.insert(narrow.tags.begin(), narrow.tags.end());
    local.countryCodes = places.countryCodes;
    local.continents = places.continents;
    const bool namesPlaces =
        !places.cityIds.empty() || !places.countryCodes.empty() || !places.continents.empty();
    // Places named in the text replace the cities of the narrow target, even when only a country
    // was named and the city set ends up empty. The narrow target's tags are kept either way.
    local.cityIds = namesPlaces ? places.cityIds : narrow.cityIds;
    return local;
}

WishTarget resolve(const ResolveInput& input) {
    if (input.text.empty())
        return {};
    // Covers both a missing resolver and one that holds nothing to call.
    if (!input.resolver || !*input.resolver)
        return localFallback(input.text, input.language, input.catalog, std::nullopt);

    const std::vector<std::string>& tagIDs = input.catalog.wishes().tagIDs;
    const auto race = std::make_shared<WishResolverRace<WishResolveOutput>>();
    // The promise outlives this call when a racer answers late: the race drops that answer anyway.
    const auto answer = std::make_shared<std::promise<std::optional<WishResolveOutput>>>();
    std::future<std::optional<WishResolveOutput>> answered = answer->get_future();
    {
        // If cancellation was already requested, the callback runs inside this constructor, so
        // `finish` can come before `start`. Leaving the block waits for a callback running on
        // another thread, so none still uses the captured reference to `race` afterwards.
        const std::stop_callback cancelled(input.cancel, [&race] { race->finish(std::nullopt); });
        // A promise accepts one value and throws on a second, so the race must deliver exactly
        // once. The resolver, text, language and tag list are captured by copy because the
        // resolver may still be running after this function has returned.
        race->start([answer](std::optional<WishResolveOutput> value) { answer->set_value(std::move(value)); },
                    input.timeout,
                    [resolver = *input.resolver, text = std::string(input.text), language = input.language,
                     tagIDs](std::stop_token stop) -> std::optional<WishResolveOutput> {
                        return resolver(text, language, tagIDs, stop);
                    });
        // Blocks the calling thread until the race delivers a value or an empty result.
        answered.wait();
    }
    const std::optional<WishResolveOutput> output = answered.get();
    // A cancelled call also ends here, so it still returns a target read from the text, not an
    // empty one.
    if (!output)
        return localFallback(input.text, input.language, input.catalog, std::nullopt);

    const std::set<std::string> tags = allowed(output->tags, tagIDs);
    const WishPlaces places =
        resolveAIWishPlaces(input.catalog, output->cities, output->countries, output->continents);
    // Remote places settle the target alone: the local reading of the text is not merged in, and
    // the tags may be empty.
    if (!places.cityIds.empty() || !places.countryCodes.empty() || !places.continents.empty()) {
        WishTarget remote;
        remote.tags = tags;
        remote.cityIds = places.cityIds;
        remote.countryCodes = places.countryCodes;
        remote.continents = places.continents;
        return remote;
    }
    // An empty tag set is passed as absent, so a reply with only unknown tags falls back to the
    // text's keywords instead of suppressing them.
    return localFallback(input.text, input.language, input.catalog,
                         tags.empty() ? std::nullopt : std::optional(tags));
}

bool upgradeLegacy(CareState& care, const std::vector<Letter>& letters, const CityCatalog& catalog) {
    if (!care.wish || care.wish->empty() || !care.wishResolution)
        return false;
    WishResolution& resolution = *care.wishResolution;
    // A resolution without a version counts as old. One that already has places is left alone
    // whatever its version.
    if (resolution.fulfilledLetterId || resolution.hasPlaces() ||
        (resolution.resolverVersion && *resolution.resolverVersion >= resolverVersion) ||
        isNegated(*care.wish))
        return false;
    // A letter may record the fulfilment even when the resolution has no `fulfilledLetterId`;
    // equal `parsedAt` values show that it is the same wish.
    const bool fulfilledInALetter =
        std::any_of(letters.begin(), letters.end(), [&resolution](const Letter& letter) {
            return letter.wishFulfillment && letter.wishFulfillment->parsedAt == resolution.parsedAt;
        });
    if (fulfilledInALetter)
        return false;
    const WishTarget local = localTarget(
        *care.wish, std::set<std::string>(resolution.tags.begin(), resolution.tags.end()), catalog);
    // The version stays untouched here, so a later call tries this wish again.
    if (!local.hasPlaces())
        return false;
    // Existing tags are kept, since `localTarget` only adds to them. `parsedAt` and `weekStart` do
    // not change, so the wish keeps its identity.
    resolution.tags = std::vector<std::string>(local.tags.begin(), local.tags.end());
    resolution.cityIds = sortedOrAbsent(local.cityIds);
    resolution.countryCodes = sortedOrAbsent(local.countryCodes);
    resolution.continents = sortedOrAbsent(local.continents);
    resolution.resolverVersion = resolverVersion;
    return true;
}

}  // namespace roam::WishEngine
