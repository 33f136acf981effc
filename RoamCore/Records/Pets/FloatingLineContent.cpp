/*
 * Checks pools of short bilingual remarks and picks one remark per day. validPool applies
 * validTexts to each line and adds its own limits on id, length and line breaks, while validTexts
 * can also be called alone with a set of allowed slots. pick does not validate; it derives its
 * choice from its arguments alone and keeps no state between calls.
 */
#include "RoamCore/Records/Pets/FloatingLineContent.hpp"

#include <algorithm>
#include <charconv>

#include "RoamCore/Support/DayKey.hpp"
#include "RoamCore/Support/Language.hpp"
#include "RoamCore/Support/StorySlots.hpp"
#include "RoamCore/Support/Text.hpp"

namespace roam {

namespace {

constexpr std::size_t maxChineseCharacters = 30;
constexpr std::size_t maxEnglishWords = 18;

// Walks code points, not bytes, because U+0085, U+2028 and U+2029 take several bytes each in
// UTF-8.
bool hasLineBreak(std::string_view text) {
    for (const char32_t c : text::codePoints(text))
        if (c == U'\n' || c == U'\v' || c == U'\f' || c == U'\r' || c == U'\u0085' || c == U'\u2028' ||
            c == U'\u2029')
            return true;
    return false;
}

bool validId(const std::string& id) {
    if (id.empty() || id.size() > 128)
        return false;
    return std::all_of(id.begin(), id.end(), [](char c) {
        return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '.' ||
               c == '_' || c == '-';
    });
}

}  // namespace

bool FloatingLineContent::validTexts(const LocalizedText& texts, const std::set<std::string>& allowedSlots) {
    // Equal size plus the presence of each language leaves no room for an extra key.
    if (texts.size() != allLanguages.size())
        return false;
    for (const Language language : allLanguages)
        if (!texts.contains(std::string(rawValue(language))))
            return false;
    for (const auto& [language, text] : texts) {
        if (text::trimmed(text).empty())
            return false;
        for (const std::string& name : StorySlots::inspect(text).names)
            if (!allowedSlots.contains(name))
                return false;
        // Well-formed slots are cut out first, so a brace that remains belongs to none. "<" and
        // "%" are searched for in the full text.
        const std::string bare = StorySlots::pattern().replacingAll(text, "");
        if (bare.find_first_of("{}") != std::string::npos || text.find_first_of("<%") != std::string::npos)
            return false;
    }
    return true;
}

bool FloatingLineContent::validPool(const std::vector<FloatingLineContent>& pool,
                                    std::set<std::string>& ids) {
    if (pool.size() < 2)
        return false;
    for (const FloatingLineContent& line : pool) {
        // insert reports false for an id already in the set, which catches repeats within this
        // pool and from pools checked earlier with the same set. Ids added before a refusal stay
        // in it.
        if (!validId(line.id) || !ids.insert(line.id).second)
            return false;
        if (!validTexts(line.texts, {}))
            return false;
        // The lookups with at rely on validTexts having passed. Both limits are inclusive: 30
        // characters pass and 31 fail, with a combined character counted once.
        if (text::graphemeCount(line.texts.at("zh-Hans")) > maxChineseCharacters)
            return false;
        if (text::splitOnWhiteSpace(line.texts.at("en")).size() > maxEnglishWords)
            return false;
        for (const auto& [language, text] : line.texts)
            if (hasLineBreak(text))
                return false;
    }
    return true;
}

LocalizedText FloatingLineContent::pick(const std::vector<FloatingLineContent>& pool, std::uint32_t seed,
                                        Instant date, const Calendar& calendar, SplitMix64::Salt salt) {
    std::string digits = DayKey::string(date, calendar);
    // from_chars stops at the first character that is no digit, so with the dashes left in, day
    // would hold only the digits before the first one.
    std::erase(digits, '-');
    std::uint64_t day = 0;
    std::from_chars(digits.data(), digits.data() + digits.size(), day);

    std::vector<const FloatingLineContent*> sorted;
    for (const FloatingLineContent& line : pool)
        sorted.push_back(&line);
    // Sorting by id makes the index independent of the file's order. Adding, removing or renaming
    // a line can still change which one a given day gets.
    std::stable_sort(
        sorted.begin(), sorted.end(),
        [](const FloatingLineContent* a, const FloatingLineContent* b) { return a->id < b->id; });
    const std::uint64_t roll = SplitMix64::firstOutput(seedKey(seed, day) ^ SplitMix64::value(salt));
    const auto index = guardedPick(roll, sorted.size());
    return index ? sorted[*index]->texts : LocalizedText{};
}

FloatingLineContent FloatingLineContent::fromJson(const Json& json, const JsonPath& path) {
    JsonObjectReader r(json, path);
    FloatingLineContent line;
    line.id = r.required<std::string>("id");
    line.texts = r.required<LocalizedText>("texts");
    return line;
}

}  // namespace roam
