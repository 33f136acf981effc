/*
 * Tests RawDeflate::validatedSize, which returns the output size of a raw DEFLATE stream, or
 * nothing when the stream is malformed or exceeds a limit. Streams come from two sources: zlib
 * compresses real inputs and its inflater confirms the size, while BitWriter spells out hand-made
 * blocks bit by bit. For dynamic blocks, the helpers write a header from code lengths and derive
 * the data codes from the same lengths, so header and data agree unless a case breaks them on
 * purpose. The tests share the helpers but no changing state.
 */
#include "RoamCore/Records/Packs/RawDeflate.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <filesystem>
#include <fstream>
#include <functional>
#include <limits>
#include <sstream>

#include "RoamCore/Support/Random.hpp"
#include "tests/RoamCore/Support/DeflateFixture.hpp"
#include "tools/support/SourceDir.hpp"

namespace roam {
namespace {

using test::BitWriter;
using test::Bytes;

// 0x8000000 is 134,217,728 bytes, or 128 MiB.
constexpr std::int64_t packLimit = 0x8000000;

std::optional<std::int64_t> sized(const Bytes& stream, std::int64_t limit = packLimit) {
    return RawDeflate::validatedSize(stream, limit);
}

// Every file of the bundled content, one after another: the text a real pack carries.
std::string bundledContentText() {
    std::vector<std::filesystem::path> files;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(
             std::filesystem::path(TALLYROAM_SOURCE_DIR) / "Resources/Content"))
        if (entry.is_regular_file())
            files.push_back(entry.path());
    // Directory iteration has no fixed order, so sorting keeps the text, and with it the
    // compressed streams, the same from run to run.
    std::sort(files.begin(), files.end());
    std::string text;
    for (const auto& file : files) {
        std::ifstream in(file, std::ios::binary);
        std::ostringstream content;
        content << in.rdbuf();
        text += content.str();
    }
    return text;
}

std::string noise(std::size_t size) {
    // The fixed seed gives the same bytes on every run, so a failure can be repeated.
    SplitMix64 random(42);
    std::string out(size, '\0');
    for (char& c : out)
        c = static_cast<char>(random.next() & 0xFF);
    return out;
}

unsigned firstBlockType(const Bytes& stream) {
    // Bit 0 of a block header is the final flag and bits 1 and 2 are the type: 0x01 gives 0
    // (stored) and 0x03 gives 1 (fixed). An empty stream makes at() throw.
    return (stream.at(0) >> 1) & 3;
}

TEST(RawDeflate, CountsWhatZlibInflatesForRealStreams) {
    const std::string content = bundledContentText();
    // Guards against a missing or nearly empty content directory, which would leave this input too
    // small to prove much.
    ASSERT_GT(content.size(), 100'000U);
    const std::array<std::pair<const char*, std::string>, 6> inputs{{
        {"empty", ""},
        {"one byte", "a"},
        {"bundled content", content},
        {"noise", noise(200'000)},
        {"zeros", std::string(1'000'000, '\0')},
        {"short repeats",
         [] {
             std::string s;
             // The six-letter pattern offers matches at short distances: "ab" recurs after 3 bytes
             // and the whole pattern after 6.
             for (int i = 0; i < 20'000; ++i)
                 s += "abcabd"[i % 6];
             return s;
         }()},
    }};
    constexpr std::array<int, 5> strategies{Z_DEFAULT_STRATEGY, Z_FILTERED, Z_HUFFMAN_ONLY, Z_RLE, Z_FIXED};
    // One flag for each valid block type. The check after the loops fails if the inputs, levels
    // and strategies stop producing one of them as a first block, so a change to those lists can't
    // quietly drop a type from the test.
    std::array<bool, 3> blockTypesSeen{};
    for (const auto& [name, input] : inputs) {
        for (int level = 0; level <= 9; ++level) {
            for (const int strategy : strategies) {
                const Bytes stream = test::zlibDeflate(input, level, strategy);
                blockTypesSeen.at(firstBlockType(stream)) = true;
                SCOPED_TRACE(std::string(name) + " level " + std::to_string(level) + " strategy " +
                             std::to_string(strategy));
                const auto inflated = test::zlibInflate(stream);
                // Has to be an assertion that stops the test, because the next lines dereference
                // the result.
                ASSERT_TRUE(inflated);
                EXPECT_EQ(sized(stream), static_cast<std::int64_t>(inflated->size()));
                EXPECT_EQ(inflated->size(), input.size());
            }
        }
    }
    EXPECT_EQ(blockTypesSeen, (std::array<bool, 3>{true, true, true}));  // stored, fixed and dynamic
}

TEST(RawDeflate, LimitIsInclusiveAndChecked) {
    const std::string input = bundledContentText();
    const auto size = static_cast<std::int64_t>(input.size());
    // Level 0 makes zlib write stored blocks while 1 and 9 compress, so the limit is checked on
    // both ways of producing output.
    for (const int level : {0, 1, 9}) {
        const Bytes stream = test::zlibDeflate(input, level);
        EXPECT_EQ(sized(stream, size), size);
        EXPECT_EQ(sized(stream, size - 1), std::nullopt);
    }
    // One literal and the end-of-block symbol 256 give one byte of output, which makes 1 the
    // smallest limit that fits.
    const Bytes literal = BitWriter().header(true, 1).fixedLiteral('a').fixedLiteral(256).finish();
    EXPECT_EQ(sized(literal, 1), 1);
    EXPECT_EQ(sized(literal, 0), std::nullopt);
    // A final stored block with LEN 0 and NLEN 0xFFFF: it produces nothing, so it fits a limit of
    // 0, but a negative limit is refused even then.
    const Bytes emptyStored{0x01, 0x00, 0x00, 0xFF, 0xFF};
    EXPECT_EQ(sized(emptyStored, 0), 0);
    EXPECT_EQ(sized(emptyStored, -1), std::nullopt);
    // The lowest possible limit would expose arithmetic that subtracts from the limit and
    // overflows.
    EXPECT_EQ(sized(emptyStored, std::numeric_limits<std::int64_t>::min()), std::nullopt);
}

// A fixed block of one literal followed by length-258 copies at distance 1: 13 bits per 258 bytes, the
// densest bomb the format allows. The walk counts it without holding a byte of it.
Bytes bomb(std::size_t copies) {
    BitWriter out;
    // The first literal is needed because a copy at distance 1 must have a byte before it.
    out.header(true, 1).fixedLiteral(0);
    // Symbol 285 means length 258 and takes 8 bits in the fixed code; distance symbol 0 means
    // distance 1 and takes 5. Neither has extra bits, which gives the 13 bits per copy.
    for (std::size_t i = 0; i < copies; ++i)
        out.fixedLiteral(285).fixedDistance(0);
    out.fixedLiteral(256);
    return out.finish();
}

TEST(RawDeflate, BombIsCountedNotInflated) {
    constexpr std::size_t copies = 4'000'000;  // about 6.5 MB of stream, over a gigabyte of output
    const Bytes stream = bomb(copies);
    // The literal adds 1 to the copies: 1 + 258 * 4,000,000 = 1,032,000,001 bytes, well above
    // packLimit.
    const std::int64_t size = 1 + 258 * static_cast<std::int64_t>(copies);
    EXPECT_EQ(sized(stream, std::numeric_limits<std::int64_t>::max()), size);
    EXPECT_EQ(sized(stream, size - 1), std::nullopt);
    EXPECT_EQ(sized(stream), std::nullopt);  // past the pack limit
    // Cut short after the limit is passed: refused all the same, and zlib agrees the whole is valid.
    EXPECT_EQ(sized(bomb(1000)), 1 + 258 * 1000);
    EXPECT_EQ(test::zlibInflate(bomb(1000))->size(), 1 + 258 * 1000U);
}

struct StreamCase {
    const char* name;
    // Held as a function so that the stream is built inside the loop, under the trace that names
    // its case.
    std::function<Bytes()> stream;
    // An accepted stream with no output has size 0, which differs from an absent size.
    std::optional<std::int64_t> size;  // absent: refused
};

// Literal/length lengths of a dynamic block that codes 'a', 'b', end of block and length symbol 257
// (each 2 bits, a complete code); every other symbol has no code.
std::vector<unsigned> smallLiteralLengths(unsigned count = 258) {
    // `count` must be at least 258, since index 257 is written below. Larger counts just add
    // symbols of length 0. In canonical order the codes are 'a' 00, 'b' 01, end of block 10 and
    // symbol 257 11.
    std::vector<unsigned> lengths(count, 0);
    lengths['a'] = 2;
    lengths['b'] = 2;
    lengths[256] = 2;
    lengths[257] = 2;
    return lengths;
}

// A final dynamic block whose lengths are written one by one; `body` writes its data with the codes.
Bytes dynamicBlock(const std::vector<unsigned>& literalLengths, const std::vector<unsigned>& distanceLengths,
                   const std::function<void(BitWriter&, const std::vector<std::uint32_t>&,
                                            const std::vector<std::uint32_t>&)>& body) {
    BitWriter out;
    // DEFLATE sends both sets of lengths as one sequence. The two counts in the header tell the
    // reader where the literal lengths end and the distance lengths begin.
    std::vector<unsigned> all = literalLengths;
    all.insert(all.end(), distanceLengths.begin(), distanceLengths.end());
    test::dynamicHeader(out, true, static_cast<unsigned>(literalLengths.size()),
                        static_cast<unsigned>(distanceLengths.size()), test::fullCodeLengthCode(),
                        test::plainLengths(all));
    body(out, test::canonicalCodes(literalLengths), test::canonicalCodes(distanceLengths));
    return out.finish();
}

// Writes a literal/length symbol of the small code.
void put(BitWriter& out, const std::vector<std::uint32_t>& codes, unsigned symbol) {
    // The width is fixed at 2 bits, so this works just for symbols whose length in the block is 2.
    out.code(codes.at(symbol), 2);
}

TEST(RawDeflate, MalformedStreamsAreRefused) {
    // Static, so that the lambdas below can use it without a capture.
    static const std::vector<unsigned> twoDistances{1, 1};  // distance symbols 0 and 1, one bit each
    // The table pairs refused streams with accepted neighbours that mark the edge of a rule. Its
    // size has to match the entries: with too large a number the spare elements would hold empty
    // functions, and calling one throws.
    const std::array<StreamCase, 29> cases{{
        {"empty input", [] { return Bytes{}; }, std::nullopt},
        {"empty final stored block",
         [] {
             return Bytes{0x01, 0x00, 0x00, 0xFF, 0xFF};
         },
         0},
        {"bytes after the final block", [] { return Bytes{0x01, 0x00, 0x00, 0xFF, 0xFF, 0x12, 0x34}; }, 0},
        {"header cut short",
         [] {
             // The input ends after LEN, before the two bytes of NLEN.
             return Bytes{0x01, 0x00, 0x00};
         },
         std::nullopt},
        {"stored LEN and NLEN not complements",
         [] { return Bytes{0x01, 0x05, 0x00, 0xFF, 0xFF, 'a', 'b', 'c', 'd', 'e'}; }, std::nullopt},
        {"stored LEN past the end", [] { return Bytes{0x01, 0x05, 0x00, 0xFA, 0xFF, 'a', 'b'}; },
         std::nullopt},
        {"stored block after a fixed one, aligned",
         [] {
             // The fixed block and the next header take 21 bits, so finish() pads to 3 bytes. A
             // stored block's LEN starts at a byte boundary, which lets the rest be appended as
             // plain bytes: LEN 2, NLEN 0xFFFD and two bytes of data, for 1 + 2 = 3 in all.
             Bytes s =
                 BitWriter().header(false, 1).fixedLiteral('x').fixedLiteral(256).header(true, 0).finish();
             s.insert(s.end(), {0x02, 0x00, 0xFD, 0xFF, 'y', 'z'});
             return s;
         },
         3},
        {"no final block",
         [] {
             // A complete stored block without the final flag: the input ends where another block
             // header is due.
             return Bytes{0x00, 0x00, 0x00, 0xFF, 0xFF};
         },
         std::nullopt},
        {"block type 3", [] { return BitWriter().header(true, 3).bits(0, 13).finish(); }, std::nullopt},
        {"fixed block cut before its end",
         [] { return BitWriter().header(true, 1).fixedLiteral('a').finish(); }, std::nullopt},
        {"distance equal to the output so far",
         [] {
             // Symbol 257 copies 3 bytes and distance symbol 1 means distance 2, exactly the two
             // bytes written so far. The copy overlaps its own output, and the size is 2 + 3 = 5.
             return BitWriter()
                 .header(true, 1)
                 .fixedLiteral('a')
                 .fixedLiteral('b')
                 .fixedLiteral(257)
                 .fixedDistance(1)
                 .fixedLiteral(256)
                 .finish();
         },
         5},
        {"distance one past the output",
         [] {
             // Distance symbol 2 means distance 3, but the output holds two bytes.
             return BitWriter()
                 .header(true, 1)
                 .fixedLiteral('a')
                 .fixedLiteral('b')
                 .fixedLiteral(257)
                 .fixedDistance(2)
                 .fixedLiteral(256)
                 .finish();
         },
         std::nullopt},
        {"copy before any output",
         [] {
             return BitWriter().header(true, 1).fixedLiteral(257).fixedDistance(0).fixedLiteral(256).finish();
         },
         std::nullopt},
        {"fixed length symbol 286",
         [] {
             // The fixed code assigns bit patterns to symbols 286 and 287, yet neither stands for
             // a length, so reading one has to fail.
             return BitWriter()
                 .header(true, 1)
                 .fixedLiteral('a')
                 .fixedLiteral(286)
                 .fixedDistance(0)
                 .fixedLiteral(256)
                 .finish();
         },
         std::nullopt},
        {"fixed length symbol 287",
         [] {
             return BitWriter()
                 .header(true, 1)
                 .fixedLiteral('a')
                 .fixedLiteral(287)
                 .fixedDistance(0)
                 .fixedLiteral(256)
                 .finish();
         },
         std::nullopt},
        {"fixed distance symbol 30",
         [] {
             // Symbols 30 and 31 have 5-bit patterns in the fixed distance code but stand for no
             // distance. The 13 zero bits after it match the largest number of extra bits that a
             // valid distance symbol carries.
             return BitWriter()
                 .header(true, 1)
                 .fixedLiteral('a')
                 .fixedLiteral(257)
                 .fixedDistance(30)
                 .bits(0, 13)
                 .fixedLiteral(256)
                 .finish();
         },
         std::nullopt},
        {"fixed distance symbol 31",
         [] {
             return BitWriter()
                 .header(true, 1)
                 .fixedLiteral('a')
                 .fixedLiteral(257)
                 .fixedDistance(31)
                 .bits(0, 13)
                 .fixedLiteral(256)
                 .finish();
         },
         std::nullopt},
        {"dynamic with 287 literal lengths",
         [] {
             // The header field can express up to 288 literal lengths, but the format allows 286.
             // The extra symbols have length 0 and the data is that of the accepted 286 case, so
             // the count alone causes the refusal.
             return dynamicBlock(smallLiteralLengths(287), {1, 1}, [](auto& out, auto& lit, auto&) {
                 put(out, lit, 'a');
                 put(out, lit, 256);
             });
         },
         std::nullopt},
        {"dynamic with 288 literal lengths",
         [] {
             return dynamicBlock(smallLiteralLengths(288), {1, 1}, [](auto& out, auto& lit, auto&) {
                 put(out, lit, 'a');
                 put(out, lit, 256);
             });
         },
         std::nullopt},
        {"dynamic with 286 literal lengths",
         [] {
             // The largest allowed count: 28 unused symbols follow the small code, and the single
             // 'a' gives size 1.
             return dynamicBlock(smallLiteralLengths(286), {1, 1}, [](auto& out, auto& lit, auto&) {
                 put(out, lit, 'a');
                 put(out, lit, 256);
             });
         },
         1},
        {"dynamic with 32 distance lengths, symbols below 30 used",
         [] {
             // Thirty-two codes of 5 bits are a complete code, since 32/32 = 1. Giving lengths to
             // symbols 30 and 31 is accepted as long as the data doesn't use them. Here 'a' and a
             // copy of 3 at distance 1 give 4.
             return dynamicBlock(smallLiteralLengths(), std::vector<unsigned>(32, 5),
                                 [](auto& out, auto& lit, auto& dist) {
                                     put(out, lit, 'a');
                                     put(out, lit, 257);
                                     out.code(dist.at(0), 5);
                                     put(out, lit, 256);
                                 });
         },
         4},
        {"dynamic distance symbol 31 used",
         [] {
             // The same header as in the case before, but now the data uses symbol 31, which has a
             // code and no meaning.
             return dynamicBlock(smallLiteralLengths(), std::vector<unsigned>(32, 5),
                                 [](auto& out, auto& lit, auto& dist) {
                                     put(out, lit, 'a');
                                     put(out, lit, 257);
                                     out.code(dist.at(31), 5).bits(0, 14);
                                     put(out, lit, 256);
                                 });
         },
         std::nullopt},
        {"end of block without a code",
         [] {
             auto lengths = smallLiteralLengths();
             lengths[256] = 0;
             // 'c' takes over the 2-bit code that end of block gives up, so the code stays
             // complete and the missing end symbol is the sole reason to refuse.
             lengths['c'] = 2;
             return dynamicBlock(lengths, twoDistances, [](auto&, auto&, auto&) {});
         },
         std::nullopt},
        {"literal code of one symbol",
         [] {
             std::vector<unsigned> lengths(257, 0);
             // One symbol of length 1 fills half of the code space. This incomplete form is
             // accepted, and the single 0 bit ends the block with no output.
             lengths[256] = 1;
             return dynamicBlock(lengths, {0}, [](BitWriter& out, auto&, auto&) { out.bits(0, 1); });
         },
         0},
        {"literal code of one symbol, then its free pattern",
         [] {
             std::vector<unsigned> lengths(257, 0);
             lengths[256] = 1;
             // The bit 1 is the half of the code space that belongs to no symbol. Zero bits follow
             // it, so the refusal doesn't come from input that runs out.
             return dynamicBlock(lengths, {0},
                                 [](BitWriter& out, auto&, auto&) { out.bits(1, 1).bits(0, 16); });
         },
         std::nullopt},
        {"only distance lengths 0, literals only",
         [] {
             // A single distance length of 0 means that the block has no distance codes, which is
             // fine while it holds nothing but literals.
             return dynamicBlock(smallLiteralLengths(), {0}, [](auto& out, auto& lit, auto&) {
                 put(out, lit, 'a');
                 put(out, lit, 'b');
                 put(out, lit, 256);
             });
         },
         2},
        {"only distance lengths 0, then a length symbol",
         [] {
             // The same header, but symbol 257 needs a distance and there is no code to read one
             // with.
             return dynamicBlock(smallLiteralLengths(), {0}, [](auto& out, auto& lit, auto&) {
                 put(out, lit, 'a');
                 put(out, lit, 257);
                 out.bits(0, 8);
                 put(out, lit, 256);
             });
         },
         std::nullopt},
        {"over-subscribed literal code",
         [] {
             auto lengths = smallLiteralLengths();
             // A fifth 2-bit code asks for 5/4 of the code space.
             lengths['c'] = 2;
             return dynamicBlock(lengths, twoDistances, [](auto&, auto&, auto&) {});
         },
         std::nullopt},
        {"incomplete literal code",
         [] {
             auto lengths = smallLiteralLengths();
             // Three codes of 2 bits and one of 3 fill 3/4 + 1/8 = 7/8 of the code space. Having
             // more than one symbol, the code doesn't qualify for the single-symbol exception.
             lengths['b'] = 3;
             return dynamicBlock(lengths, twoDistances,
                                 [](auto& out, auto& lit, auto&) { out.code(lit.at(256), 2); });
         },
         std::nullopt},
    }};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(sized(c.stream()), c.size);
    }
}

// The code lengths of the small literal code: 97 zeros, 'a' and 'b', 157 zeros, then end of block; the
// caller adds symbol 257 and the distance lengths.
std::vector<test::CodeLengthSymbol> smallLiteralSequence() {
    // Symbol 18 stands for 11 zeros plus the value of its 7 extra bits: 11 + 86 = 97 reaches 'a',
    // and (11 + 127) + (11 + 8) = 157 reaches symbol 256. Two steps are needed there because one
    // run covers at most 138.
    return {{18, 86, 7}, {2}, {2}, {18, 127, 7}, {18, 8, 7}, {2}};
}

// With `distanceBits` above 0 the block holds 'a' and a copy of length 3 at distance 1 (distance symbol 0,
// whose code is that many zero bits); with 0 it holds 'a' alone.
Bytes dynamicWithSequence(unsigned distanceCount, std::vector<test::CodeLengthSymbol> tail,
                          unsigned distanceBits) {
    auto sequence = smallLiteralSequence();
    // The tail must begin with the length of symbol 257, because the sequence so far covers
    // symbols 0 to 256.
    sequence.insert(sequence.end(), tail.begin(), tail.end());
    BitWriter out;
    test::dynamicHeader(out, true, 258, distanceCount, test::fullCodeLengthCode(), sequence);
    if (distanceBits > 0) {
        const auto lit = test::canonicalCodes(smallLiteralLengths());
        put(out, lit, 'a');
        put(out, lit, 257);
        out.bits(0, distanceBits);
        put(out, lit, 256);
    } else {
        const auto lit = test::canonicalCodes(smallLiteralLengths());
        put(out, lit, 'a');
        put(out, lit, 256);
    }
    return out.finish();
}

TEST(RawDeflate, CodeLengthRepeatsFollowTheRules) {
    // The tail gives symbol 257 length 2 and both distance symbols length 1. The data is one
    // literal and a copy of 3, so the size is 4. In the tails below, 16 repeats the previous
    // length and 17 writes zeros, both at least three times.
    EXPECT_EQ(sized(dynamicWithSequence(2, {{2}, {1}, {1}}, 1)), 4);
    // Symbol 257 and the first two distance lengths from one repeat across the boundary.
    EXPECT_EQ(sized(dynamicWithSequence(4, {{16, 0, 2}, {2}, {2}}, 2)), 4);
    // The same repeat with only one length left to fill.
    EXPECT_EQ(sized(dynamicWithSequence(2, {{2}, {1}, {16, 0, 2}}, 0)), std::nullopt);
    // A zero run past the end.
    EXPECT_EQ(sized(dynamicWithSequence(2, {{2}, {17, 0, 3}}, 0)), std::nullopt);

    // A repeat with no previous length, in a sequence that would be valid if it stood for three zeros.
    BitWriter repeatFirst;
    // Read as three zeros, the leading repeat and the run of 11 + 83 = 94 would reach 'a' at 97,
    // and the rest would be valid. The missing previous length is therefore the one thing wrong.
    test::dynamicHeader(repeatFirst, true, 258, 2, test::fullCodeLengthCode(),
                        {{16, 0, 2}, {18, 83, 7}, {2}, {2}, {18, 127, 7}, {18, 8, 7}, {2}, {2}, {1}, {1}});
    const auto lit = test::canonicalCodes(smallLiteralLengths());
    put(repeatFirst, lit, 'a');
    put(repeatFirst, lit, 256);
    EXPECT_EQ(sized(repeatFirst.finish()), std::nullopt);

    // A code-length code with a single used symbol is incomplete, and that code must be complete.
    std::vector<unsigned> single(19, 0);
    // A single 1-bit symbol is accepted for the literal and distance codes, but the code-length
    // code gets no such exception.
    single[2] = 1;
    BitWriter singleOut;
    test::dynamicHeader(singleOut, true, 258, 2, single, {});
    singleOut.bits(0, 64);
    EXPECT_EQ(sized(singleOut.finish()), std::nullopt);
}

TEST(RawDeflate, SingleSymbolDistanceCodeIsAccepted) {
    BitWriter out;
    auto lengths = smallLiteralLengths();
    std::vector<unsigned> all = lengths;
    all.push_back(1);  // one distance symbol of length 1
    test::dynamicHeader(out, true, 258, 1, test::fullCodeLengthCode(), test::plainLengths(all));
    const auto lit = test::canonicalCodes(lengths);
    put(out, lit, 'a');
    put(out, lit, 257);
    // The one distance symbol has the code 0, so a single bit selects distance 1 and the copy
    // brings the size to 1 + 3 = 4.
    out.bits(0, 1);
    put(out, lit, 256);
    EXPECT_EQ(sized(out.finish()), 4);
}

}  // namespace
}  // namespace roam
