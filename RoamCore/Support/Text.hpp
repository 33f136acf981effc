#pragma once

#include <cstddef>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

// Unicode text operations over UTF-8 std::string, backed by ICU and independent of the process locale.
// Malformed UTF-8 reads as U+FFFD wherever text is decoded.
namespace roam::text {

// ICU could not read, break or normalise a text: its data is missing or it ran out of memory.
class TextError : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

// ---- UTF-8 and code points

bool isValidUtf8(std::string_view text);
std::u32string codePoints(std::string_view text);
std::size_t codePointCount(std::string_view text);
std::string utf8(std::u32string_view codePoints);
void appendUtf8(std::string& out, char32_t codePoint);

// ---- user-perceived characters (extended grapheme clusters)

std::size_t graphemeCount(std::string_view text);
// The characters in order, as copies.
std::vector<std::string> graphemes(std::string_view text);
// UTF-8 byte offsets of every character boundary, 0 and text.size() included (just {0} for "").
std::vector<std::size_t> graphemeBoundaries(std::string_view text);
// The first `count` characters (the whole text when it has fewer).
std::string graphemePrefix(std::string_view text, std::size_t count);

// ---- white space (the Unicode White_Space property: spaces, tabs, line breaks, U+0085, U+00A0, U+3000 …)

bool isWhiteSpace(char32_t codePoint);
// Without white space and line breaks at both ends.
std::string trimmed(std::string_view text);
// The pieces between runs of white space; empty pieces are dropped.
std::vector<std::string> splitOnWhiteSpace(std::string_view text);
// Whether the text holds a line break of any kind (U+000A to U+000D, U+0085, U+2028, U+2029), so
// that it would not show as one paragraph.
bool hasLineBreak(std::string_view text);
// The text before its first line break of that kind; the whole text when it has none. A text written
// with CR LF line ends thus gives its first line without the CR.
std::string_view firstLine(std::string_view text);

// ---- character properties

bool isLetter(char32_t codePoint);          // \p{L}
bool isDigit(char32_t codePoint);           // \p{Nd}
bool isLetterOrNumber(char32_t codePoint);  // [\p{L}\p{N}]
bool isHan(char32_t codePoint);             // Script=Han (\p{Han})
// The CJK Unified Ideographs block U+4E00…U+9FFF only.
bool isCJKUnifiedIdeograph(char32_t codePoint);

// ---- case

// Unicode default case mappings, never a language's special rules (no Turkish dotless i).
std::string lowercased(std::string_view text);
std::string uppercased(std::string_view text);
// Word by word: a word is a run of letters, marks and digits; its first letter is title-cased and the rest
// of the word lower-cased: "kilo code" → "Kilo Code", "AIDER" → "Aider", "my-tool" → "My-Tool", "3d" → "3D".
std::string capitalized(std::string_view text);
// Full Unicode case folding ("Straße" → "strasse"): the form for case-insensitive equality.
std::string caseFolded(std::string_view text);

// ---- direction

// Outside text set into a line of ours, isolated for the bidirectional algorithm: between U+2068 (first
// strong isolate) and U+2069 (pop directional isolate) when it holds a right-to-left letter or any
// direction control, so that neither it nor a stray U+202E in it turns the words around it; unchanged
// when it holds neither (the common case: Latin and Chinese names). Isolates of its own that it leaves
// open are closed inside ours and a close it never opened is left out, so nothing in it reaches past its
// end. For one paragraph: a line break ends an isolate.
std::string isolated(std::string_view text);
// Whether `isolated` would wrap the text: it holds a right-to-left letter or a direction control.
bool needsIsolation(std::string_view text);

// ---- folding for insensitive comparison (the en_US_POSIX folding: no language-specific rules)

struct FoldOptions {
    bool caseInsensitive = false;       // full case folding
    bool diacriticInsensitive = false;  // nonspacing marks removed after canonical decomposition
    bool widthInsensitive = false;      // full-width and half-width forms to their ordinary forms
};
inline constexpr FoldOptions foldAll{true, true, true};
inline constexpr FoldOptions foldCaseAndDiacritics{true, true, false};

// The text folded as the options ask; the result is in NFC. "Ça Va" → "ca va", "ｆｕｌｌ" → "full".
std::string folded(std::string_view text, FoldOptions options);
// Equality of the two folded forms.
bool equalFolded(std::string_view a, std::string_view b, FoldOptions options);
// Whether `needle` occurs in `haystack`, ignoring case (both case-folded; the empty needle always occurs).
bool containsCaseInsensitive(std::string_view haystack, std::string_view needle);

// ---- normalisation

std::string nfc(std::string_view text);
std::string nfd(std::string_view text);
std::string nfkc(std::string_view text);

// ---- collation: the locale's standard ordering

// A locale name that ICU reads neither as a BCP-47 tag nor as an ICU locale name.
class LocaleError : public std::invalid_argument {
  public:
    using std::invalid_argument::invalid_argument;
};

// ICU could not make a collator for a locale, or refused a comparison or a sort key.
class CollatorError : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

enum class CollatorStrength { primary, secondary, tertiary };

struct CollatorOptions {
    CollatorStrength strength = CollatorStrength::tertiary;  // tertiary: case and accents matter
    bool numeric = false;                                    // digit runs compare by value ("a2" < "a10")
    bool operator==(const CollatorOptions&) const = default;
};

class Collator {
  public:
    using Strength = CollatorStrength;
    using Options = CollatorOptions;

