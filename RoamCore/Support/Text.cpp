/*
 * Turns UTF-8 text into answers and new strings by two routes. Simple scans walk the bytes with
 * ICU's UTF-8 macros, while case mapping, folding and normalisation convert to UTF-16, let ICU
 * work and convert back. Character breaking and regex searching instead give ICU a UText over the
 * caller's own bytes, so the offsets they return are UTF-8 byte offsets and those bytes must stay
 * alive during the call. The break iterator is kept per thread, shared collators sit in a map
 * behind a mutex, and compiled patterns are held as const objects from which each search makes its
 * own matcher. ICU reports trouble through a status code, which the code turns into an exception
 * or an empty result.
 */
#include "RoamCore/Support/Text.hpp"

#include "RoamCore/Support/IcuBridge.hpp"

#include <algorithm>

#include <unicode/brkiter.h>
#include <unicode/casemap.h>
#include <unicode/coll.h>
#include <unicode/locid.h>
#include <unicode/normalizer2.h>
#include <unicode/regex.h>
#include <unicode/uchar.h>
#include <unicode/unistr.h>
#include <unicode/uscript.h>
#include <unicode/utext.h>
#include <unicode/utf8.h>

#include <cstdio>
#include <map>
#include <mutex>

namespace roam::text {

namespace {

constexpr char32_t replacementCharacter = 0xFFFD;

// Decodes the code point at `offset` and moves past it; malformed bytes read as U+FFFD.
char32_t nextCodePoint(std::string_view text, std::size_t& offset) {
    // The offset must be below text.size(), because U8_NEXT reads a byte before it checks the
    // length; the callers' loop conditions see to that.
    const auto* bytes = reinterpret_cast<const uint8_t*>(text.data());
    const auto length = static_cast<int32_t>(text.size());
    auto i = static_cast<int32_t>(offset);
    UChar32 c = 0;
    U8_NEXT(bytes, i, length, c);
    offset = static_cast<std::size_t>(i);
    // ICU gives a negative value for an ill-formed sequence but still moves on by at least one
    // byte, so loops over malformed text end.
    return c < 0 ? replacementCharacter : static_cast<char32_t>(c);
}

// Decodes the code point that ends at `offset` and moves before it.
char32_t previousCodePoint(std::string_view text, std::size_t& offset) {
    // The offset must be above 0, as U8_PREV steps back before it reads.
    const auto* bytes = reinterpret_cast<const uint8_t*>(text.data());
    auto i = static_cast<int32_t>(offset);
    UChar32 c = 0;
    U8_PREV(bytes, 0, i, c);
    offset = static_cast<std::size_t>(i);
    return c < 0 ? replacementCharacter : static_cast<char32_t>(c);
}

using icubridge::unicode;

std::string toUtf8(const icu::UnicodeString& text) {
    return icubridge::utf8(text);
}

// UText reads UTF-8 in place, so ICU iterators and matchers report byte offsets.
struct Utf8Text {
    UText* text = nullptr;
    explicit Utf8Text(std::string_view bytes) {
        UErrorCode status = U_ZERO_ERROR;
        // An empty view may hold a null data pointer, so ICU is given a real pointer in that case.
        // Passing nullptr as the first argument makes ICU allocate the UText, which the destructor
        // closes. The bytes are not copied and must outlive this object.
        text = utext_openUTF8(nullptr, bytes.empty() ? "" : bytes.data(), static_cast<int64_t>(bytes.size()),
                              &status);
        if (U_FAILURE(status)) {
            throw TextError(std::string("Text: cannot read UTF-8: ") + u_errorName(status));
        }
    }
    ~Utf8Text() { utext_close(text); }
    // A copy would close the same UText a second time.
    Utf8Text(const Utf8Text&) = delete;
    Utf8Text& operator=(const Utf8Text&) = delete;
};

// Break iterators hold their position, so each thread keeps its own.
icu::BreakIterator& characterBreaks() {
    // The lambda runs on a thread's first call. If it throws, the variable stays uninitialised and
    // the next call on that thread tries again. Callers share the one iterator within a thread, so
    // each must set its own text before it iterates.
    thread_local std::unique_ptr<icu::BreakIterator> iterator = [] {
        UErrorCode status = U_ZERO_ERROR;
        std::unique_ptr<icu::BreakIterator> made(
            icu::BreakIterator::createCharacterInstance(icu::Locale::getRoot(), status));
        if (U_FAILURE(status) || !made) {
            throw TextError(std::string("Text: no character break iterator: ") + u_errorName(status));
        }
        return made;
    }();
    return *iterator;
}

const icu::Normalizer2& normalizer(UNormalization2Mode mode, const char* name) {
    UErrorCode status = U_ZERO_ERROR;
    // The instance belongs to ICU, which caches it, so it is handed out by reference and must not
    // be deleted. A null package name selects ICU's built-in data.
    const icu::Normalizer2* instance = icu::Normalizer2::getInstance(nullptr, name, mode, status);
    if (U_FAILURE(status) || instance == nullptr) {
        throw TextError(std::string("Text: no normaliser: ") + u_errorName(status));
    }
    return *instance;
}

const icu::Normalizer2& nfcNormalizer() {
    return normalizer(UNORM2_COMPOSE, "nfc");
}
const icu::Normalizer2& nfdNormalizer() {
    // The data named "nfc" holds the canonical mappings for both directions; the mode decides
    // whether the result is composed or decomposed. The same holds for "nfkc" in the compatibility
    // forms below.
    return normalizer(UNORM2_DECOMPOSE, "nfc");
}
const icu::Normalizer2& nfkcNormalizer() {
    return normalizer(UNORM2_COMPOSE, "nfkc");
}
const icu::Normalizer2& nfkdNormalizer() {
    return normalizer(UNORM2_DECOMPOSE, "nfkc");
}

icu::UnicodeString normalized(const icu::Normalizer2& form, const icu::UnicodeString& text) {
    UErrorCode status = U_ZERO_ERROR;
    icu::UnicodeString out = form.normalize(text, status);
    if (U_FAILURE(status)) {
        throw TextError(std::string("Text: normalisation failed: ") + u_errorName(status));
    }
    return out;
}

bool inCategories(char32_t c, uint32_t mask) {
    // The macro turns the general category of the code point into a single bit, so one AND tests
    // it against any number of categories.
    return (U_GET_GC_MASK(static_cast<UChar32>(c)) & mask) != 0;
}

}  // namespace

// ---- UTF-8 and code points

bool isValidUtf8(std::string_view text) {
    const auto* bytes = reinterpret_cast<const uint8_t*>(text.data());
    const auto length = static_cast<int32_t>(text.size());
    // Decodes here rather than through nextCodePoint, which would make malformed bytes look the
    // same as a genuine U+FFFD in the text. Overlong forms and encoded surrogates count as
    // malformed. Empty text is valid.
    int32_t i = 0;
    while (i < length) {
        UChar32 c = 0;
        U8_NEXT(bytes, i, length, c);
        if (c < 0) {
            return false;
        }
    }
    return true;
}

std::u32string codePoints(std::string_view text) {
    std::u32string out;
    // A code point takes at least one byte, so the byte count is an upper bound and the string
    // never reallocates.
    out.reserve(text.size());
    for (std::size_t offset = 0; offset < text.size();) {
        out.push_back(nextCodePoint(text, offset));
    }
    return out;
}

std::size_t codePointCount(std::string_view text) {
    std::size_t count = 0;
    for (std::size_t offset = 0; offset < text.size(); ++count) {
        // Only the movement of the offset matters here. An ill-formed sequence counts as a code
        // point, which keeps this equal to codePoints(text).size().
        nextCodePoint(text, offset);
    }
    return count;
}

void appendUtf8(std::string& out, char32_t codePoint) {
    // The unsafe append macro below checks nothing: a surrogate or a value past U+10FFFF would
    // come out as ill-formed UTF-8, so both are replaced first.
    if (codePoint > 0x10FFFF || (codePoint >= 0xD800 && codePoint <= 0xDFFF)) {
        codePoint = replacementCharacter;
    }
    uint8_t buffer[U8_MAX_LENGTH];
    int32_t length = 0;
    U8_APPEND_UNSAFE(buffer, length, static_cast<UChar32>(codePoint));
    out.append(reinterpret_cast<const char*>(buffer), static_cast<std::size_t>(length));
}

std::string utf8(std::u32string_view codePoints) {
    std::string out;
    // One byte per code point is a lower bound, exact for ASCII; other text makes the string grow.
    out.reserve(codePoints.size());
    for (char32_t c : codePoints) {
        appendUtf8(out, c);
    }
    return out;
}

// ---- user-perceived characters

namespace {

// Appends the end of every code point when each of them is a character of its own: every code
// point is ASCII but CR, or one whose Grapheme_Cluster_Break is Other or Control (all but a few of
// the Latin, Chinese and punctuation code points). No rule of the extended grapheme clusters joins
// two such code points, so only text with marks, joiners, flags, Hangul jamo, CR or malformed
// bytes needs the break iterator. False (with `boundaries` left part-filled) when the text has any.
bool appendSingleCodePointBoundaries(std::string_view text, std::vector<std::size_t>& boundaries) {
    const auto* bytes = reinterpret_cast<const uint8_t*>(text.data());
    const auto length = static_cast<int32_t>(text.size());
    int32_t offset = 0;
    while (offset < length) {
        if (bytes[offset] < 0x80) {
            // CR and LF together form one character, so a CR anywhere sends the whole text to the
            // break iterator. A lone LF is a character by itself and stays on this path.
            if (bytes[offset] == '\r') {
                return false;
            }
            ++offset;
        } else {
            UChar32 c = 0;
            U8_NEXT(bytes, offset, length, c);
            if (c < 0) {
                return false;
            }
            const int32_t kind = u_getIntPropertyValue(c, UCHAR_GRAPHEME_CLUSTER_BREAK);
            if (kind != U_GCB_OTHER && kind != U_GCB_CONTROL) {
                return false;
            }
        }
        // The offset already stands past the code point, so this records its end: "né" with a
        // precomposed é is 3 bytes long and adds 1, then 3.
        boundaries.push_back(static_cast<std::size_t>(offset));
    }
    return true;
}

}  // namespace

std::vector<std::size_t> graphemeBoundaries(std::string_view text) {
    // The leading 0 is present whatever path follows, so the list is never empty and callers may
    // subtract 1 from its size.
    std::vector<std::size_t> boundaries{0};
    if (text.empty()) {
        return boundaries;
    }
    // The decoder counts in 32-bit offsets; longer text goes to the iterator as a whole.
    if (text.size() <= static_cast<std::size_t>(INT32_MAX) &&
        appendSingleCodePointBoundaries(text, boundaries)) {
        return boundaries;
    }
    // Drops the offsets that the quick scan added before it gave up and keeps the leading 0;
    // without this they would appear twice.
    boundaries.resize(1);
    Utf8Text utext(text);
    auto& breaks = characterBreaks();
    UErrorCode status = U_ZERO_ERROR;
    breaks.setText(utext.text, status);
    if (U_FAILURE(status)) {
        throw TextError(std::string("Text: cannot iterate characters: ") + u_errorName(status));
    }
    // Setting the text puts the iterator at 0, which the list already holds, so the first next()
    // gives the end of the first character and the last one gives text.size().
    for (int32_t at = breaks.next(); at != icu::BreakIterator::DONE; at = breaks.next()) {
        boundaries.push_back(static_cast<std::size_t>(at));
    }
    // Leave no pointer to the caller's bytes behind in the thread's iterator.
    breaks.setText(icu::UnicodeString());
    return boundaries;
}

std::size_t graphemeCount(std::string_view text) {
    // N characters have N + 1 boundaries, and the single 0 of an empty text gives a count of 0.
    return graphemeBoundaries(text).size() - 1;
}

std::vector<std::string> graphemes(std::string_view text) {
    const auto boundaries = graphemeBoundaries(text);
    std::vector<std::string> out;
    out.reserve(boundaries.size() - 1);
    // Each neighbouring pair of boundaries encloses one character: {0, 1, 3} gives bytes 0 to 1
    // and 1 to 3.
    for (std::size_t i = 1; i < boundaries.size(); ++i) {
        out.emplace_back(text.substr(boundaries[i - 1], boundaries[i] - boundaries[i - 1]));
    }
    return out;
}

std::string graphemePrefix(std::string_view text, std::size_t count) {
    const auto boundaries = graphemeBoundaries(text);
    if (count + 1 >= boundaries.size()) {
        return std::string(text);
    }
    return std::string(text.substr(0, boundaries[count]));
}

// ---- white space

bool isWhiteSpace(char32_t codePoint) {
    return u_hasBinaryProperty(static_cast<UChar32>(codePoint), UCHAR_WHITE_SPACE);
}

std::string trimmed(std::string_view text) {
    std::size_t begin = 0;
    while (begin < text.size()) {
        // The step is tried on a copy of the offset, so begin moves only once the code point is
        // known to be white space and otherwise stays at the start of the first one kept.
        std::size_t next = begin;
        if (!isWhiteSpace(nextCodePoint(text, next))) {
            break;
        }
        begin = next;
    }
    std::size_t end = text.size();
    // For text that is all white space begin has reached the end, so this loop does not run and
    // the result is empty. The condition also keeps the offset given to previousCodePoint above 0.
    while (end > begin) {
        std::size_t previous = end;
        if (!isWhiteSpace(previousCodePoint(text, previous))) {
            break;
        }
        end = previous;
    }
    return std::string(text.substr(begin, end - begin));
}

std::vector<std::string> splitOnWhiteSpace(std::string_view text) {
    std::vector<std::string> pieces;
    std::size_t pieceStart = 0;
    for (std::size_t offset = 0; offset < text.size();) {
        const std::size_t at = offset;
        if (isWhiteSpace(nextCodePoint(text, offset))) {
            // With "a  b" the first space, at 1, ends the piece "a" and sets pieceStart to 2. The
            // second space, at 2, finds no bytes since pieceStart and adds nothing. The loop ends
            // with pieceStart at 3, and "b" is added after it.
            if (at > pieceStart) {
                pieces.emplace_back(text.substr(pieceStart, at - pieceStart));
            }
            pieceStart = offset;
        }
    }
    if (text.size() > pieceStart) {
        pieces.emplace_back(text.substr(pieceStart));
    }
    return pieces;
}

// Line-break code points never join a preceding character, so testing every code point is the same
// as testing the first code point of every character.
namespace {

bool isLineBreak(char32_t codePoint) {
    switch (codePoint) {
        case 0x000A:
        case 0x000B:
        case 0x000C:
        case 0x000D:
        case 0x0085:
        case 0x2028:
        case 0x2029:
            return true;
        default:
            return false;
    }
}

}  // namespace

bool hasLineBreak(std::string_view text) {
    // firstLine leaves out the break itself, so its result is shorter than the text exactly when
    // there is a break, even one at the very end.
    return firstLine(text).size() != text.size();
}

// The result is a view into the caller's bytes and must not outlive them.
std::string_view firstLine(std::string_view text) {
    for (std::size_t offset = 0; offset < text.size();) {
        const std::size_t start = offset;
        if (isLineBreak(nextCodePoint(text, offset)))
            return text.substr(0, start);
    }
    return text;
}

// ---- character properties

bool isLetter(char32_t codePoint) {
    return inCategories(codePoint, U_GC_L_MASK);
}
bool isDigit(char32_t codePoint) {
    // Decimal digits only: "²" and "Ⅷ" fail here but pass isLetterOrNumber, which takes in every
    // number category.
    return inCategories(codePoint, U_GC_ND_MASK);
}
bool isLetterOrNumber(char32_t codePoint) {
    return inCategories(codePoint, U_GC_L_MASK | U_GC_N_MASK);
}

bool isHan(char32_t codePoint) {
    UErrorCode status = U_ZERO_ERROR;
    return uscript_getScript(static_cast<UChar32>(codePoint), &status) == USCRIPT_HAN && U_SUCCESS(status);
}

bool isCJKUnifiedIdeograph(char32_t codePoint) {
    // Narrower than isHan: U+3400 has the Han script but lies outside this block.
    return codePoint >= 0x4E00 && codePoint <= 0x9FFF;
}

// ---- case

std::string lowercased(std::string_view text) {
    // Plain ASCII, as ids and keys are, lower-cases letter by letter in the root locale: the same
    // result without the round trip through ICU.
    if (std::all_of(text.begin(), text.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; })) {
        std::string lower(text);
        for (char& c : lower)
            if (c >= 'A' && c <= 'Z')
                c = static_cast<char>(c - 'A' + 'a');
        return lower;
    }
    return toUtf8(unicode(text).toLower(icu::Locale::getRoot()));
}

