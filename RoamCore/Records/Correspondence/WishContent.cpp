/*
 * Loads the wish rules, turns a wish's text into tags and cities with them, and words the line for
 * a fulfilled wish. load reads the tag list and the wish file, runs check over both, and only then
 * moves the parts into a WishContent. keywordTags matches locally; resolve starts from that result
 * and lets an outside resolver's answer replace it if the race yields one. narrowTarget works from
 * the separate narrow rules, whose cities are tested by validateNarrowCities, a call that load
 * does not make.
 */
#include "RoamCore/Records/Correspondence/WishContent.hpp"

#include <algorithm>
#include <future>
#include <memory>

#include "RoamCore/Records/Correspondence/WishResolverRace.hpp"
#include "RoamCore/Support/ContentFile.hpp"
#include "RoamCore/Support/ContentIssue.hpp"
#include "RoamCore/Support/Text.hpp"

namespace roam {

namespace {

constexpr std::string_view kKeywordsMessage =
    "Wish keywords must cover existing tags and both languages; explanation must be literal bilingual text";
constexpr std::string_view kFulfilledMessage = "The fulfilled line must be literal bilingual text";
constexpr std::string_view kQuotedMessage =
    "The quoted fulfillment line must be bilingual and contain one {wish} placeholder per language";
constexpr std::string_view kNarrowMessage =
    "Narrow wish rules need bilingual keywords, an existing tag and city IDs";
constexpr std::string_view kWishPlaceholder = "{wish}";

// The stored form of "wish.json" before its rules are checked.
struct WishFile {
    // Keyed by language code, and inside that by tag. A narrow rule uses the same Keywords type,
    // but there the keys are the language codes themselves.
    std::map<std::string, WishContent::Keywords> keywords;
    LocalizedText unmatched;
    std::optional<LocalizedText> fulfilled;
    std::optional<LocalizedText> fulfilledQuoted;
    std::optional<std::vector<WishContent::NarrowRule>> narrow;

