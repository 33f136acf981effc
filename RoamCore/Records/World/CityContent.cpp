#include "RoamCore/Records/World/CityContent.hpp"

#include <algorithm>
#include <array>
#include <bit>
#include <charconv>
#include <cmath>
#include <cstring>
#include <unordered_set>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "RoamCore/Records/World/CityElevations.hpp"
#include "RoamCore/Support/ContentFile.hpp"
#include "RoamCore/Support/ContentIssue.hpp"
#include "RoamCore/Support/Text.hpp"

namespace roam {

namespace {

constexpr std::string_view kCitiesFile = "world/cities.tsv";
constexpr std::string_view kTagsFile = "world/city-tags.tsv";
constexpr std::string_view kCitiesHeader = "id\tlat\tlon\tcountryCode\tcontinent\ttier\ten\tzh";
constexpr std::size_t kColumns = 8;
constexpr std::size_t kShortestRowBytes = 11;

[[noreturn]] void failTable(std::string message) {
    throw ContentValidationError(std::string(kCitiesFile), "cityTSV", std::move(message));
}

[[noreturn]] void failTags(std::string message) {
    throw ContentValidationError(std::string(kTagsFile), "cityTagsTSV", std::move(message));
}

// The digits of a plain decimal: their value as one integer, how many follow the point, how many
// there are in all.
struct PlainDigits {
    std::uint64_t mantissa = 0;
    std::ptrdiff_t fractionDigits = 0;
    std::ptrdiff_t count = 0;
};

#if defined(__SSE2__)
// Sixteen zero bytes, then sixteen of 0xFF: the 16 bytes at `kTrailingBytes + n` pick the last n
// (0...16) bytes of a frame of 16.
constexpr unsigned char kTrailingBytes[32] = {
    0,    0,    0,    0,    0,    0,    0,    0,    0,    0,    0,    0,    0,    0,    0,    0,
    0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF};

__m128i trailingBytes(std::ptrdiff_t count) {
    return _mm_loadu_si128(reinterpret_cast<const __m128i*>(kTrailingBytes + count));
}

// The value of eight digit values (0...9) in a word, the first byte the most significant: paired
// up into two digits a byte, four a half word, eight in the low half.
std::uint64_t eightDigitsValue(std::uint64_t word) {
    word = (word * 10 + (word >> 8)) & 0x00FF00FF00FF00FFull;
    word = (word * 100 + (word >> 16)) & 0x0000FFFF0000FFFFull;
    return (word * 10000 + (word >> 32)) & 0xFFFFFFFFull;
}

// Reads the 1...16 bytes [first, last) in the frame of the 16 bytes that end at `last`, so the
// field always lies in the frame's last bytes and no loop runs over its digits: one compare marks
// the digits, one the point; the digits before the point move up one byte, taken from the frame
// that starts a byte earlier; and the sixteen digit places are read as two words of eight. The 17
// bytes before `last` must be readable.
bool readFramedDigits(const char* first, const char* last, PlainDigits* out) {
    const std::ptrdiff_t length = last - first;
    const __m128i frame = _mm_loadu_si128(reinterpret_cast<const __m128i*>(last - 16));
    __m128i digits = _mm_sub_epi8(frame, _mm_set1_epi8('0'));
    const unsigned digitBits = static_cast<unsigned>(
        _mm_movemask_epi8(_mm_cmpeq_epi8(_mm_min_epu8(digits, _mm_set1_epi8(9)), digits)));
    const unsigned fieldBits = (0xFFFF0000u >> length) & 0xFFFFu;  // the last `length` bytes
    const unsigned points =
        static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(frame, _mm_set1_epi8('.')))) & fieldBits;
    // Every byte a digit but at most one point.
    if (((digitBits | points) & fieldBits) != fieldBits || (points & (points - 1)) != 0) {
        return false;
    }
    out->count = length;
    out->fractionDigits = 0;
    if (points != 0) {
        out->count = length - 1;
        out->fractionDigits = 15 - std::countr_zero(points);
        const __m128i earlier = _mm_sub_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(last - 17)),
                                             _mm_set1_epi8('0'));
        const __m128i afterPoint = trailingBytes(out->fractionDigits);
        digits = _mm_or_si128(_mm_and_si128(afterPoint, digits), _mm_andnot_si128(afterPoint, earlier));
    }
    // The places in front of the digits read as leading zeros.
    digits = _mm_and_si128(digits, trailingBytes(out->count));
    const auto firstEight = static_cast<std::uint64_t>(_mm_cvtsi128_si64(digits));
    const auto lastEight = static_cast<std::uint64_t>(_mm_cvtsi128_si64(_mm_unpackhi_epi64(digits, digits)));
    out->mantissa = eightDigitsValue(firstEight) * 100000000 + eightDigitsValue(lastEight);
    return true;
}
#endif