std::string uppercased(std::string_view text) {
    // The mapping may lengthen the text: "ß" becomes "SS".
    return toUtf8(unicode(text).toUpper(icu::Locale::getRoot()));
}

namespace {

constexpr char32_t firstStrongIsolate = 0x2068;
constexpr char32_t popDirectionalIsolate = 0x2069;

// A character that gives the text around it a direction: a right-to-left letter or a direction control.
bool turnsNeighbours(UChar32 c) {
    // The direction classes not listed, such as that of the Arabic-Indic digits, return false, so
    // a text holding only those is not wrapped.
    switch (u_charDirection(c)) {
        case U_RIGHT_TO_LEFT:
        case U_RIGHT_TO_LEFT_ARABIC:
        case U_LEFT_TO_RIGHT_EMBEDDING:
        case U_LEFT_TO_RIGHT_OVERRIDE:
        case U_RIGHT_TO_LEFT_EMBEDDING:
        case U_RIGHT_TO_LEFT_OVERRIDE:
        case U_POP_DIRECTIONAL_FORMAT:
        case U_LEFT_TO_RIGHT_ISOLATE:
        case U_RIGHT_TO_LEFT_ISOLATE:
        case U_FIRST_STRONG_ISOLATE:
        case U_POP_DIRECTIONAL_ISOLATE:
            return true;
        default:
            return false;
    }
}

bool opensIsolate(UChar32 c) {
    const UCharDirection direction = u_charDirection(c);
    return direction == U_LEFT_TO_RIGHT_ISOLATE || direction == U_RIGHT_TO_LEFT_ISOLATE ||
           direction == U_FIRST_STRONG_ISOLATE;
}

}  // namespace

