/*
 * Reads the pools of bilingual lines, tests them against eight numbered rules and picks one line
 * for each note. Loading reads, parses, decodes and then tests the rules, so a caller of load
 * never receives content that breaks one. Choosing a line keeps no state: kind, seed, date and
 * tool are hashed into one number, which selects from the pool in id order, so the same inputs and
 * content give the same note. The chosen texts are copied with the tool slot filled.
 */
#include "RoamCore/Records/Usage/UsageEventContent.hpp"

#include <algorithm>
#include <array>
#include <set>

#include "RoamCore/Records/Usage/ToolIdentity.hpp"
#include "RoamCore/Support/ContentFile.hpp"
#include "RoamCore/Support/ContentIssue.hpp"
#include "RoamCore/Support/Language.hpp"
#include "RoamCore/Support/LocalizedText.hpp"
#include "RoamCore/Support/NumberText.hpp"
#include "RoamCore/Support/Random.hpp"
#include "RoamCore/Support/Text.hpp"

namespace roam {

namespace {

// Mixed into the starting state of every note choice, so it draws apart from the journey's other choices.
constexpr std::uint64_t noteChoiceSalt = 0x45BC921A7D36E08FULL;

// Every pool must offer some variety; fewer lines would repeat within a week.
constexpr std::size_t minimumPoolSize = 4;

bool contains(std::string_view text, std::string_view part) {
    return text.find(part) != std::string_view::npos;
}

// After a match the search resumes behind it in the source, so inserted text is not searched
// again. `from` must not be empty: an empty match would never move `at` forward.
std::string replacingAll(std::string_view text, std::string_view from, std::string_view to) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t at = 0;;) {
        const std::size_t found = text.find(from, at);
        if (found == std::string_view::npos) {
            out.append(text.substr(at));
            return out;
        }
        out.append(text.substr(at, found - at));
        out.append(to);
        at = found + from.size();
    }
}

bool isBlank(std::string_view text) {
    return text::trimmed(text).empty();
}

// "{tool}" is the only slot: once it is gone, no brace may remain.
bool hasOnlyToolSlots(std::string_view text) {
    // "{tool} {name}" leaves " {name}" and fails; "{{tool}}" leaves "{}" and fails too.
    const std::string rest = replacingAll(text, UsageEventContent::toolSlot, "");
    return rest.find_first_of("{}") == std::string::npos;
}

// Rules 3 to 6 for one line: a real id, and both content languages present, not blank, with only the
// tool slot, and naming the tool in both or in neither.
std::optional<int> brokenLineRule(const UsageEventContent::Line& line) {
    if (isBlank(line.id))
        return 3;
    std::array<bool, allLanguages.size()> namesTool{};
    for (std::size_t i = 0; i < allLanguages.size(); ++i) {
        // Only the codes in allLanguages are looked up here; rules 7 and 8 go through every text
        // the line holds.
        const auto text = line.texts.find(std::string(rawValue(allLanguages[i])));
        if (text == line.texts.end() || isBlank(text->second))
            return 4;
        if (!hasOnlyToolSlots(text->second))
            return 5;
        namesTool[i] = contains(text->second, UsageEventContent::toolSlot);
    }
    // The search finds the first neighbouring pair of flags that differ. No such pair means all
    // flags are equal, however many languages there are.
    if (std::adjacent_find(namesTool.begin(), namesTool.end(), std::not_equal_to<>()) != namesTool.end())
        return 6;
    return std::nullopt;
}

// The reference points into `content`, and note keeps pointers to its lines, so the content must
// outlive both.
const std::vector<UsageEventContent::Line>& pool(const UsageEventContent& content, std::string_view kind) {
    if (kind == UsageEventContent::teaKind)
        return content.tea;
    if (kind == UsageEventContent::nightcapKind)
        return content.nightcap;
    return content.firstRoam;
}

}  // namespace

UsageEventContent::Line UsageEventContent::Line::fromJson(const Json& json, const JsonPath& path) {
    const JsonObjectReader r(json, path);
    return Line{r.required<std::string>("id"), r.required<LocalizedText>("texts")};
}

void to_json(Json& json, const UsageEventContent::Line& line) {
    JsonObjectWriter w(json);
    w.put("id", line.id);
    w.put("texts", line.texts);
}

// Decoding does not apply the content rules. A caller that decodes directly instead of through
// load has to run firstBrokenRule itself.
UsageEventContent UsageEventContent::fromJson(const Json& json, const JsonPath& path) {
    const JsonObjectReader r(json, path);
    UsageEventContent content;
    content.version = r.required<std::int64_t>("version");
    content.tea = r.required<std::vector<Line>>("tea");
    content.nightcap = r.required<std::vector<Line>>("nightcap");
    content.firstRoam = r.required<std::vector<Line>>("firstRoam");
    return content;
}