// Reads [first, last), at most 16 bytes of digits around at most one point; false for any other
// byte. The bytes from `readableFrom` up to `last` may be read.
bool readPlainDigits(const char* first, const char* last, const char* readableFrom, PlainDigits* out) {
#if defined(__SSE2__)
    if (last - readableFrom >= 17) {
        return readFramedDigits(first, last, out);
    }
#endif
    const auto isDigit = [](char ch) { return static_cast<unsigned char>(ch - '0') <= 9; };
    std::uint64_t mantissa = 0;
    const char* p = first;
    for (; p != last && isDigit(*p); ++p) {
        mantissa = mantissa * 10 + static_cast<std::uint64_t>(*p - '0');
    }
    const char* const point = p;
    if (p != last && *p == '.') {
        for (++p; p != last && isDigit(*p); ++p) {
            mantissa = mantissa * 10 + static_cast<std::uint64_t>(*p - '0');
        }
    }
    if (p != last) {
        return false;
    }
    out->mantissa = mantissa;
    out->fractionDigits = point == last ? 0 : last - point - 1;
    out->count = (point - first) + out->fractionDigits;
    return true;
}

// Plain decimals such as "-33.868820" make up the whole table. With at most 15 digits, the digits
// as an integer and 10^k are both exact doubles, so integer / 10^k is one correctly rounded
// division: the same value as the general parser, at a fraction of its cost.
bool parsePlainDecimal(const char* first, const char* last, const char* readableFrom, double* value) {
    static constexpr double kPowersOfTen[] = {1e0, 1e1, 1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                              1e8, 1e9, 1e10, 1e11, 1e12, 1e13, 1e14, 1e15};
    // Half the coordinates are negative, so the sign is taken without a branch.
    const bool negative = first != last && *first == '-';
    first += negative;
    // More than 16 bytes cannot be 15 digits.
    PlainDigits digits;
    if (last - first > 16 || !readPlainDigits(first, last, readableFrom, &digits) || digits.count == 0 ||
        digits.count > 15) {
        return false;
    }
    // At most 15 digits: the mantissa fits a signed integer, whose conversion needs no test of the top bit.
    const double magnitude =
        static_cast<double>(static_cast<std::int64_t>(digits.mantissa)) / kPowersOfTen[digits.fractionDigits];
    *value = std::bit_cast<double>(std::bit_cast<std::uint64_t>(magnitude) |
                                   static_cast<std::uint64_t>(negative) << 63);
    return true;
}

// A decimal number in the C locale; the whole field must be the number. Non-finite values are no
// coordinates and fail like any other malformed field. `readableFrom` as for the plain decimals.
bool parseDouble(std::string_view field, const char* readableFrom, double* value) {
    const char* first = field.data();
    const char* last = first + field.size();
    if (first != last && *first == '+') {
        ++first;
        if (first != last && (*first == '-' || *first == '+')) {
            return false;
        }
    }
    if (first == last) {
        return false;
    }
    if (parsePlainDecimal(first, last, readableFrom, value)) {
        return true;
    }
    const auto [ptr, ec] = std::from_chars(first, last, *value, std::chars_format::general);
    return ec == std::errc() && ptr == last && std::isfinite(*value);
}