bool needsIsolation(std::string_view text) {
    const auto* bytes = reinterpret_cast<const uint8_t*>(text.data());
    const auto length = static_cast<int32_t>(text.size());
    for (int32_t i = 0; i < length;) {
        UChar32 c = 0;
        U8_NEXT(bytes, i, length, c);
        // Malformed bytes give a negative value and are passed over; they have no direction of
        // their own.
        if (c >= 0 && turnsNeighbours(c))
            return true;
    }
    return false;
}

std::string isolated(std::string_view text) {
    if (!needsIsolation(text))
        return std::string(text);
    // The closing isolate matches the last isolate left open before it, so the text's own isolates are
    // balanced first: one it closes that it never opened would end ours early, one it leaves open would
    // take ours as its close and leave ours open over the rest of the line. Embeddings and overrides need
    // nothing: the closing isolate ends every one opened inside it.
    std::string kept;
    // The outer pair takes 3 bytes at each end. Closes added for isolates left open may make the
    // string grow.
    kept.reserve(text.size() + 8);
    appendUtf8(kept, firstStrongIsolate);
    // Counts the text's own isolates that are still open. For U+2069, x, U+2067 the stray close is
    // dropped at a count of 0, x is kept, and the opener raises the count to 1. One close is then
    // added for it and one for ours: U+2068, x, U+2067, U+2069, U+2069.
    std::size_t open = 0;
    for (std::size_t offset = 0; offset < text.size();) {
        const std::size_t start = offset;
        const char32_t c = nextCodePoint(text, offset);
        if (c == popDirectionalIsolate) {
            if (open == 0)
                continue;
            --open;
        } else if (opensIsolate(static_cast<UChar32>(c))) {
            ++open;
        }
        // Copies the original bytes instead of encoding c again, so malformed bytes pass through
        // as they were rather than becoming U+FFFD.
        kept.append(text.substr(start, offset - start));
    }
    for (; open > 0; --open)
        appendUtf8(kept, popDirectionalIsolate);
    appendUtf8(kept, popDirectionalIsolate);
    return kept;
}

