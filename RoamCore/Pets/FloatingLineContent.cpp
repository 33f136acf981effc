/*
 * Checks pools of short bilingual lines and draws one line a day from a pool. Validation goes from
 * the pool to each line and on to its id and texts, while fromJson only decodes and applies none
 * of those limits. The draw keeps no state: it mixes seed, calendar day and salt into a number and
 * uses that to choose from the lines sorted by id.
 */
#include "RoamCore/Pets/FloatingLineContent.hpp"

#include <algorithm>

#include "RoamCore/Support/Text.hpp"
#include "RoamCore/Usage/DayKey.hpp"

namespace roam {

namespace {

constexpr std::size_t maxIdLength = 128;
constexpr std::size_t maxChineseCharacters = 30;
constexpr std::size_t maxEnglishWords = 18;

bool validId(const std::string& id) {
    return !id.empty() && id.size() <= maxIdLength && std::all_of(id.begin(), id.end(), [](char c) {
        return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '.' ||
               c == '_' || c == '-';
    });
}

// The text is decoded first because the last three separators take more than one byte in UTF-8 and
// a byte-wise search would miss them.
bool hasLineBreak(std::string_view value) {
    const std::u32string points = text::codePoints(value);
    return std::any_of(points.begin(), points.end(), [](char32_t c) {
        return c == U'\n' || c == U'\r' || c == U'\v' || c == U'\f' || c == 0x85 || c == 0x2028 ||
               c == 0x2029;
    });
}

bool validText(std::string_view value) {
    // Encoding is checked first, so the steps after it work on valid UTF-8 only. The barred
    // characters keep slots, markup and format marks out of a line.
    return text::isValidUtf8(value) && !text::trimmed(value).empty() &&
           value.find_first_of("{}<%") == std::string_view::npos && !hasLineBreak(value);
}

bool validLine(const FloatingLineContent& line, const std::set<std::string>& ids) {
    // Two entries with both keys present means no other language code, and the at calls below rely
    // on the keys being there.
    if (!validId(line.id) || ids.contains(line.id) || line.texts.size() != 2 ||
        !line.texts.contains("zh-Hans") || !line.texts.contains("en"))
        return false;
    const std::string& chinese = line.texts.at("zh-Hans");
    const std::string& english = line.texts.at("en");
    // Chinese is limited by visible characters and English by words, so 30 characters or 18 words
    // still pass.
    return validText(chinese) && validText(english) && text::graphemeCount(chinese) <= maxChineseCharacters &&
           text::splitOnWhiteSpace(english).size() <= maxEnglishWords;
}

}  // namespace

bool FloatingLineContent::validPool(const std::vector<FloatingLineContent>& pool,
                                    std::set<std::string>& ids) {
    for (const FloatingLineContent& line : pool) {
        if (!validLine(line, ids))
            return false;
        // Adding the id here makes a repeat within the pool fail just like one from an earlier
        // pool. After a failure, ids still holds those of the lines accepted before it.
        ids.insert(line.id);
    }
    return true;
}

std::optional<LocalizedText> FloatingLineContent::pick(const std::vector<FloatingLineContent>& pool,
                                                       std::uint32_t seed, Instant date,
                                                       const Calendar& calendar, SplitMix64::Salt salt) {
    // A day key such as 2000-01-02 becomes the number 20000102. Eight digits fit in 32 bits, so
    // the day does not run into the seed, which takes the upper half of the key.
    std::string digits = DayKey::string(date, calendar);
    std::erase(digits, '-');
    std::uint64_t day = 0;
    for (const char c : digits)
        if (c >= '0' && c <= '9')
            day = day * 10 + static_cast<std::uint64_t>(c - '0');
    const std::uint64_t key = (static_cast<std::uint64_t>(seed) << 32) | day;
    // The salt lets separate kinds of draw differ for the same journey and day. Changing the key
    // layout or a salt value would change the lines already due for a day.
    const std::uint64_t x = SplitMix64::firstOutput(SplitMix64::value(salt) ^ key);

    std::vector<const FloatingLineContent*> sorted;
    for (const FloatingLineContent& line : pool)
        sorted.push_back(&line);
    // Sorting pointers leaves the caller's pool untouched and copies no texts. Adding or removing
    // a line can still shift the draw, since both the size and the positions change.
    std::stable_sort(
        sorted.begin(), sorted.end(),
        [](const FloatingLineContent* a, const FloatingLineContent* b) { return a->id < b->id; });
    const std::optional<std::size_t> index = guardedPick(x, sorted.size());
    if (!index)
        return std::nullopt;
    return sorted[*index]->texts;
}

FloatingLineContent FloatingLineContent::fromJson(const Json& json, const JsonPath& path) {
    JsonObjectReader r(json, path);
    FloatingLineContent line;
    line.id = r.required<std::string>("id");
    line.texts = r.required<LocalizedText>("texts");
    return line;
}

}  // namespace roam
