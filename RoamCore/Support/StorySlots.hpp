#pragma once

#include <map>
#include <set>
#include <string>
#include <string_view>

#include "RoamCore/Support/LocalizedText.hpp"
#include "RoamCore/Support/Text.hpp"

namespace roam {

// What a {slot} placeholder is, for every content text. Texts are scanned as user-perceived
// characters: a brace that carries a combining mark is an ordinary character.
namespace StorySlots {

struct Inspection {
    std::set<std::string> names;  // every distinct slot name, the empty name included
    bool hasMalformed = false;    // a stray "}", an unclosed "{" or a "{" inside a placeholder

    bool operator==(const Inspection&) const = default;
};

Inspection inspect(std::string_view text);

// What a content text holding placeholders keeps to besides its slots. Loaders differ only here.
struct TextRules {
    std::string_view refused = "<";  // markup: bytes the text may not hold
    bool oneParagraph = false;       // no line break of any kind (text::hasLineBreak)
};

// A content text that reads as plain words: not blank after trimming, none of `rules.refused`, no line
// break when `rules.oneParagraph`, no malformed brace, and no slot whose name is outside `allowed`.
bool isPlainText(std::string_view text, const std::set<std::string>& allowed, TextRules rules = {});
// The same for the "zh-Hans" and "en" texts, both present; other keys are not looked at.
bool isPlainText(const LocalizedText& texts, const std::set<std::string>& allowed, TextRules rules = {});

// Fills every placeholder from `values`. Inserted values are never scanned again; an unmatched "}" or an
// unclosed "{" stays literally. A placeholder whose name has no value is kept as written.
std::string render(std::string_view text, const std::map<std::string, std::string>& values);
// The same, for English prose: a value that begins a sentence (the text's start, or after ".", "!" or "?"
// and spaces, an opening quote or bracket allowed between) starts with a capital letter. Values such as
// "a traveller from afar" are written for the middle of a sentence.
std::string renderSentences(std::string_view text, const std::map<std::string, std::string>& values);

// The same as `render`, the value of `quoted` set in as a quotation of what the reader said, in the
// typography of `language` ("zh-Hans" or another code, read as English). The quotation marks are the
// helper's own: marks the text already puts around the slot are not doubled. A quoted answer that ends
// in "?", "!" or an ellipsis keeps its mark, and the full stop or comma the text puts after the slot is
// dropped; its own full stop gives way to the text's. English sets a following full stop or comma
// inside the closing mark; Chinese keeps it outside. Quotation marks within the answer become single.
std::string renderQuoting(std::string_view text, const std::map<std::string, std::string>& values,
                          const std::string& quoted, std::string_view language);

// "\{([^{}]*)\}": one well-formed placeholder; loaders erase its matches to find stray braces.
const text::Regex& pattern();

}  // namespace StorySlots

}  // namespace roam