std::string capitalized(std::string_view text) {
    // A word is a run of letters, marks and digits; its first letter is title-cased and the rest of the
    // word from there lower-cased (in one piece, so a final sigma stays final).
    std::string out;
    out.reserve(text.size());
    std::size_t offset = 0;
    while (offset < text.size()) {
        const std::size_t wordStart = offset;
        std::size_t end = offset;
        const char32_t first = nextCodePoint(text, end);
        // Marks are included so that a letter followed by a combining accent does not end the
        // word. Anything outside the three groups is copied unchanged, one code point at a time.
        if (!inCategories(first, U_GC_L_MASK | U_GC_M_MASK | U_GC_N_MASK)) {
            out.append(text.substr(wordStart, end - wordStart));
            offset = end;
            continue;
        }
        std::size_t letterAt = std::string_view::npos;
        // Starts again from wordStart. The first code point has just passed the same test, so the
        // word is never empty and the outer loop always advances.
        std::size_t wordEnd = wordStart;
        while (wordEnd < text.size()) {
            std::size_t next = wordEnd;
            const char32_t c = nextCodePoint(text, next);
            if (!inCategories(c, U_GC_L_MASK | U_GC_M_MASK | U_GC_N_MASK)) {
                break;
            }
            if (letterAt == std::string_view::npos && isLetter(c)) {
                letterAt = wordEnd;
            }
            wordEnd = next;
        }
        // A run without letters, such as "2024", is copied as it stands. For "3d" letterAt is 1:
        // the "3" is copied and "d" goes on to be title-cased.
        if (letterAt == std::string_view::npos) {
            out.append(text.substr(wordStart, wordEnd - wordStart));
        } else {
            out.append(text.substr(wordStart, letterAt - wordStart));
            icu::UnicodeString word = unicode(text.substr(letterAt, wordEnd - letterAt));
            // Whole-string mode makes ICU treat the piece as one word instead of finding word
            // breaks of its own. The other flag title-cases exactly the first code point; without
            // it ICU could skip an uncased first letter and capitalise a later one.
            word.toTitle(nullptr, icu::Locale::getRoot(),
                         U_TITLECASE_WHOLE_STRING | U_TITLECASE_NO_BREAK_ADJUSTMENT);
            out += toUtf8(word);
        }
        offset = wordEnd;
    }
    return out;
}