void to_json(Json& json, const UsageEventContent& content) {
    JsonObjectWriter w(json);
    w.put("version", content.version);
    w.put("tea", content.tea);
    w.put("nightcap", content.nightcap);
    w.put("firstRoam", content.firstRoam);
}

// Rules 1, 2, 7 and 8 are each tested over their pools before the next begins, but rules 3 to 6
// are tested together line by line. An early line that breaks rule 6 is therefore reported before
// a later one that breaks rule 3.
std::optional<int> UsageEventContent::firstBrokenRule(const UsageEventContent& content) {
    const std::array<const std::vector<Line>*, 3> pools{&content.tea, &content.nightcap, &content.firstRoam};
    if (content.version < 1)
        return 1;
    for (const auto* lines : pools)
        if (lines->size() < minimumPoolSize)
            return 1;

    // Ids must be unique across all three pools, not just within one. The set holds views into the
    // lines' own ids, which stay unchanged during the check.
    std::set<std::string_view> ids;
    for (const auto* lines : pools)
        for (const Line& line : *lines)
            if (!ids.insert(line.id).second)
                return 2;

    for (const auto* lines : pools)
        for (const Line& line : *lines)
            if (auto broken = brokenLineRule(line))
                return broken;

    // A note drawn without a tool fills the slot with empty text and would leave a gap in the
    // sentence, so these two pools may not use it.
    for (const auto* lines : {&content.tea, &content.nightcap})
        for (const Line& line : *lines)
            for (const auto& [code, text] : line.texts)
                if (contains(text, toolSlot))
                    return 7;

    for (const Line& line : content.firstRoam)
        for (const auto& [code, text] : line.texts)
            if (!contains(text, toolSlot))
                return 8;
    return std::nullopt;
}

UsageEventContent UsageEventContent::load(const std::filesystem::path& directory) {
    const std::string bytes = readContentFile(directory / fileName);
    const Json json = parseJson(bytes);
    UsageEventContent content = decodeJson<UsageEventContent>(json, JsonPath{});
    // The optional is tested for presence; the rule number itself is dropped.
    if (firstBrokenRule(content))
        throw ContentValidationError(std::string(fileName), std::string(issueRule),
                                     std::string(issueMessage));
    return content;
}

std::uint64_t UsageEventContent::draw(std::string_view kind, std::uint32_t seed, CalendarDay date,
                                      std::optional<std::string_view> tool) {
    // The day's key as one decimal number: "2025-03-07" reads 20250307.
    const std::uint64_t dayNumber = static_cast<std::uint64_t>(date.year()) * 10000 +
                                    static_cast<std::uint64_t>(date.month()) * 100 +
                                    static_cast<std::uint64_t>(date.day());
    // The order of mixing is part of the result: seed and day, salt, kind, then the tool if there
    // is one. Changing any step gives existing seeds and days different lines.
    std::uint64_t h = seedKey(seed, dayNumber) ^ noteChoiceSalt;
    h = fnv1a64(kind, h);
    if (tool)
        h = fnv1a64(*tool, h);
    return SplitMix64::firstOutput(h);
}

UsageEventNote UsageEventContent::note(std::string_view kind, std::uint32_t seed, CalendarDay date,
                                       std::optional<std::string_view> tool) const {
    // Sorting pointers leaves the pool in its loaded order and copies no texts.
    std::vector<const Line*> lines;
    for (const Line& line : pool(*this, kind))
        lines.push_back(&line);
    // The file's line order must not change the choice.
    std::stable_sort(lines.begin(), lines.end(), [](const Line* a, const Line* b) { return a->id < b->id; });
    // With four lines and a draw of 10 the position is 10 mod 4 = 2, the third id in order. Adding
    // or removing a line changes the divisor and can change the choice for any day.
    const std::optional<std::size_t> position = guardedPick(draw(kind, seed, date, tool), lines.size());
    if (!position)
        throw UsageEventContentError("usage-event note: no lines for the kind " + std::string(kind));

    const Line& line = *lines[*position];
    // The draw hashed `tool` exactly as passed, while toolName accepts any spelling. Two spellings
    // of one tool could show the same name yet pick different lines, so callers pass the
    // normalised ID.
    const std::string toolName = tool ? Vehicle::toolName(*tool) : std::string();
    UsageEventNote note{line.id, version, {}};
    for (const auto& [code, text] : line.texts)
        note.texts.emplace(code, replacingAll(text, toolSlot, toolName));
    return note;
}

}  // namespace roam