bool parseTier(std::string_view field, std::int64_t* value) {
    // Every row of the table writes its tier as one digit.
    if (field.size() == 1 && field[0] >= '1' && field[0] <= '4') {
        *value = field[0] - '0';
        return true;
    }
    const char* first = field.data();
    const char* last = first + field.size();
    if (first != last && *first == '+') {
        ++first;
        if (first != last && *first == '-') {
            return false;
        }
    }
    if (first == last) {
        return false;
    }
    const auto [ptr, ec] = std::from_chars(first, last, *value, 10);
    return ec == std::errc() && ptr == last && *value >= 1 && *value <= 4;
}

// Appends the city of the eight fields to `cities`; false when a field does not parse. The bytes
// are well-formed UTF-8 by now, so text fields are copied as they are. `readableFrom` is the start
// of the table, which the number parser may read back to (the header stands before every row).
bool appendRow(const std::array<std::string_view, kColumns>& fields, const char* readableFrom,
               std::vector<City>& cities) {
    static constexpr std::string_view kActive = "active";
    static constexpr std::string_view kBasic = "basic";
    double lat = 0, lon = 0;
    std::int64_t tier = 0;
    if (!parseDouble(fields[1], readableFrom, &lat) || !parseDouble(fields[2], readableFrom, &lon) ||
        !parseTier(fields[5], &tier)) {
        return false;
    }
    // Made in its slot with every member at its default; the strings are empty, so appending
    // copies each field once, without the general assignment's overlap checks.
    City& city = cities.emplace_back();
    city.id.append(fields[0]);
    city.status.append(kActive);
    city.lat = lat;
    city.lon = lon;
    city.countryCode.append(fields[3]);
    city.continent.append(fields[4]);
    city.level.append(kBasic);
    city.names.assignContentTexts(fields[6], fields[7]);
    city.tier = tier;
    // The id doubles as the Wikidata identity, so an authored city naming it replaces the row.
    city.wikidata.emplace(city.id);
    return true;
}

// Length of the well-formed UTF-8 sequence at `p`, or 0 when it is not one.
std::size_t utf8Sequence(const unsigned char* p, const unsigned char* end) {
    const unsigned char lead = p[0];
    std::size_t length;
    unsigned char low = 0x80, high = 0xBF;
    if (lead < 0x80) {
        return 1;
    } else if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        if (lead == 0xE0) {
            low = 0xA0;
        } else if (lead == 0xED) {
            high = 0x9F;
        }
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        if (lead == 0xF0) {
            low = 0x90;
        } else if (lead == 0xF4) {
            high = 0x8F;
        }
    } else {
        return 0;
    }
    if (end - p < static_cast<std::ptrdiff_t>(length)) {
        return 0;
    }
    for (std::size_t i = 1; i < length; ++i) {
        const unsigned char lo = i == 1 ? low : 0x80;
        const unsigned char hi = i == 1 ? high : 0xBF;
        if (p[i] < lo || p[i] > hi) {
            return 0;
        }
    }
    return length;
}

// What one pass over the table finds before its rows are read.
struct TableSurvey {
    std::size_t lineBreaks = 0;  // LF bytes
    bool wellFormed = true;      // every byte sequence is well-formed UTF-8
};

// What one block of 64 bytes holds, a bit a byte: which bytes are at or above 0x80 and, with SSE2,
// whether the block is the table's usual text (ASCII and three-byte characters whose lead byte
// allows the whole continuation range: E1...EC, EE, EF, nearly all Chinese) and where its lead
// and continuation bytes are.
struct BlockMarks {
    std::uint64_t highBytes = 0;
    std::uint64_t leads = 0;          // E1...EC, EE, EF (with SSE2, in a block with high bytes)
    std::uint64_t continuations = 0;  // 80...BF (likewise); both are read only when `plain` holds
    bool plain = false;               // no high byte other than those two kinds
};