std::string caseFolded(std::string_view text) {
    return toUtf8(unicode(text).foldCase(U_FOLD_CASE_DEFAULT));
}

// ---- folding

std::string folded(std::string_view text, FoldOptions options) {
    icu::UnicodeString work;
    if (options.widthInsensitive) {
        // Width is handled before marks because a half-width form may decompose to a mark.
        // Half-width "ｶﾞ" becomes カ and the combining U+3099. The diacritic step then removes
        // U+3099; if that option is off, the final composition joins the two into ガ.
        const auto& compatibility = nfkdNormalizer();
        for (std::size_t offset = 0; offset < text.size();) {
            const auto c = static_cast<UChar32>(nextCodePoint(text, offset));
            const auto type = u_getIntPropertyValue(c, UCHAR_DECOMPOSITION_TYPE);
            icu::UnicodeString decomposition;
            // Only wide and narrow forms are decomposed. Other compatibility characters are kept
            // by this step, so "²" does not turn into "2" as it would under full NFKD.
            if ((type == U_DT_WIDE || type == U_DT_NARROW) &&
                compatibility.getDecomposition(c, decomposition)) {
                work.append(decomposition);
            } else {
                work.append(c);
            }
        }
    } else {
        work = unicode(text);
    }
    if (options.caseInsensitive) {
        work.foldCase(U_FOLD_CASE_DEFAULT);
    }
    if (options.diacriticInsensitive) {
        // Marks can be dropped only once they stand apart: "ça" becomes c, U+0327, a, and loses
        // the middle one. Spacing marks have another category and remain.
        const icu::UnicodeString decomposed = normalized(nfdNormalizer(), work);
        icu::UnicodeString stripped;
        for (int32_t i = 0; i < decomposed.length();) {
            const UChar32 c = decomposed.char32At(i);
            // A code point above U+FFFF takes two UTF-16 units, so stepping by its length keeps
            // surrogate pairs whole.
            i += U16_LENGTH(c);
            if (u_charType(c) != U_NON_SPACING_MARK) {
                stripped.append(c);
            }
        }
        work = stripped;
    }
    // Composition runs whatever the options are, so a precomposed é and an e followed by U+0301
    // give the same result even with every option off.
    return toUtf8(normalized(nfcNormalizer(), work));
}