    static WishFile fromJson(const Json& json, const JsonPath& path) {
        JsonObjectReader r(json, path);
        WishFile file;
        file.keywords = r.required<std::map<std::string, WishContent::Keywords>>("keywords");
        file.unmatched = r.required<LocalizedText>("unmatched");
        // These three parts may be left out of the file, and check tests each only when it is
        // there. load turns a missing narrow list into an empty one, while the two lines stay
        // absent.
        file.fulfilled = r.optional<LocalizedText>("fulfilled");
        file.fulfilledQuoted = r.optional<LocalizedText>("fulfilledQuoted");
        file.narrow = r.optional<std::vector<WishContent::NarrowRule>>("narrow");
        return file;
    }
};

// check relies on this never coming back: after a failed lookup it goes straight on to use the
// iterator, which would then be the end of the map.
[[noreturn]] void fail(std::string_view message) {
    throw ContentValidationError(std::string(WishContent::file), "wish", std::string(message));
}

bool isBlank(std::string_view text) {
    return text::trimmed(text).empty();
}

bool hasBrace(std::string_view text) {
    return text.find_first_of("{}") != std::string_view::npos;
}

// Present, not blank and without any placeholder.
bool isLiteral(const LocalizedText& texts, std::string_view code) {
    const auto found = texts.find(std::string(code));
    return found != texts.end() && !isBlank(found->second) && !hasBrace(found->second);
}

bool areKeywordsSound(const std::vector<std::string>& words) {
    if (words.empty())
        return false;
    // Compared in lower case, so "Sea" and "sea" under one tag are a duplicate. The set is new for
    // each call, so the same word may stand under two tags.
    std::set<std::string> seen;
    for (const std::string& word : words)
        if (isBlank(word) || !seen.insert(text::lowercased(word)).second)
            return false;
    return true;
}

void check(const WishFile& wish, const std::set<std::string>& tags) {
    for (const Language language : allLanguages) {
        const std::string code(rawValue(language));
        const auto perTag = wish.keywords.find(code);
        if (perTag == wish.keywords.end())
            fail(kKeywordsMessage);
        std::set<std::string> named;
        for (const auto& [tag, words] : perTag->second) {
            named.insert(tag);
            if (!areKeywordsSound(words))
                fail(kKeywordsMessage);
        }
        // The tags named for this language must equal the tag list exactly. With the tags sea and
        // forest, keywords for sea alone fail, and so do keywords for a third tag.
        if (named != tags || !isLiteral(wish.unmatched, code))
            fail(kKeywordsMessage);
    }
    if (wish.fulfilled)
        for (const Language language : allLanguages)
            if (!isLiteral(*wish.fulfilled, rawValue(language)))
                fail(kFulfilledMessage);
    if (wish.fulfilledQuoted)
        for (const Language language : allLanguages) {
            const auto found = wish.fulfilledQuoted->find(std::string(rawValue(language)));
            if (found == wish.fulfilledQuoted->end())
                fail(kQuotedMessage);
            const std::string& line = found->second;
            const std::size_t at = line.find(kWishPlaceholder);
            if (at == std::string::npos)
                fail(kQuotedMessage);
            // The line is split around the first placeholder and neither half may hold a brace.
            // "You wished for {wish}!" leaves "You wished for " and "!" and passes; "{wish} and
            // {wish}" leaves a brace in the second half and fails.
            const std::string_view before = std::string_view(line).substr(0, at);
            const std::string_view after = std::string_view(line).substr(at + kWishPlaceholder.size());
            if (hasBrace(before) || hasBrace(after))  // a second "{wish}" is a brace too
                fail(kQuotedMessage);
        }
    for (const WishContent::NarrowRule& rule : wish.narrow.value_or(std::vector<WishContent::NarrowRule>{})) {
        // Only the form of the city ids is tested here, because the set of known cities is not at
        // hand; validateNarrowCities compares them with it.
        if (!tags.contains(rule.tag) || rule.cityIds.empty() ||
            std::any_of(rule.cityIds.begin(), rule.cityIds.end(),
                        [](const std::string& id) { return id.empty(); }))
            fail(kNarrowMessage);
        for (const Language language : allLanguages) {
            const auto words = rule.keywords.find(std::string(rawValue(language)));
            if (words == rule.keywords.end() || words->second.empty() ||
                std::any_of(words->second.begin(), words->second.end(), isBlank))
                fail(kNarrowMessage);
        }
    }
}

// Keywords as one alternation of literals.
std::string alternation(const std::vector<std::string>& words) {
    // Each word is escaped before the bar is added, since escaping the joined string would make
    // the separators literal too. The result has no group around it, so the caller must wrap it or
    // the bars would split the whole pattern.
    std::string joined;
    for (const std::string& word : words) {
        if (!joined.empty())
            joined += '|';
        joined += text::escapeRegex(word);
    }
    return joined;
}

// Not touching a letter or digit on either side.
constexpr std::string_view kBefore = "(?<![\\p{L}\\p{N}])";
// Both guards are zero-width: they test the neighbouring character without consuming it. The
// keyword sea is found in "by the sea." but not in "season".
constexpr std::string_view kAfter = "(?![\\p{L}\\p{N}])";

}  // namespace

WishContent::NarrowRule WishContent::NarrowRule::fromJson(const Json& json, const JsonPath& path) {
    JsonObjectReader r(json, path);
    NarrowRule rule;
    rule.keywords = r.required<Keywords>("keywords");
    rule.tag = r.required<std::string>("tag");
    rule.cityIds = r.required<std::vector<std::string>>("cityIds");
    return rule;
}

WishContent WishContent::load(const std::filesystem::path& directory) {
    std::vector<std::string> tagList = readContentJson<std::vector<std::string>>(directory / tagsFile);
    WishFile wish = readContentJson<WishFile>(directory / file);
    const std::set<std::string> tags(tagList.begin(), tagList.end());
    check(wish, tags);
    // resolve looks tags up in tagIDs by binary search, which can miss entries in an unsorted
    // list, so whatever fills tagIDs has to keep this order.
    std::sort(tagList.begin(), tagList.end());
    WishContent content;
    content.tagIDs = std::move(tagList);
    content.unmatched = std::move(wish.unmatched);
    content.fulfilled = std::move(wish.fulfilled);
    content.fulfilledQuoted = std::move(wish.fulfilledQuoted);
    content.keywords = std::move(wish.keywords);
    content.narrow = std::move(wish.narrow).value_or(std::vector<NarrowRule>{});
    return content;
}

void WishContent::validateNarrowCities(const std::set<std::string>& knownCityIds) const {
    // Unknown ids are gathered from all rules before throwing, so one error names them all, each
    // once and in ascending order.
    std::set<std::string> unknown;
    for (const NarrowRule& rule : narrow)
        for (const std::string& id : rule.cityIds)
            if (!knownCityIds.contains(id))
                unknown.insert(id);
    if (unknown.empty())
        return;
    std::string listed;
    for (const std::string& id : unknown)
        listed += (listed.empty() ? "" : ", ") + id;
    throw ContentValidationError(std::string(file), "wish", "Unknown narrow wish cities: " + listed);
}

std::set<std::string> WishContent::keywordTags(std::string_view text, Language language) const {
    std::set<std::string> found;
    const auto perTag = keywords.find(std::string(rawValue(language)));
    if (perTag == keywords.end())
        return found;
    for (const auto& [tag, words] : perTag->second) {
        // Chinese is written without spaces between words, so a plain substring search is used;
        // the guards of the other branch would refuse a keyword in the middle of a sentence.
        if (language == Language::zhHans) {
            if (std::any_of(words.begin(), words.end(), [&](const std::string& word) {
                    return text::containsCaseInsensitive(text, word);
                }))
                found.insert(tag);
            continue;
        }
        // The group makes both guards apply to every keyword. Without it, sea|lake would be
        // guarded only in front of sea and behind lake.
        const std::string pattern =
            std::string(kBefore) + "(?:" + alternation(words) + ")" + std::string(kAfter);
        const auto regex = text::Regex::compile(pattern, {.caseInsensitive = true});
        // A pattern that does not compile leaves its tag out and raises no error.
        if (regex && regex->search(text))
            found.insert(tag);
    }
    return found;
}

bool WishContent::hasPositiveNarrowMatch(const std::vector<std::string>& keywords, std::string_view text,
                                         Language language) {
    // Longest first, so a phrase wins over a shorter word inside it.
    std::vector<std::string> ordered = keywords;
    std::stable_sort(ordered.begin(), ordered.end(), [](const std::string& a, const std::string& b) {
        return text::graphemeCount(a) > text::graphemeCount(b);
    });
    const std::string joined = alternation(ordered);
    // The first group captures a negation directly in front of the keyword. In English the guard
    // stands before that group, so in "casino beach" the "no " is not taken for a negation,
    // because it follows a letter; the hit starts at beach and counts.
    const std::string pattern =
        language == Language::en
            ? std::string(kBefore) + "(non[- ]|not |no )?(?:" + joined + ")" + std::string(kAfter)
            : "([不免])?(?:" + joined + ")";
    const auto regex = text::Regex::compile(pattern, {.caseInsensitive = true});
    if (!regex)
        return false;
    // Every hit is looked at, because one without a captured negation is enough. "no beach" alone
    // gives false, while "no beach, then a beach" gives true through its second hit.
    for (const text::Regex::Match& match : regex->allMatches(text))
        if (match.groups.empty() || !match.groups[0])
            return true;
    return false;
}

WishTarget WishContent::narrowTarget(std::string_view text) const {
    WishTarget target;
    std::set<std::string> all;
    // Stays absent until a rule fires, which keeps "no rule yet" apart from "the fired rules share
    // no city". Starting from an empty set would make every intersection empty.
    std::optional<std::set<std::string>> shared;
    for (const NarrowRule& rule : narrow) {
        // No language is passed in, so a rule fires on its keywords in either one.
        const auto fires = [&](Language language) {
            const auto words = rule.keywords.find(std::string(rawValue(language)));
            return words != rule.keywords.end() && hasPositiveNarrowMatch(words->second, text, language);
        };
        if (!fires(Language::zhHans) && !fires(Language::en))
            continue;
        target.tags.insert(rule.tag);
        // Copied into a set because set_intersection below needs both ranges in ascending order,
        // and the file's list may have any order.
        const std::set<std::string> cities(rule.cityIds.begin(), rule.cityIds.end());
        all.insert(cities.begin(), cities.end());
        if (!shared) {
            shared = cities;
        } else {
            std::set<std::string> both;
            std::set_intersection(shared->begin(), shared->end(), cities.begin(), cities.end(),
                                  std::inserter(both, both.end()));
            shared = std::move(both);
        }
    }
    // Cities common to all fired rules win, and without any the union is taken. Rules with {a, b}
    // and {b, c} give {b}; rules with {a} and {c} give {a, c}. If no rule fired, the union is
    // empty too.
    target.cityIds = shared && !shared->empty() ? *shared : all;
    return target;
}

std::set<std::string> WishContent::resolve(std::string_view text, Language language,
                                           const TagResolver* resolver,
                                           std::chrono::steady_clock::duration timeout,
                                           std::stop_token cancel) const {
    if (text.empty())
        return {};
    std::set<std::string> local = keywordTags(text, language);
    // A null pointer and an empty function both mean that there is no resolver to ask.
    if (!resolver || !*resolver)
        return local;
    using Tags = std::vector<std::string>;
    const auto race = std::make_shared<WishResolverRace<Tags>>();
    // Shared with the callback below, because set_value may still be finishing on another thread
    // when the wait here returns, and the promise must outlive it.
    const auto answer = std::make_shared<std::promise<std::optional<Tags>>>();
    std::future<std::optional<Tags>> answered = answer->get_future();
    {
        // Registered before the start, so a cancel can end the race at any point; if a stop was
        // already requested, finish runs right here, ahead of start. Leaving the inner scope
        // removes this callback, which holds race by reference.
        const std::stop_callback cancelled(cancel, [&race] { race->finish(std::nullopt); });
        // The race must call the first function exactly once: a second set_value would throw, and
        // no call would leave the wait below blocked. The resolver, text and tag list are copied
        // into the work, so it does not depend on the caller's objects should it run past this
        // call.
        race->start([answer](std::optional<Tags> value) { answer->set_value(std::move(value)); }, timeout,
                    [resolver = *resolver, text = std::string(text), language,
                     allowedTags = tagIDs](std::stop_token stop) -> std::optional<Tags> {
                        return resolver(text, language, allowedTags, stop);
                    });
        answered.wait();
    }
    const std::optional<Tags> remote = answered.get();
    // No value means the race ended without an answer, and the local tags stand. An empty list is
    // an answer: it replaces them, and the result is empty.
    if (!remote)
        return local;
    std::set<std::string> kept;
    // Tags outside the loaded list are dropped. If none is left the result is empty; the local
    // tags do not come back.
    for (const std::string& tag : *remote)
        if (std::binary_search(tagIDs.begin(), tagIDs.end(), tag))
            kept.insert(tag);
    return kept;
}

std::optional<std::string> WishContent::fulfillmentLine(const WishFulfillment& fulfillment,
                                                        Language language) const {
    const std::string code(rawValue(language));
    // The quoted line needs both the wish's text and a line for this language; failing either, the
    // plain line is tried, and without that nothing is returned.
    if (fulfillment.wishText && fulfilledQuoted) {
        if (const auto quoted = fulfilledQuoted->find(code); quoted != fulfilledQuoted->end()) {
            std::string line = quoted->second;
            const std::size_t at = line.find(kWishPlaceholder);
            // Replaces the template's placeholder once and does not search again, so a wish that
            // itself contains "{wish}" goes in as written.
            if (at != std::string::npos)
                line.replace(at, kWishPlaceholder.size(), *fulfillment.wishText);
            return line;
        }
    }
    if (fulfilled)
        if (const auto plain = fulfilled->find(code); plain != fulfilled->end())
            return plain->second;
    return std::nullopt;
}

}  // namespace roam