// Marks blocks of 64 bytes and counts their LFs. With SSE2 the LFs are counted in byte lanes (a
// compare gives -1 for each LF, taken from the lane) and the lanes summed every 63 blocks (252
// compares), before one can overflow; the plain form counts one byte at a time.
class BlockSurveyor {
  public:
    static constexpr std::ptrdiff_t kBlock = 64;

    BlockMarks add(const unsigned char* p) {
        BlockMarks marks;
#if defined(__SSE2__)
        __m128i chunks[4];
#pragma GCC unroll 4
        for (std::size_t i = 0; i < 4; ++i) {
            chunks[i] = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + 16 * i));
            lanes_ = _mm_sub_epi8(lanes_, _mm_cmpeq_epi8(chunks[i], _mm_set1_epi8('\n')));
            marks.highBytes |= bitsOf(chunks[i]) << (16 * i);
        }
        if (++blocksInLanes_ == 63) {
            flush();
        }
        if (marks.highBytes == 0) {
            return marks;
        }
        __m128i narrowLeads = _mm_setzero_si128();
#pragma GCC unroll 4
        for (std::size_t i = 0; i < 4; ++i) {
            // As signed bytes, 80...BF are the ones below -64.
            marks.continuations |= bitsOf(_mm_cmplt_epi8(chunks[i], _mm_set1_epi8(-64))) << (16 * i);
            marks.leads |=
                bitsOf(_mm_cmpeq_epi8(_mm_and_si128(chunks[i], _mm_set1_epi8(static_cast<char>(0xF0))),
                                      _mm_set1_epi8(static_cast<char>(0xE0))))
                << (16 * i);
            narrowLeads = _mm_or_si128(
                narrowLeads, _mm_or_si128(_mm_cmpeq_epi8(chunks[i], _mm_set1_epi8(static_cast<char>(0xE0))),
                                          _mm_cmpeq_epi8(chunks[i], _mm_set1_epi8(static_cast<char>(0xED)))));
        }
        marks.plain = _mm_movemask_epi8(narrowLeads) == 0 &&
                      (marks.highBytes & ~(marks.continuations | marks.leads)) == 0;
#else
        for (std::ptrdiff_t i = 0; i < kBlock; ++i) {
            lineBreaks_ += p[i] == '\n';
            marks.highBytes |= static_cast<std::uint64_t>(p[i] >= 0x80) << i;
        }
#endif
        return marks;
    }

    std::size_t lineBreaks() {
#if defined(__SSE2__)
        flush();
#endif
        return lineBreaks_;
    }

  private:
#if defined(__SSE2__)
    static std::uint64_t bitsOf(__m128i bytes) {
        return static_cast<std::uint64_t>(static_cast<std::uint16_t>(_mm_movemask_epi8(bytes)));
    }
    void flush() {
        const __m128i sums = _mm_sad_epu8(lanes_, _mm_setzero_si128());
        lineBreaks_ += static_cast<std::size_t>(_mm_cvtsi128_si64(sums)) +
                       static_cast<std::size_t>(_mm_cvtsi128_si64(_mm_unpackhi_epi64(sums, sums)));
        lanes_ = _mm_setzero_si128();
        blocksInLanes_ = 0;
    }
    __m128i lanes_ = _mm_setzero_si128();
    int blocksInLanes_ = 0;
#endif
    std::size_t lineBreaks_ = 0;
};