bool equalFolded(std::string_view a, std::string_view b, FoldOptions options) {
    return folded(a, options) == folded(b, options);
}

bool containsCaseInsensitive(std::string_view haystack, std::string_view needle) {
    constexpr FoldOptions caseOnly{true, false, false};
    // The search runs on the folded forms, where one letter may have become several: "STRASSE"
    // contains "ß" because they fold to "strasse" and "ss".
    return folded(haystack, caseOnly).find(folded(needle, caseOnly)) != std::string::npos;
}

// ---- normalisation

std::string nfc(std::string_view text) {
    return toUtf8(normalized(nfcNormalizer(), unicode(text)));
}
std::string nfd(std::string_view text) {
    return toUtf8(normalized(nfdNormalizer(), unicode(text)));
}
std::string nfkc(std::string_view text) {
    return toUtf8(normalized(nfkcNormalizer(), unicode(text)));
}

// ---- collation

struct Collator::Impl {
    // Comparison and sort keys are const and thread-safe on a collator that is no longer configured.
    std::unique_ptr<icu::Collator> collator;
};

Collator::Collator(std::string_view locale, Options options) : locale_(locale) {
    const icu::Locale icuLocale = icubridge::locale(locale);
    UErrorCode status = U_ZERO_ERROR;
    // The collator is set up through a pointer private to this constructor and stored as const
    // only at the end, so no other thread can see it half configured. Copies of a Collator share
    // the one ICU object.
    auto impl = std::make_shared<Impl>();
    impl->collator.reset(icu::Collator::createInstance(icuLocale, status));
    // Falling back to another locale's rules is a warning in ICU, not a failure, so a language it
    // does not know passes this test and gets the root order.
    if (U_FAILURE(status) || !impl->collator) {
        throw CollatorError("Collator: ICU has no collator for \"" + locale_ + "\": " + u_errorName(status));
    }
    switch (options.strength) {
        case Strength::primary:
            impl->collator->setStrength(icu::Collator::PRIMARY);
            break;
        case Strength::secondary:
            impl->collator->setStrength(icu::Collator::SECONDARY);
            break;
        case Strength::tertiary:
            impl->collator->setStrength(icu::Collator::TERTIARY);
            break;
    }
    // Written in both cases, so numeric = false also turns off digit ordering that the locale name
    // itself asks for.
    impl->collator->setAttribute(UCOL_NUMERIC_COLLATION, options.numeric ? UCOL_ON : UCOL_OFF, status);
    if (U_FAILURE(status)) {
        throw CollatorError("Collator: cannot configure \"" + locale_ + "\": " + u_errorName(status));
    }
    impl_ = std::move(impl);
}

const Collator& Collator::shared(std::string_view locale, Options options) {
    static std::mutex mutex;
    static std::map<std::string, std::unique_ptr<Collator>> collators;
    // The line feed parts the locale from the strength digit, and the "n" marks numeric order:
    // "en", tertiary and numeric give "en", a line feed, then "2n". Two spellings of one locale
    // get separate entries.
    const std::string key = std::string(locale) + '\n' + std::to_string(static_cast<int>(options.strength)) +
                            (options.numeric ? "n" : "");
    // Held while the collator is built, so threads asking for the same key at once build it only
    // once.
    std::lock_guard lock(mutex);
    auto& slot = collators[key];
    // If the constructor throws, the empty slot stays in the map and the next call for that key
    // tries again.
    if (!slot) {
        slot = std::make_unique<Collator>(locale, options);
    }
    // Entries are never erased or replaced, and the map holds pointers, so the reference stays
    // valid as other collators are added.
    return *slot;
}

