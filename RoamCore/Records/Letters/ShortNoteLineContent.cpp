/*
 * Decodes the follow-up lines of short notes from an optional JSON file and accepts them only when
 * each text is a single sentence. The loader reads the file, then isValid puts the three lists
 * through the same two tests: one on each line, one on the list as a whole. The sentence test
 * works on code points and follows the punctuation of both languages.
 */
#include "RoamCore/Records/Letters/ShortNoteLineContent.hpp"

#include <algorithm>
#include <set>

#include "RoamCore/Records/World/TransitMailContentFiles.hpp"
#include "RoamCore/Support/ContentIssue.hpp"
#include "RoamCore/Support/Text.hpp"

namespace roam {

namespace {

bool isSentenceEnd(char32_t c) {
    return c == U'.' || c == U'!' || c == U'?' || c == U'\u3002' || c == U'\uFF01' || c == U'\uFF1F';
}

bool isClosingQuote(char32_t c) {
    return c == U'\u2019' || c == U'\u201D';
}

// One sentence: it ends with a sentence mark (a closing quote may follow), and no mark before that
// ends a sentence of its own, the way the short note cuts its first sentence: a full-width mark
// anywhere, an ASCII one before white space.
bool isOneSentence(std::string_view value) {
    // Works on code points because the full-width marks and curly quotes take several bytes in
    // UTF-8, so comparing bytes would miss them.
    std::u32string points = text::codePoints(text::trimmed(value));
    // Removes closing quotes until the sentence mark is last: a line ending in a full stop and a
    // curly quote is judged by its full stop.
    while (!points.empty() && isClosingQuote(points.back()))
        points.pop_back();
    if (points.empty() || !isSentenceEnd(points.back()))
        return false;
    // Stops one short of the end, which leaves out the final mark and keeps points[i + 1] in
    // range.
    for (std::size_t i = 0; i + 1 < points.size(); ++i) {
        const char32_t c = points[i];
        const bool fullWidth = c == U'\u3002' || c == U'\uFF01' || c == U'\uFF1F';
        const bool ascii = (c == U'.' || c == U'!' || c == U'?') && text::isWhiteSpace(points[i + 1]);
        if (fullWidth || ascii)
            return false;
    }
    return true;
}

bool isSoundLine(const ShortNoteLineContent::Line& line) {
    if (!TransitMailContent::isParagraph(line.texts, {}))
        return false;
    // at throws on a missing language, so the paragraph check, which demands both, has to come
    // first.
    return isOneSentence(line.texts.at("zh-Hans")) && isOneSentence(line.texts.at("en"));
}

// Lines without a terrain serve every terrain; one of them keeps every note of the kind covered.
bool coversEveryTerrain(const std::vector<ShortNoteLineContent::Line>& lines) {
    return lines.empty() || std::any_of(lines.begin(), lines.end(),
                                        [](const ShortNoteLineContent::Line& line) { return !line.terrain; });
}

}  // namespace

ShortNoteLineContent::Line ShortNoteLineContent::Line::fromJson(const Json& json, const JsonPath& path) {
    JsonObjectReader r(json, path);
    Line line;
    line.texts = r.required<LocalizedText>("texts");
    line.terrain = r.optional<TransitTerrain>("terrain");
    return line;
}

ShortNoteLineContent ShortNoteLineContent::fromJson(const Json& json, const JsonPath& path) {
    JsonObjectReader r(json, path);
    ShortNoteLineContent content;
    content.version = r.required<std::int64_t>("version");
    content.cat = r.required<std::vector<Line>>("cat");
    content.snack = r.required<std::vector<Line>>("snack");
    content.observation = r.required<std::vector<Line>>("observation");
    return content;
}

bool ShortNoteLineContent::isValid() const {
    if (version != 1)
        return false;
    // An empty list passes both tests, so a note kind may have no lines at all. The pointers spare
    // copying the lists.
    for (const std::vector<Line>* lines : {&cat, &snack, &observation})
        if (!std::all_of(lines->begin(), lines->end(), isSoundLine) || !coversEveryTerrain(*lines))
            return false;
    return true;
}

std::optional<ShortNoteLineContent> ShortNoteLineContent::load(const std::filesystem::path& directory) {
    std::optional<ShortNoteLineContent> content =
        TransitMailContent::read<ShortNoteLineContent>(file, directory);
    if (content && !content->isValid())
        throw ContentValidationError(std::string(file), "shortNoteLines",
                                     "Version 1 requires bilingual lines of one sentence without slots, and "
                                     "a line for every terrain in each list that has lines");
    return content;
}

}  // namespace roam
