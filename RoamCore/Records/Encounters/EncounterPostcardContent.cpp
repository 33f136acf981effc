/*
 * Loads the lines used for postcards and recollections, refuses content that breaks a rule, and
 * picks lines reproducibly. load decodes the file and passes the result to ruleBroken, which
 * checks the postcard lists before the recollection lists and reports just the first group that
 * fails. fromJson applies none of these rules, so a record decoded through it directly still needs
 * ruleBroken. draw orders the list it is given by id and takes an index from a hash of seed and
 * key.
 */
#include "RoamCore/Records/Encounters/EncounterPostcardContent.hpp"

#include <algorithm>
#include <set>

#include "RoamCore/Support/ContentFile.hpp"
#include "RoamCore/Support/ContentIssue.hpp"
#include "RoamCore/Support/Language.hpp"
#include "RoamCore/Support/Random.hpp"
#include "RoamCore/Support/StorySlots.hpp"
#include "RoamCore/Support/Text.hpp"

namespace roam {

namespace {

using Line = EncounterPostcardContent::Line;

constexpr std::string_view postcardMessage =
    "At least four unique original bilingual literal lines are required, and as many courier lines when "
    "present";
constexpr std::string_view recollectionMessage =
    "Recalled-photo lines need at least three unique bilingual single-line entries per group, using exactly "
    "{city} (and {courier} for couriers); floating ones must also fit the floating card";

bool isBlank(std::string_view text) {
    return text::trimmed(text).empty();
}

// The result points into line and is null when the language has no entry.
const std::string* textIn(const Line& line, Language language) {
    const auto found = line.texts.find(std::string(rawValue(language)));
    return found == line.texts.end() ? nullptr : &found->second;
}

// A literal sentence has no slots, so a brace fails the line just as an angle bracket does; {city}
// belongs in the recollection lists.
bool isLiteralLine(const Line& line) {
    if (isBlank(line.id))
        return false;
    for (Language language : allLanguages) {
        const std::string* text = textIn(line, language);
        if (text == nullptr || isBlank(*text) || text->find_first_of("{}<>") != std::string::npos)
            return false;
    }
    return true;
}

bool postcardLinesHold(const EncounterPostcardContent& content) {
    if (content.version < 1 || content.lines.size() < EncounterPostcardContent::minimumPostcardLines)
        return false;
    if (content.courierLines && content.courierLines->size() < EncounterPostcardContent::minimumPostcardLines)
        return false;
    std::set<std::string> ids;
    std::size_t count = 0;
    // Counts ids over both lists together, with null standing for absent courier lines. Four lines
    // and four courier lines that share one id give a count of 8 but a set of 7, and the content
    // fails.
    for (const auto* list : {&content.lines, content.courierLines ? &*content.courierLines : nullptr}) {
        if (list == nullptr)
            continue;
        for (const Line& line : *list) {
            ids.insert(line.id);
            ++count;
        }
    }
    if (ids.size() != count)
        return false;
    const auto literal = [](const std::vector<Line>& list) {
        return std::all_of(list.begin(), list.end(), isLiteralLine);
    };
    return literal(content.lines) && (!content.courierLines || literal(*content.courierLines));
}

bool startsWithLineBreak(std::string_view character) {
    const std::u32string points = text::codePoints(character);
    if (points.empty())
        return false;
    // Looking at the first code point is enough: in Unicode segmentation a line break begins its
    // own cluster, and CR LF form a single one that starts with CR. The range covers LF, VT, FF
    // and CR; the others are NEL and the line and paragraph separators.
    const char32_t c = points.front();
    return (c >= 0x0A && c <= 0x0D) || c == 0x85 || c == 0x2028 || c == 0x2029;
}

// One line of text that names exactly the allowed slots, each at least once, and no markup.
bool isRecollectionText(const std::string& text, const std::set<std::string>& slots) {
    if (isBlank(text))
        return false;
    const StorySlots::Inspection inspection = StorySlots::inspect(text);
    // Compares whole sets, so a missing slot fails like an unknown one: a courier text with only
    // {city} is refused.
    if (inspection.hasMalformed || inspection.names != slots)
        return false;
    if (text.find_first_of("<>") != std::string::npos)
        return false;
    const std::vector<std::string> characters = text::graphemes(text);
    return std::none_of(characters.begin(), characters.end(),
                        [](const std::string& character) { return startsWithLineBreak(character); });
}

// Dereferences both texts unchecked, so it may run only after both languages were found. Slots are
// counted as written: {city} takes 6 of the 30 Chinese characters, however long the real name is.
bool fitsFloatingCard(const Line& line) {
    return text::graphemeCount(*textIn(line, Language::zhHans)) <=
               EncounterPostcardContent::maxFloatingChineseCharacters &&
           text::splitOnWhiteSpace(*textIn(line, Language::en)).size() <=
               EncounterPostcardContent::maxFloatingEnglishWords;
}

bool recollectionListHolds(const std::vector<Line>& list, bool courier, bool floating,
                           std::set<std::string>& usedIDs) {
    if (list.size() < EncounterPostcardContent::minimumRecollectionLines)
        return false;
    const std::set<std::string> slots =
        courier ? std::set<std::string>{"city", "courier"} : std::set<std::string>{"city"};
    for (const Line& line : list) {
        // insert reports a repeat from within this list as well as from the lists checked before
        // it.
        if (!usedIDs.insert(line.id).second)
            return false;
        for (Language language : allLanguages) {
            const std::string* text = textIn(line, language);
            if (text == nullptr || !isRecollectionText(*text, slots))
                return false;
        }
    }
    return !floating || std::all_of(list.begin(), list.end(), fitsFloatingCard);
}

bool recollectionsHold(const EncounterPostcardContent& content) {
    std::set<std::string> used;
    // Postcard ids go in first, since the recollection lists may not reuse them either.
    for (const Line& line : content.lines)
        used.insert(line.id);
    if (content.courierLines)
        for (const Line& line : *content.courierLines)
            used.insert(line.id);
    struct List {
        const std::optional<std::vector<Line>>& lines;
        bool courier;
        bool floating;
    };
    const List lists[] = {{content.revisitLines, false, false},
                          {content.courierRevisitLines, true, false},
                          {content.memoryLines, false, true},
                          {content.courierMemoryLines, true, true}};
    // Absent lists are skipped, and the others share one id set, so an id used in one fails in the
    // next.
    for (const List& list : lists)
        if (list.lines && !recollectionListHolds(*list.lines, list.courier, list.floating, used))
            return false;
    return true;
}

}  // namespace

std::optional<std::string> EncounterPostcardContent::ruleBroken(const EncounterPostcardContent& content) {
    if (!postcardLinesHold(content))
        return std::string(postcardMessage);
    if (!recollectionsHold(content))
        return std::string(recollectionMessage);
    return std::nullopt;
}

EncounterPostcardContent EncounterPostcardContent::load(const std::filesystem::path& directory) {
    EncounterPostcardContent content = readContentJson<EncounterPostcardContent>(directory / file);
    if (const std::optional<std::string> message = ruleBroken(content))
        throw ContentValidationError(std::string(file), std::string(rule), *message);
    return content;
}

const Line& EncounterPostcardContent::draw(const std::vector<Line>& from, std::uint32_t seed,
                                           std::string_view key) {
    std::uint32_t h = seed;
    // The sum wraps modulo 2^32, and the cast makes bytes above 127 count the same whether char is
    // signed or not. Seed 1 and key "ab" give 1 * 31 + 97 = 128, then 128 * 31 + 98 = 4066.
    for (const char byte : key)
        h = h * 31U + static_cast<std::uint8_t>(byte);
    const std::vector<const Line*> sorted = sortedByID(from);
    const std::uint64_t z = SplitMix64::firstOutput(seedKey(h, 0));
    // The remainder depends on the list's size, so adding or removing a line can change which one
    // a meeting gets. The reference points into from, not into the local vector, and is valid as
    // long as that element is.
    return *sorted[static_cast<std::size_t>(z % sorted.size())];
}

// The result holds pointers into lines, so that vector must outlive it and not reallocate. Ids
// compare as text: "line-10" comes before "line-2".
std::vector<const Line*> EncounterPostcardContent::sortedByID(const std::vector<Line>& lines) {
    std::vector<const Line*> sorted;
    sorted.reserve(lines.size());
    for (const Line& line : lines)
        sorted.push_back(&line);
    std::stable_sort(sorted.begin(), sorted.end(),
                     [](const Line* a, const Line* b) { return a->id < b->id; });
    return sorted;
}

Line Line::fromJson(const Json& json, const JsonPath& path) {
    JsonObjectReader r(json, path);
    Line line;
    line.id = r.required<std::string>("id");
    line.texts = r.required<LocalizedText>("texts");
    return line;
}

EncounterPostcardContent EncounterPostcardContent::fromJson(const Json& json, const JsonPath& path) {
    JsonObjectReader r(json, path);
    EncounterPostcardContent content;
    content.version = r.required<std::int64_t>("version");
    content.lines = r.required<std::vector<Line>>("lines");
    // An absent list passes the checks, whereas a list that is present but too short fails them.
    content.courierLines = r.optional<std::vector<Line>>("courierLines");
    content.revisitLines = r.optional<std::vector<Line>>("revisitLines");
    content.courierRevisitLines = r.optional<std::vector<Line>>("courierRevisitLines");
    content.memoryLines = r.optional<std::vector<Line>>("memoryLines");
    content.courierMemoryLines = r.optional<std::vector<Line>>("courierMemoryLines");
    return content;
}

void to_json(Json& json, const EncounterPostcardContent::Line& line) {
    JsonObjectWriter w(json);
    w.put("id", line.id);
    w.put("texts", line.texts);
}

// The keys have to stay equal to those fromJson reads, or a written record will not read back.
void to_json(Json& json, const EncounterPostcardContent& content) {
    JsonObjectWriter w(json);
    w.put("version", content.version);
    w.put("lines", content.lines);
    w.putIfPresent("courierLines", content.courierLines);
    w.putIfPresent("revisitLines", content.revisitLines);
    w.putIfPresent("courierRevisitLines", content.courierRevisitLines);
    w.putIfPresent("memoryLines", content.memoryLines);
    w.putIfPresent("courierMemoryLines", content.courierMemoryLines);
}

}  // namespace roam