int Collator::compare(std::string_view a, std::string_view b) const {
    UErrorCode status = U_ZERO_ERROR;
    const UCollationResult result =
        impl_->collator->compareUTF8(icu::StringPiece(a.data(), static_cast<int32_t>(a.size())),
                                     icu::StringPiece(b.data(), static_cast<int32_t>(b.size())), status);
    if (U_FAILURE(status)) {
        throw CollatorError(std::string("Collator: comparison failed: ") + u_errorName(status));
    }
    // Zero means equal at the chosen strength, not equal bytes: at primary strength "a" and "A"
    // give 0.
    return result == UCOL_LESS ? -1 : result == UCOL_GREATER ? 1 : 0;
}

std::string Collator::sortKey(std::string_view text) const {
    const icu::UnicodeString source = unicode(text);
    std::string key(64, '\0');
    for (;;) {
        // ICU returns the full length needed, with the terminating zero, even when the buffer is
        // too small. For a key of 90 bytes the first pass returns 90 against 64, the buffer is
        // made 90 long, and the second pass fills it and leaves 89 after the zero is dropped.
        const int32_t length = impl_->collator->getSortKey(source, reinterpret_cast<uint8_t*>(key.data()),
                                                           static_cast<int32_t>(key.size()));
        if (length <= 0) {
            throw CollatorError("Collator: no sort key");
        }
        if (static_cast<std::size_t>(length) <= key.size()) {
            key.resize(static_cast<std::size_t>(length) - 1);  // drop the terminating zero byte
            return key;
        }
        key.assign(static_cast<std::size_t>(length), '\0');
    }
}

// ---- regular expressions

struct Regex::Impl {
    // A compiled pattern is immutable and shared by threads; each search makes its own matcher.
    std::unique_ptr<icu::RegexPattern> pattern;

    // The matcher refers to both the compiled pattern and the input's bytes, so this Impl and the
    // text must outlive it. Callers declare the Utf8Text before the matcher, so the matcher is
    // destroyed first.
    std::unique_ptr<icu::RegexMatcher> matcher(UText* input) const {
        UErrorCode status = U_ZERO_ERROR;
        std::unique_ptr<icu::RegexMatcher> made(pattern->matcher(status));
        if (U_FAILURE(status) || !made) {
            throw RegexError(std::string("Regex: no matcher: ") + u_errorName(status));
        }
        made->reset(input);
        return made;
    }
};

// Reports a pattern that does not compile by returning null, and fills `error` if the caller gave
// one. The constructor turns that into an exception, and compile into an absent value.
std::shared_ptr<const Regex::Impl> Regex::build(std::string_view pattern, const Options& options,
                                                std::string* error) {
    uint32_t flags = 0;
    if (options.caseInsensitive) {
        flags |= UREGEX_CASE_INSENSITIVE;
    }
    if (options.multiline) {
        flags |= UREGEX_MULTILINE;
    }
    if (options.dotAll) {
        flags |= UREGEX_DOTALL;
    }
    UParseError parseError{};
    UErrorCode status = U_ZERO_ERROR;
    auto impl = std::make_shared<Regex::Impl>();
    impl->pattern.reset(icu::RegexPattern::compile(unicode(pattern), flags, parseError, status));
    if (U_FAILURE(status) || !impl->pattern) {
        if (error != nullptr) {
            *error = std::string(u_errorName(status)) + " at offset " + std::to_string(parseError.offset);
        }
        return nullptr;
    }
    return impl;
}

namespace {

// The offsets are in bytes because the matcher reads a UText over UTF-8. The group must have taken
// part in the match: ICU gives -1 for one that did not, which the cast would turn into a huge
// offset.
Regex::Range range(icu::RegexMatcher& matcher, int group) {
    UErrorCode status = U_ZERO_ERROR;
    const int64_t begin = matcher.start64(group, status);
    const int64_t end = matcher.end64(group, status);
    return Regex::Range{static_cast<std::size_t>(begin), static_cast<std::size_t>(end)};
}

// Valid only straight after a successful find, since the matcher's next search overwrites the
// positions read here.
Regex::Match currentMatch(icu::RegexMatcher& matcher) {
    Regex::Match match;
    match.range = range(matcher, 0);
    const int count = matcher.groupCount();
    match.groups.reserve(static_cast<std::size_t>(count));
    for (int group = 1; group <= count; ++group) {
        UErrorCode status = U_ZERO_ERROR;
        // The absent group still takes a place, so group k is at groups[k - 1]. Pattern (a)|(b) on
        // "b" gives an absent first group and 0 to 1 for the second.
        if (matcher.start64(group, status) < 0 || U_FAILURE(status)) {
            match.groups.emplace_back(std::nullopt);
        } else {
            match.groups.emplace_back(range(matcher, group));
        }
    }
    return match;
}

}  // namespace

