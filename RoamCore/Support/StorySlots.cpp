#include "RoamCore/Support/StorySlots.hpp"

#include <algorithm>
#include <vector>

#include "RoamCore/Support/Language.hpp"

namespace roam::StorySlots {

namespace {

enum class Brace { none, open, close };

// The brace a character stands for; only a character that is the brace alone counts.
Brace braceAt(std::string_view text, std::size_t begin, std::size_t end) {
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
    if (text.find_first_of("{}") == std::string_view::npos)
        return result;

    const std::vector<std::size_t> bounds = text::graphemeBoundaries(text);
    bool inside = false;
    std::size_t nameStart = 0;
    for (std::size_t i = 0; i + 1 < bounds.size(); ++i) {
        const std::size_t begin = bounds[i];
        const std::size_t end = bounds[i + 1];
        switch (braceAt(text, begin, end)) {
            case Brace::open:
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
    return std::all_of(allLanguages.begin(), allLanguages.end(), [&](Language language) {
        const auto found = texts.find(rawValue(language));
        return found != texts.end() && isPlainText(found->second, allowed, rules);
    });
}

std::string render(std::string_view text, const std::map<std::string, std::string>& values) {
    if (text.find('{') == std::string_view::npos)
        return std::string(text);

    std::string result;
    result.reserve(text.size());
    const std::vector<std::size_t> bounds = text::graphemeBoundaries(text);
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
                    const std::string name(text.substr(openAt + 1, begin - openAt - 1));
                    if (auto it = values.find(name); it != values.end())
                        result.append(it->second);
                    else
                        result.append(text.substr(openAt, end - openAt));
                    copyStart = end;
                    open = false;
                }
                break;
            case Brace::none:
                break;
        }
    }
    result.append(text.substr(copyStart));
    return result;
}

const text::Regex& pattern() {
    static const text::Regex compiled("\\{([^{}]*)\\}");
    return compiled;
}

}  // namespace roam::StorySlots
