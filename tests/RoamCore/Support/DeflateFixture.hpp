#pragma once

#include <zlib.h>

#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace roam::test {

using Bytes = std::vector<std::uint8_t>;

inline Bytes bytesOf(std::string_view text) {
    return Bytes(text.begin(), text.end());
}

// zlib's raw deflate (no header, no checksum) of the input, as a pack publisher would make it.
inline Bytes zlibDeflate(std::string_view input, int level = Z_DEFAULT_COMPRESSION,
                         int strategy = Z_DEFAULT_STRATEGY) {
    z_stream stream{};
    if (deflateInit2(&stream, level, Z_DEFLATED, -15, 8, strategy) != Z_OK)
        throw std::runtime_error("deflateInit2 failed");
    Bytes out(deflateBound(&stream, static_cast<uLong>(input.size())) + 16);
    stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(input.data()));
    stream.avail_in = static_cast<uInt>(input.size());
    stream.next_out = out.data();
    stream.avail_out = static_cast<uInt>(out.size());
    const int result = deflate(&stream, Z_FINISH);
    deflateEnd(&stream);
    if (result != Z_STREAM_END)
        throw std::runtime_error("deflate did not finish");
    out.resize(stream.total_out);
    return out;
}

// zlib's raw inflate of a whole stream; absent when zlib refuses it.
inline std::optional<std::string> zlibInflate(const Bytes& input) {
    z_stream stream{};
    if (inflateInit2(&stream, -15) != Z_OK)
        return std::nullopt;
    std::string out;
    std::string chunk(1 << 16, '\0');
    stream.next_in = const_cast<Bytef*>(input.data());
    stream.avail_in = static_cast<uInt>(input.size());
    int result = Z_OK;
    do {
        stream.next_out = reinterpret_cast<Bytef*>(chunk.data());
        stream.avail_out = static_cast<uInt>(chunk.size());
        result = inflate(&stream, Z_NO_FLUSH);
        out.append(chunk.data(), chunk.size() - stream.avail_out);
    } while (result == Z_OK && (stream.avail_in > 0 || stream.avail_out == 0));
    inflateEnd(&stream);
    if (result != Z_STREAM_END)
        return std::nullopt;
    return out;
}

// Writes a DEFLATE bit stream by hand: fields least significant bit first, Huffman codes most
// significant bit first, as the format packs them.
class BitWriter {
  public:
    BitWriter& bits(std::uint32_t value, unsigned count) {
        for (unsigned i = 0; i < count; ++i)
            bit(i < 32 ? (value >> i) & 1 : 0);  // fields wider than 32 bits are zero above
        return *this;
    }
    BitWriter& code(std::uint32_t value, unsigned length) {
        for (unsigned i = length; i > 0; --i)
            bit((value >> (i - 1)) & 1);
        return *this;
    }
    // A block header: the final-block flag and the two-bit type.
    BitWriter& header(bool final, unsigned type) { return bits(final ? 1 : 0, 1).bits(type, 2); }

    // Symbols of the fixed codes.
    BitWriter& fixedLiteral(unsigned symbol) {
        if (symbol < 144)
            return code(0x30 + symbol, 8);
        if (symbol < 256)
            return code(0x190 + symbol - 144, 9);
        if (symbol < 280)
            return code(symbol - 256, 7);
        return code(0xC0 + symbol - 280, 8);
    }
    BitWriter& fixedDistance(unsigned symbol) { return code(symbol, 5); }

    Bytes finish() const {
        Bytes out = bytes_;
        if (used_ != 0)
            out.push_back(current_);
        return out;
    }

  private:
    void bit(std::uint32_t b) {
        current_ = static_cast<std::uint8_t>(current_ | (b << used_));
        if (++used_ == 8) {
            bytes_.push_back(current_);
            current_ = 0;
            used_ = 0;
        }
    }

    Bytes bytes_;
    std::uint8_t current_ = 0;
    unsigned used_ = 0;
};

// The canonical codes of a list of code lengths (0: no code), as the format assigns them.
inline std::vector<std::uint32_t> canonicalCodes(const std::vector<unsigned>& lengths) {
    std::vector<std::uint32_t> counts(16, 0);
    for (const unsigned length : lengths)
        if (length != 0)
            ++counts[length];
    counts[0] = 0;
    std::vector<std::uint32_t> next(16, 0);
    std::uint32_t code = 0;
    for (unsigned length = 1; length < 16; ++length) {
        code = (code + counts[length - 1]) << 1;
        next[length] = code;
    }
    std::vector<std::uint32_t> codes(lengths.size(), 0);
    for (std::size_t symbol = 0; symbol < lengths.size(); ++symbol)
        if (lengths[symbol] != 0)
            codes[symbol] = next[lengths[symbol]]++;
    return codes;
}

// One symbol of a dynamic block's code-length sequence with its extra bits.
struct CodeLengthSymbol {
    unsigned symbol = 0;
    unsigned extra = 0;
    unsigned extraBits = 0;
};

// Each length written as itself, without repeats.
inline std::vector<CodeLengthSymbol> plainLengths(const std::vector<unsigned>& lengths) {
    std::vector<CodeLengthSymbol> out;
    for (const unsigned length : lengths)
        out.push_back({length, 0, 0});
    return out;
}

// A complete code-length code: symbols 0 to 12 of length 4, 13 to 18 of length 5.
inline std::vector<unsigned> fullCodeLengthCode() {
    std::vector<unsigned> lengths(19, 4);
    for (unsigned symbol = 13; symbol < 19; ++symbol)
        lengths[symbol] = 5;
    return lengths;
}

// The header of a dynamic block: HLIT and HDIST as counts, all 19 code-length code lengths (given by
// symbol), then the sequence coded with that code.
inline void dynamicHeader(BitWriter& out, bool final, unsigned literalCount, unsigned distanceCount,
                          const std::vector<unsigned>& codeLengthLengths,
                          const std::vector<CodeLengthSymbol>& sequence) {
    static constexpr unsigned order[19] = {16, 17, 18, 0, 8, 7, 9, 6, 10, 5, 11, 4, 12, 3, 13, 2, 14, 1, 15};
    out.header(final, 2).bits(literalCount - 257, 5).bits(distanceCount - 1, 5).bits(19 - 4, 4);
    for (const unsigned symbol : order)
        out.bits(codeLengthLengths[symbol], 3);
    const auto codes = canonicalCodes(codeLengthLengths);
    for (const auto& item : sequence) {
        out.code(codes[item.symbol], codeLengthLengths[item.symbol]);
        out.bits(item.extra, item.extraBits);
    }
}

}  // namespace roam::test