// Counts the LFs and checks the UTF-8 in one pass of 64 bytes at a time. An ASCII block costs a
// few compares and masks; a block of ASCII and plain three-byte characters is checked as a whole,
// its continuation bytes exactly the two after each lead; any other block is checked one sequence
// at a time from its first high byte. A sequence may run on into the next block: `carried` marks
// the bytes at the start of a block that belong to a sequence begun before it. The count is only
// complete when the bytes are well-formed.
TableSurvey surveyTable(std::string_view bytes) {
    constexpr std::ptrdiff_t kBlock = BlockSurveyor::kBlock;
    const auto* p = reinterpret_cast<const unsigned char*>(bytes.data());
    const auto* const end = p + bytes.size();
    TableSurvey survey;
    BlockSurveyor blocks;
    std::uint64_t carried = 0;
    for (; p < end; p += kBlock) {
        BlockMarks marks;
        if (end - p >= kBlock) {
            marks = blocks.add(p);
        } else {
            // The last bytes are surveyed in a zeroed copy, so nothing past the end is read.
            std::array<unsigned char, kBlock> tail{};
            std::memcpy(tail.data(), p, static_cast<std::size_t>(end - p));
            marks = blocks.add(tail.data());
        }
        if (marks.highBytes == 0 && carried == 0) {
            continue;
        }
        if (marks.plain) {
            // Leads in the last two bytes expect continuations in the next block.
            if (marks.continuations == ((marks.leads << 1) | (marks.leads << 2) | carried)) {
                carried = (marks.leads >> 62) | (marks.leads >> 63);
                continue;
            }
        }
        // Bytes carried over from a block checked as a whole have not been looked at yet; every
        // lead byte of such a block allows the whole continuation range.
        for (std::uint64_t rest = carried; rest != 0; rest &= rest - 1) {
            const unsigned char* const byte = p + std::countr_zero(rest);
            if (byte >= end || (*byte & 0xC0) != 0x80) {
                survey.wellFormed = false;
                return survey;
            }
        }
        // From one high byte to the next: each starts a sequence, as the sequence before it
        // covered its own continuation bytes (a stray one fails as a sequence of its own).
        std::uint64_t starts = marks.highBytes & ~carried;
        const unsigned char* q = p;
        while (starts != 0) {
            q = p + std::countr_zero(starts);
            const std::size_t length = utf8Sequence(q, end);
            if (length == 0) {
                survey.wellFormed = false;
                return survey;
            }
            q += length;
            const std::ptrdiff_t covered = q - p;
            starts = covered >= kBlock ? 0 : starts & (~0ull << covered);
        }
        const std::ptrdiff_t beyond = q - (p + kBlock);
        carried = beyond > 0 ? (1ull << beyond) - 1 : 0;
    }
    // A sequence the last block left open was cut short by the end of the bytes.
    survey.wellFormed = carried == 0;
    survey.lineBreaks = blocks.lineBreaks();
    return survey;
}

// Hands out every TAB and LF of the bytes in order. It marks the separators of 64 bytes at a time
// in one word and then takes them bit by bit, so a field costs a few instructions whatever its
// length, with no branch on where it ends.
class SeparatorScanner {
  public:
    SeparatorScanner(const char* begin, const char* end) : block_(begin), end_(end) { load(); }

    // The next TAB or LF, or the end of the bytes when none is left.
    const char* next() {
        while (bits_ == 0) {
            if (end_ - block_ <= kBlock) {
                return end_;
            }
            block_ += kBlock;
            load();
        }
        const char* const found = block_ + std::countr_zero(bits_);
        bits_ &= bits_ - 1;
        return found;
    }

  private:
    static constexpr std::ptrdiff_t kBlock = 64;

    // A bit for each TAB or LF among the 64 bytes at `p`.
    static std::uint64_t separatorBits(const char* p) {
#if defined(__SSE2__)
        const __m128i tabs = _mm_set1_epi8('\t');
        const __m128i breaks = _mm_set1_epi8('\n');
        std::uint64_t bits = 0;
        for (int i = 0; i < 4; ++i) {
            const __m128i chunk = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + 16 * i));
            const __m128i hits = _mm_or_si128(_mm_cmpeq_epi8(chunk, tabs), _mm_cmpeq_epi8(chunk, breaks));
            bits |= static_cast<std::uint64_t>(static_cast<std::uint16_t>(_mm_movemask_epi8(hits)))
                    << (16 * i);
        }
        return bits;
#else
        std::uint64_t bits = 0;
        for (int i = 0; i < kBlock; ++i) {
            bits |= static_cast<std::uint64_t>(p[i] == '\t' || p[i] == '\n') << i;
        }
        return bits;
