/*
 * Walks the text once, left to right, with a cursor that moves over whole strings, brackets and
 * scalars and builds no values. The slicing function steps through the root object's members,
 * skips the values of other keys, and records where each element of the wanted array starts and
 * ends. Any surprise ends the walk with no result. The elements are views into the caller's text,
 * which must outlive them, while the rest is a copy of its own.
 */
#include "RoamCore/Support/JsonArraySlices.hpp"

namespace roam {

namespace {

class Scanner {
  public:
    explicit Scanner(std::string_view text) : text_(text) {}

    // Uses >= because an escape can carry the cursor one past the end of the text.
    bool atEnd() const { return at_ >= text_.size(); }
    std::size_t at() const { return at_; }
    char peek() const { return atEnd() ? '\0' : text_[at_]; }
    void skipSpace() {
        while (!atEnd() && (text_[at_] == ' ' || text_[at_] == '\t' || text_[at_] == '\n' || text_[at_] == '\r'))
            ++at_;
    }
    bool take(char c) {
        if (peek() != c)
            return false;
        ++at_;
        return true;
    }
    // A string from its opening quote; its raw text between the quotes, or none if it never closes.
    std::optional<std::string_view> string() {
        if (!take('"'))
            return std::nullopt;
        const std::size_t start = at_;
        while (!atEnd()) {
            const char c = text_[at_];
            if (c == '\\') {
                at_ += 2;
                continue;
            }
            if (c == '"') {
                const std::string_view raw = text_.substr(start, at_ - start);
                ++at_;
                return raw;
            }
            ++at_;
        }
        return std::nullopt;
    }
    // Any value: a string, an object or array to its closing bracket, or a scalar up to what ends it.
    bool skipValue() {
        const char first = peek();
        if (first == '"')
            return string().has_value();
        if (first == '{' || first == '[') {
            // Both kinds of bracket share one count, so [1} passes here and is left to the parser.
            // The first character is known to open, so the count is at least 1 before any
            // decrement.
            std::size_t depth = 0;
            while (!atEnd()) {
                const char c = text_[at_];
                // Strings are skipped whole, so the bracket in ["]"] does not count.
                if (c == '"') {
                    if (!string())
                        return false;
                    continue;
                }
                ++at_;
                if (c == '{' || c == '[') {
                    ++depth;
                } else if (c == '}' || c == ']') {
                    if (--depth == 0)
                        return true;
                }
            }
            return false;
        }
        const std::size_t start = at_;
        while (!atEnd()) {
            const char c = text_[at_];
            if (c == ',' || c == '}' || c == ']' || c == ' ' || c == '\t' || c == '\n' || c == '\r')
                break;
            ++at_;
        }
        // An empty scalar fails, which rejects the missing element in [1,].
        return at_ > start;
    }

  private:
    std::string_view text_;
    std::size_t at_ = 0;
};

}  // namespace

std::optional<JsonArraySlices> sliceJsonRootArray(std::string_view text, std::string_view key) {
    Scanner scan(text);
    scan.skipSpace();
    if (!scan.take('{'))
        return std::nullopt;
    JsonArraySlices slices;
    std::optional<std::size_t> arrayStart;
    std::size_t arrayEnd = 0;
    scan.skipSpace();
    if (!scan.take('}')) {
        for (;;) {
            scan.skipSpace();
            const std::optional<std::string_view> name = scan.string();
            if (!name)
                return std::nullopt;
            // A key written with escapes might be this one: only the parser can tell.
            if (name->find('\\') != std::string_view::npos)
                return std::nullopt;
            scan.skipSpace();
            if (!scan.take(':'))
                return std::nullopt;
            scan.skipSpace();
            if (*name == key) {
                // Only root keys get here, since nested objects are skipped as values. A start
                // already set means the key came twice.
                if (arrayStart || !scan.take('['))
                    return std::nullopt;
                // The cursor is already past the bracket, so one back is its offset.
                arrayStart = scan.at() - 1;
                scan.skipSpace();
                if (!scan.take(']')) {
                    for (;;) {
                        scan.skipSpace();
                        const std::size_t start = scan.at();
                        if (!scan.skipValue())
                            return std::nullopt;
                        slices.elements.push_back(text.substr(start, scan.at() - start));
                        scan.skipSpace();
                        if (scan.take(']'))
                            break;
                        if (!scan.take(','))
                            return std::nullopt;
                    }
                }
                arrayEnd = scan.at();
            } else if (!scan.skipValue()) {
                return std::nullopt;
            }
            scan.skipSpace();
            if (scan.take('}'))
                break;
            if (!scan.take(','))
                return std::nullopt;
        }
    }
    scan.skipSpace();
    if (!arrayStart || !scan.atEnd())
        return std::nullopt;
    // For {"a":[1,2],"b":3}, 17 characters with the array from 5 to 10, this reserves 17 - 5 + 2 =
    // 14, the exact length of {"a":[],"b":3}.
    slices.rest.reserve(text.size() - (arrayEnd - *arrayStart) + 2);
    slices.rest.append(text.substr(0, *arrayStart)).append("[]").append(text.substr(arrayEnd));
    return slices;
}

}  // namespace roam