    // A collator for a BCP-47 tag or ICU locale name such as "en" or "zh-Hans" (which orders by pinyin); a
    // language ICU does not know gets the root order. Throws LocaleError for a malformed name.
    explicit Collator(std::string_view locale, Options options = {});
    // One process-wide collator per (locale, options), built on first use.
    static const Collator& shared(std::string_view locale, Options options = {});

    // Negative, zero or positive as a sorts before, with or after b.
    int compare(std::string_view a, std::string_view b) const;
    bool less(std::string_view a, std::string_view b) const { return compare(a, b) < 0; }
    // Bytes whose plain byte order is the collation order (for sorting many texts or keying a cache).
    std::string sortKey(std::string_view text) const;

    const std::string& locale() const { return locale_; }

  private:
    struct Impl;
    std::string locale_;
    std::shared_ptr<const Impl> impl_;
};

// ---- regular expressions (ICU syntax: \p{L}, look-around, \b …)

class RegexError : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

struct RegexOptions {
    bool caseInsensitive = false;
    bool multiline = false;  // ^ and $ match at line breaks
    bool dotAll = false;     // . matches line breaks
};

class Regex {
  public:
    using Options = RegexOptions;
    // UTF-8 byte offsets into the searched text; begin == end for an empty match.
    struct Range {
        std::size_t begin = 0;
        std::size_t end = 0;
        bool operator==(const Range&) const = default;
    };
    struct Match {
        Range range;                               // the whole match
        std::vector<std::optional<Range>> groups;  // capture groups 1…n; absent when a group took no part
        std::string_view group(std::string_view text, std::size_t index) const;  // 0 = the whole match
    };

    // Throws RegexError naming the pattern when it does not compile.
    explicit Regex(std::string_view pattern, Options options = {});
    // Absent when the pattern does not compile.
    static std::optional<Regex> compile(std::string_view pattern, Options options = {});

    // A match anywhere in the text.
    bool search(std::string_view text) const;
    // A match that spans the whole text.
    bool matchesWhole(std::string_view text) const;
    // The first match starting at or after the byte offset `from` (look-behind still sees earlier text).
    std::optional<Match> firstMatch(std::string_view text, std::size_t from = 0) const;
    std::vector<Match> allMatches(std::string_view text) const;
    // Every match replaced by `replacement` taken literally ($ and \ have no meaning in it).
    std::string replacingAll(std::string_view text, std::string_view replacement) const;

    const std::string& pattern() const { return pattern_; }

  private:
    struct Impl;
    Regex() = default;
    static std::shared_ptr<const Impl> build(std::string_view pattern, const Options& options,
                                             std::string* error);
    std::string pattern_;
    std::shared_ptr<const Impl> impl_;
};

// A pattern matching exactly `text`: every character escaped, so content text can never act as syntax.
std::string escapeRegex(std::string_view text);

// The names each in double quotes, the last after "or": "a", "b" or "c", as a message lists the texts a
// field may hold.
std::string quotedChoices(const std::vector<std::string_view>& names);

}  // namespace roam::text