#endif
    }

    void load() {
        if (end_ - block_ >= kBlock) {
            bits_ = separatorBits(block_);
            return;
        }
        // The last bytes are marked in a zeroed copy, so nothing past the end is read.
        std::array<char, kBlock> tail{};
        std::memcpy(tail.data(), block_, static_cast<std::size_t>(end_ - block_));
        bits_ = separatorBits(tail.data());
    }

    const char* block_;
    const char* const end_;
    std::uint64_t bits_ = 0;
};

}  // namespace

const std::set<std::string>& CityContent::geographicTags() {
    static const std::set<std::string> tags{"coast", "island", "mountain", "river",
                                            "lake",  "desert", "capital",  "highland"};
    return tags;
}

bool CityContent::hasPlaceTags(const City& city, const std::vector<std::string>& tags) {
    return std::all_of(tags.begin(), tags.end(), [&city](const std::string& tag) {
        return !geographicTags().contains(tag) ||
               std::find(city.tags.begin(), city.tags.end(), tag) != city.tags.end();
    });
}

const std::set<std::string>& CityContent::continentIDs() {
    static const std::set<std::string> ids{"asia",          "europe",        "africa",
                                           "north-america", "south-america", "oceania"};
    return ids;
}

std::set<std::string> CityContent::canonicalIDs() const {
    std::set<std::string> ids;
    for (const City& city : cities) {
        ids.insert(city.id);
    }
    return ids;
}

std::set<std::string> CityContent::continents() const {
    std::set<std::string> out;
    for (const City& city : cities) {
        if (!city.isPlaceholder()) {
            out.insert(city.continent);
        }
    }
    return out;
}

std::vector<City> CityContent::parseBaseRows(std::string_view bytes) {
    // TAB and LF are ASCII and never part of a multi-byte sequence, so repairing the whole table
    // once gives every field the text it would get on its own.
    TableSurvey survey = surveyTable(bytes);
    std::string repaired;
    if (!survey.wellFormed) {
        repaired = text::utf8(text::codePoints(bytes));
        bytes = repaired;
        survey = surveyTable(bytes);
    }
    if (bytes.empty()) {
        failTable("Empty TSV");
    }
    const char* const end = bytes.data() + bytes.size();
    // Rows end at LF only; a CR before it stays in the last field, so CR LF files fail at the header.
    const char* lineEnd = static_cast<const char*>(std::memchr(bytes.data(), '\n', bytes.size()));
    if (lineEnd == nullptr) {
        lineEnd = end;
    }
    if (std::string_view(bytes.data(), static_cast<std::size_t>(lineEnd - bytes.data())) != kCitiesHeader) {
        failTable("Invalid TSV header");
    }

    std::vector<City> cities;
    // A slot a line, so the list never regrows while reading; every row takes at least 11 bytes,
    // so a file of empty lines reserves no more than a table of its size could fill.
    cities.reserve(std::min(survey.lineBreaks, bytes.size() / kShortestRowBytes) + 1);
    std::array<std::string_view, kColumns> fields;
    std::size_t rowNumber = 1;
    // A final LF ends the last row without starting another.
    const char* cursor = lineEnd == end ? end : lineEnd + 1;
    SeparatorScanner separators(cursor, end);
    while (cursor != end) {
        ++rowNumber;
        // Eight fields: the first seven end at a TAB, the last at the LF that ends the row (or at
        // the end of the bytes); a row of fewer or more fields fails.
        const char* separator = cursor - 1;  // the one before the row's first field
        for (std::size_t i = 0; i < kColumns; ++i) {
            const char* const fieldStart = separator + 1;
            separator = separators.next();
            fields[i] = std::string_view(fieldStart, static_cast<std::size_t>(separator - fieldStart));
            const bool atTab = separator != end && *separator == '\t';
            if (atTab != (i + 1 < kColumns)) {
                failTable("Invalid TSV row " + std::to_string(rowNumber));
            }
        }
        if (!appendRow(fields, bytes.data(), cities)) {
            failTable("Invalid TSV row " + std::to_string(rowNumber));
        }
        cursor = separator == end ? end : separator + 1;
    }
    return cities;
}
std::vector<City> CityContent::readBaseRows(const std::filesystem::path& directory) {
    const std::filesystem::path file = directory / kCitiesFile;
    if (!std::filesystem::exists(file)) {
        return {};
    }
    return parseBaseRows(readContentFile(file));
}

