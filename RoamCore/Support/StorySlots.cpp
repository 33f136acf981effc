/*
 * Finds {slot} placeholders in content texts, checks them and fills them in. inspect() and fill()
 * walk a text by the same character boundaries and judge braces with the same braceAt(), so what
 * the check counts as a slot is what rendering replaces. isPlainText() builds on inspect();
 * render() and renderSentences() are fill() with capitals off or on; renderQuoting() cuts the text
 * at one slot, renders the pieces between and sets the answer in with its own marks and
 * punctuation.
 */
#include "RoamCore/Support/StorySlots.hpp"

#include <algorithm>
#include <array>
#include <vector>

#include "RoamCore/Support/Language.hpp"

namespace roam::StorySlots {

namespace {

enum class Brace { none, open, close };

// The brace a character stands for; only a character that is the brace alone counts.
Brace braceAt(std::string_view text, std::size_t begin, std::size_t end) {
    // A brace with a combining mark is one character of several bytes, so it is ordinary text.
    if (end - begin != 1)
        return Brace::none;
    if (text[begin] == '{')
        return Brace::open;
    if (text[begin] == '}')
        return Brace::close;
    return Brace::none;
}

}  // namespace

Inspection inspect(std::string_view text) {
    Inspection result;
    // Most of the work is finding character boundaries, which a text with no brace can skip.
    if (text.find_first_of("{}") == std::string_view::npos)
        return result;

    const std::vector<std::size_t> bounds = text::graphemeBoundaries(text);
    bool inside = false;
    std::size_t nameStart = 0;
    // Two neighbouring bounds enclose one character. Comparing i + 1 with the size, rather than i
    // with size - 1, keeps an empty list from wrapping round.
    for (std::size_t i = 0; i + 1 < bounds.size(); ++i) {
        const std::size_t begin = bounds[i];
        const std::size_t end = bounds[i + 1];
        switch (braceAt(text, begin, end)) {
            case Brace::open:
                // The later brace wins: "{a{b}" is malformed, yet "b" is still recorded as a name,
                // just as fill() would fill it.
                if (inside)
                    result.hasMalformed = true;
                inside = true;
                nameStart = end;
                break;
            case Brace::close:
                if (!inside) {
                    result.hasMalformed = true;
                } else {
                    result.names.emplace(text.substr(nameStart, begin - nameStart));
                    inside = false;
                }
                break;
            case Brace::none:
                break;
        }
    }
    if (inside)
        result.hasMalformed = true;
    return result;
}

bool isPlainText(std::string_view text, const std::set<std::string>& allowed, TextRules rules) {
    // The refused characters are looked for byte by byte; an empty `refused` bars nothing.
    if (text::trimmed(text).empty() || text.find_first_of(rules.refused) != std::string_view::npos)
        return false;
    if (rules.oneParagraph && text::hasLineBreak(text))
        return false;
    const Inspection inspection = inspect(text);
    return !inspection.hasMalformed &&
           std::all_of(inspection.names.begin(), inspection.names.end(),
                       [&allowed](const std::string& name) { return allowed.contains(name); });
}

bool isPlainText(const LocalizedText& texts, const std::set<std::string>& allowed, TextRules rules) {
    // A language missing from the map fails the whole text, as does one whose text breaks a rule.
    return std::all_of(allLanguages.begin(), allLanguages.end(), [&](Language language) {
        const auto found = texts.find(rawValue(language));
        return found != texts.end() && isPlainText(found->second, allowed, rules);
    });
}

namespace {

// Whether text appended after `written` starts a sentence.
bool startsSentence(std::string_view written) {
    static constexpr std::string_view openers[] = {"\u201C", "\u2018", "\"", "'", "(", " "};
    bool quoted = false;  // an opening curly quote starts quoted speech, whatever comes before it
    // Openers are peeled off one at a time until none is left, so in "He left. (" the bracket and
    // then the space go, and the full stop decides. "the city " ends in a plain letter and starts
    // nothing.
    for (bool trimmed = true; trimmed && !written.empty();) {
        trimmed = false;
        for (std::string_view opener : openers)
            if (written.ends_with(opener)) {
                quoted = quoted || opener == "\u201C";
                written.remove_suffix(opener.size());
                trimmed = true;
            }
    }
    return quoted || written.empty() || written.ends_with('.') || written.ends_with('!') ||
           written.ends_with('?');
}

std::string fill(std::string_view text, const std::map<std::string, std::string>& values, bool sentences);

}  // namespace

std::string render(std::string_view text, const std::map<std::string, std::string>& values) {
    return fill(text, values, false);
}

std::string renderSentences(std::string_view text, const std::map<std::string, std::string>& values) {
    return fill(text, values, true);
}

namespace {

// The search goes on behind the inserted text, so a `to` that contains `from` cannot loop; `from`
// must not be empty.
std::string replacedAll(std::string text, std::string_view from, std::string_view to) {
    for (std::size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
        text.replace(at, from.size(), to);
    return text;
}

// The answer's own words: trimmed, its full stops gone (the sentence around it has its own), and the
// marks of a quotation inside it made single so that they do not close the quotation early.
std::string answerWords(const std::string& answer) {
    std::string words = text::trimmed(answer);
    // An ellipsis is left whole, while "Yes.." loses both stops. Trimming after each one uncovers
    // a stop that stood before a space, and an answer of nothing but "." ends up empty.
    while (!words.ends_with("...") && (words.ends_with(".") || words.ends_with("。"))) {
        words.resize(words.size() - (words.back() == '.' ? 1 : std::string_view("。").size()));
        words = text::trimmed(words);
    }
    return replacedAll(replacedAll(words, "“", "‘"), "”", "’");
}

}  // namespace

std::string renderQuoting(std::string_view text, const std::map<std::string, std::string>& values,
                          const std::string& quoted, std::string_view language) {
    // With no answer to quote, the slot stays as written, as in render().
    const auto value = values.find(quoted);
    if (value == values.end())
        return render(text, values);
    const bool chinese = language.starts_with("zh");
    const std::string words = answerWords(value->second);
    // A single full stop is not among the marks, since answerWords() has already taken it off.
    const bool stopped =
        std::ranges::any_of(std::array<std::string_view, 6>{"?", "!", "？", "！", "…", "..."},
                            [&](std::string_view mark) { return words.ends_with(mark); });
    const std::string placeholder = "{" + quoted + "}";
    std::string result;
    std::string_view rest = text;
    // Only the pieces around the slot go through render(); the answer is added afterwards, so
    // braces in it are never read as placeholders.
    for (std::size_t at = rest.find(placeholder); at != std::string_view::npos; at = rest.find(placeholder)) {
        std::string before = render(rest.substr(0, at), values);
        rest.remove_prefix(at + placeholder.size());
        // The text's own marks go only when they stand on both sides of the slot; a single one is
        // kept.
        if (before.ends_with("“") && rest.starts_with("”")) {
            before.resize(before.size() - std::string_view("“").size());
            rest.remove_prefix(std::string_view("”").size());
        }
        result += before;
        // An empty answer leaves no empty quotation marks behind, and the punctuation after the
        // slot stays with the text.
        if (words.empty())
            continue;
        // The mark the text sets right after the quotation, if it is one a quotation can take over.
        std::string_view mark;
        for (const std::string_view candidate : {".", ",", "。", "，"})
            if (rest.starts_with(candidate))
                mark = candidate;
        // For the answer "Why?", the English "You wrote {a}, then slept." becomes "You wrote
        // “Why?” then slept."
        if (stopped) {
            // A quotation that ends its own sentence takes the place of the text's stop; in Chinese a
            // clause that goes on after it keeps its comma ("“……！”，我琢磨"), as Chinese typesetting does.
            if (!chinese || mark == "。")
                rest.remove_prefix(mark.size());
            result += "“" + words + "”";
        } else if (!chinese && (mark == "." || mark == ",")) {
            // The answer "Yes." in "You said {a}." gives "You said “Yes.”": its own stop was
            // removed and the text's moves inside. Chinese takes the branch below, where the mark
            // is still in `rest` and so follows the closing quote.
            rest.remove_prefix(mark.size());
            result += "“" + words + std::string(mark) + "”";
        } else {
            result += "“" + words + "”";
        }
    }
    return result + render(rest, values);
}

namespace {

std::string fill(std::string_view text, const std::map<std::string, std::string>& values, bool sentences) {
    if (text.find('{') == std::string_view::npos)
        return std::string(text);

    std::string result;
    result.reserve(text.size());
    const std::vector<std::size_t> bounds = text::graphemeBoundaries(text);
    // Everything before `copyStart` is already in the result or replaced. Ordinary characters and
    // stray closing braces just lie in the stretch after it, until the next placeholder or the end
    // copies them.
    std::size_t copyStart = 0;
    std::size_t openAt = 0;
    bool open = false;
    for (std::size_t i = 0; i + 1 < bounds.size(); ++i) {
        const std::size_t begin = bounds[i];
        const std::size_t end = bounds[i + 1];
        switch (braceAt(text, begin, end)) {
            case Brace::open:
                // An earlier open brace is abandoned: it is copied with the text after it.
                result.append(text.substr(copyStart, begin - copyStart));
                copyStart = begin;
                openAt = begin;
                open = true;
                break;
            case Brace::close:
                if (open) {
                    // The opening brace is one byte long, so the name starts right after it; "{}"
                    // looks up the empty name.
                    const std::string name(text.substr(openAt + 1, begin - openAt - 1));
                    if (auto it = values.find(name); it != values.end()) {
                        const std::size_t at = result.size();
                        result.append(it->second);
                        // Only ASCII small letters change, and an empty value has no letter to
                        // change. The sentence is judged by what has been written so far, earlier
                        // values included: "{who} left." with "a traveller" gives "A traveller
                        // left."
                        if (sentences && at < result.size() && result[at] >= 'a' && result[at] <= 'z' &&
                            startsSentence(result.substr(0, at)))
                            result[at] = static_cast<char>(result[at] - 'a' + 'A');
                    } else
                        result.append(text.substr(openAt, end - openAt));
                    copyStart = end;
                    open = false;
                }
                break;
            case Brace::none:
                break;
        }
    }
    // Copies the tail, including a "{" that was never closed.
    result.append(text.substr(copyStart));
    return result;
}

}  // namespace

const text::Regex& pattern() {
    // Compiled on the first call and kept until the program ends, so callers may hold the
    // reference.
    static const text::Regex compiled("\\{([^{}]*)\\}");
    return compiled;
}

}  // namespace roam::StorySlots