std::string_view Regex::Match::group(std::string_view text, std::size_t index) const {
    const std::optional<Range> wanted = index == 0               ? std::optional<Range>(range)
                                        : index <= groups.size() ? groups[index - 1]
                                                                 : std::nullopt;
    // A Match stores offsets only, so the caller must pass the text that was searched. The range
    // is checked against the text given, so one that does not fit yields an empty view rather than
    // an exception from substr. A group that matched nothing also looks empty; `groups` tells the
    // two apart.
    if (!wanted || wanted->end > text.size() || wanted->begin > wanted->end) {
        return {};
    }
    return text.substr(wanted->begin, wanted->end - wanted->begin);
}

Regex::Regex(std::string_view pattern, Options options) : pattern_(pattern) {
    std::string error;
    impl_ = build(pattern, options, &error);
    if (!impl_) {
        throw RegexError("Regex: the pattern \"" + pattern_ + "\" does not compile: " + error);
    }
}

std::optional<Regex> Regex::compile(std::string_view pattern, Options options) {
    auto impl = build(pattern, options, nullptr);
    if (!impl) {
        return std::nullopt;
    }
    // The private default constructor leaves impl_ null, which the searches would dereference, so
    // it is used only here, after the pattern has compiled.
    Regex regex;
    regex.pattern_ = std::string(pattern);
    regex.impl_ = std::move(impl);
    return regex;
}

bool Regex::search(std::string_view text) const {
    return firstMatch(text).has_value();
}

bool Regex::matchesWhole(std::string_view text) const {
    Utf8Text input(text);
    auto matcher = impl_->matcher(input.text);
    UErrorCode status = U_ZERO_ERROR;
    // Differs from finding a match and comparing its length: ICU goes on trying alternatives until
    // one reaches the end, so a|ab matches the whole of "ab".
    const bool matched = matcher->matches(status);
    return matched && U_SUCCESS(status);
}

std::optional<Regex::Match> Regex::firstMatch(std::string_view text, std::size_t from) const {
    // An offset equal to the size is allowed, since an empty match can stand at the end of the
    // text.
    if (from > text.size()) {
        return std::nullopt;
    }
    Utf8Text input(text);
    auto matcher = impl_->matcher(input.text);
    UErrorCode status = U_ZERO_ERROR;
    // The search starts at `from` but the matcher holds the whole text, so the offsets it reports
    // count from the start of the text. An ICU error during matching gives the same absent result
    // as no match.
    if (!matcher->find(static_cast<int64_t>(from), status) || U_FAILURE(status)) {
        return std::nullopt;
    }
    return currentMatch(*matcher);
}

std::vector<Regex::Match> Regex::allMatches(std::string_view text) const {
    Utf8Text input(text);
    auto matcher = impl_->matcher(input.text);
    std::vector<Match> matches;
    UErrorCode status = U_ZERO_ERROR;
    // After an empty match ICU moves on by a character before it searches again, so the loop ends:
    // x* on "ab" gives empty matches at 0, 1 and 2.
    while (matcher->find(status) && U_SUCCESS(status)) {
        matches.push_back(currentMatch(*matcher));
    }
    return matches;
}

std::string Regex::replacingAll(std::string_view text, std::string_view replacement) const {
    std::string out;
    std::size_t copied = 0;
    // Matches come in ascending order and do not overlap, so begin is never below `copied`. With
    // x* on "ab" and the replacement "-", the result is "-a-b-".
    for (const Match& match : allMatches(text)) {
        out.append(text.substr(copied, match.range.begin - copied));
        out.append(replacement);
        copied = match.range.end;
    }
    out.append(text.substr(copied));
    return out;
}

std::string escapeRegex(std::string_view text) {
    // \x{…} is a literal in every position of an ICU pattern, inside a set too.
    std::string out;
    // No input byte gives more than 8 characters: an ASCII letter gives 6, as in \x{61}, and a
    // single malformed byte gives the 8 of \x{FFFD}.
    out.reserve(text.size() * 8);
    for (std::size_t offset = 0; offset < text.size();) {
        // The longest escape, \x{10FFFF}, has 10 characters and the closing zero, so it fits and
        // snprintf never cuts it short.
        char buffer[16];
        const int length = std::snprintf(buffer, sizeof buffer, "\\x{%X}",
                                         static_cast<unsigned>(nextCodePoint(text, offset)));
        out.append(buffer, static_cast<std::size_t>(length));
    }
    return out;
}

std::string quotedChoices(const std::vector<std::string_view>& names) {
    std::string list;
    for (std::size_t at = 0; at < names.size(); ++at)
        list.append(at == 0                  ? ""
                    : at + 1 == names.size() ? " or "
                                             : ", ")
            .append("\"")
            .append(names[at])
            .append("\"");
    return list;
}

}  // namespace roam::text