std::unordered_map<std::string, std::vector<std::string>> CityContent::parseBaseTags(
    std::string_view bytes, const std::set<std::string>& cityIDs,
    const std::optional<std::set<std::string>>& allowedTags) {
    const std::set<std::string>& geographic = geographicTags();
    const std::set<std::string>& requested = allowedTags ? *allowedTags : geographic;
    std::set<std::string> allowed;
    for (const std::string& tag : requested) {
        if (geographic.count(tag) != 0) {
            allowed.insert(tag);
        }
    }

    const std::string lines = text::utf8(text::codePoints(bytes));
    std::unordered_map<std::string, std::vector<std::string>> tags;
    tags.reserve(cityIDs.size());

    std::size_t lineNumber = 0;
    std::size_t position = 0;
    while (position < lines.size()) {
        // One break is LF, CR, or the pair CR LF.
        const std::size_t breakAt = lines.find_first_of("\r\n", position);
        const std::size_t lineEnd = breakAt == std::string::npos ? lines.size() : breakAt;
        const std::string_view line(lines.data() + position, lineEnd - position);
        ++lineNumber;
        if (breakAt == std::string::npos) {
            position = lines.size();
        } else if (lines[breakAt] == '\r' && breakAt + 1 < lines.size() && lines[breakAt + 1] == '\n') {
            position = breakAt + 2;
        } else {
            position = breakAt + 1;
        }

        if (lineNumber == 1) {
            if (line != "id\ttags") {
                failTags("Invalid TSV header");
            }
            continue;
        }
        const std::string row = std::to_string(lineNumber);
        const std::size_t tab = line.find('\t');
        if (line.empty() || tab == std::string_view::npos ||
            line.find('\t', tab + 1) != std::string_view::npos) {
            failTags("Invalid TSV row " + row);
        }
        std::string id(line.substr(0, tab));
        if (cityIDs.count(id) == 0) {
            failTags("Unknown base city ID " + id + " on row " + row);
        }
        if (tags.count(id) != 0) {
            failTags("Duplicate city ID " + id + " on row " + row);
        }
        std::vector<std::string> lineTags;
        std::string_view rest = line.substr(tab + 1);
        for (;;) {
            const std::size_t comma = rest.find(',');
            std::string tag(rest.substr(0, comma));
            bool repeated = false;
            for (const std::string& seen : lineTags) {
                repeated = repeated || seen == tag;
            }
            if (allowed.count(tag) == 0 || repeated) {
                failTags("Invalid or duplicate city tags for " + id + " on row " + row);
            }
            lineTags.push_back(std::move(tag));
            if (comma == std::string_view::npos) {
                break;
            }
            rest = rest.substr(comma + 1);
        }
        tags.emplace(std::move(id), std::move(lineTags));
    }
    if (lineNumber == 0) {
        failTags("Invalid TSV header");
    }
    return tags;
}

std::unordered_map<std::string, std::vector<std::string>> CityContent::readBaseTags(
    const std::filesystem::path& directory, const std::set<std::string>& cityIDs,
    const std::optional<std::set<std::string>>& allowedTags) {
    const std::filesystem::path file = directory / kTagsFile;
    if (!std::filesystem::exists(file)) {
        return {};
    }
    std::string bytes;
    try {
        bytes = readContentFile(file);
    } catch (const std::filesystem::filesystem_error& error) {
        failTags("Cannot read city tags: " + error.code().message());
    }
    return parseBaseTags(bytes, cityIDs, allowedTags);
}

std::vector<City> CityContent::readBase(const std::filesystem::path& directory) {
    std::vector<City> rows = readBaseRows(directory);
    std::set<std::string> ids;
    for (const City& row : rows) {
        ids.insert(row.id);
    }
    auto tags = readBaseTags(directory, ids);
    for (City& row : rows) {
        const auto found = tags.find(row.id);
        if (found != tags.end()) {
            row.tags = found->second;
        }
    }
    return rows;
}

CityContent CityContent::merge(std::vector<City> base, std::vector<DetailEntry> details) {
    // Slots keep insertion order so that the result is the same on every run; a removed city
    // leaves an empty slot behind.
    std::vector<std::optional<City>> slots;
    slots.reserve(base.size() + details.size());
    std::unordered_map<std::string, std::size_t> current;
    current.reserve(base.size() + details.size());
    std::unordered_map<std::string, std::string> tableIDByWikidata;
    tableIDByWikidata.reserve(base.size());
    std::map<std::string, std::string> aliases;

    for (City& row : base) {
        if (current.count(row.id) != 0) {
            throw ContentValidationError(std::string(kCitiesFile), "uniqueID",
                                         "Duplicate base city ID: " + row.id);
        }
        if (row.wikidata) {
            // A later row with the same identity takes it over.
            tableIDByWikidata[*row.wikidata] = row.id;
        }
        current.emplace(row.id, slots.size());
        slots.emplace_back(std::move(row));
    }

    std::unordered_set<std::string> detailIDs;
    std::unordered_set<std::string> detailWikidata;
    for (DetailEntry& entry : details) {
        City& detail = entry.city;
        if (detailIDs.count(detail.id) != 0 ||
            (detail.wikidata && detailWikidata.count(*detail.wikidata) != 0)) {
            throw ContentValidationError(entry.path, "uniqueID",
                                         "Duplicate detail city identity: " + detail.id);
        }
        detailIDs.insert(detail.id);
        if (detail.wikidata) {
            detailWikidata.insert(*detail.wikidata);
        }

        std::vector<std::string> targets;
        if (current.count(detail.id) != 0) {
            targets.push_back(detail.id);
        }
        if (detail.wikidata) {
            const auto table = tableIDByWikidata.find(*detail.wikidata);
            if (table != tableIDByWikidata.end() && (targets.empty() || targets.front() != table->second)) {
                targets.push_back(table->second);
            }
        }
        for (const std::string& target : targets) {
            const auto found = current.find(target);
            if (found != current.end()) {
                std::optional<City>& removed = slots[found->second];
                if (removed->wikidata) {
                    aliases[*removed->wikidata] = detail.id;
                }
                removed.reset();
                current.erase(found);
            }
            aliases[target] = detail.id;
        }
        const auto existing = current.find(detail.id);
        if (existing != current.end()) {
            slots[existing->second].reset();
            current.erase(existing);
        }
        if (detail.wikidata) {
            aliases[*detail.wikidata] = detail.id;
        }
        current.emplace(detail.id, slots.size());
        slots.emplace_back(std::move(detail));
    }

    CityContent content;
    content.cities.reserve(current.size());
    for (std::optional<City>& slot : slots) {
        if (slot) {
            content.cities.push_back(std::move(*slot));
        }
    }
    content.aliases = std::move(aliases);
    return content;
}

CityContent CityContent::load(const std::filesystem::path& directory) {
    std::vector<City> base = readBase(directory);
    std::vector<DetailEntry> details;
    for (const std::filesystem::path& file : contentJsonFiles(directory / "cities")) {
        details.push_back(DetailEntry{file.filename().string(), readContentJson<City>(file)});
    }
    CityContent content = merge(std::move(base), std::move(details));
    // The optional height table marks the cities that stand high; without it, a city is highland
    // only where its own tags say so.
    const CityElevations elevations = CityElevations::read(directory);
    for (City& city : content.cities) {
        const auto found = elevations.metresByCity.find(city.id);
        if (found != elevations.metresByCity.end() && found->second >= CityElevations::highlandFrom &&
            std::find(city.tags.begin(), city.tags.end(), "highland") == city.tags.end())
            city.tags.push_back("highland");
    }
    return content;
}

}  // namespace roam
