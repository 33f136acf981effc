#include "RoamCore/Records/Packs/RawDeflate.hpp"

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstring>

namespace roam::RawDeflate {

namespace {

// Why a stream was refused. It never leaves this file: validatedSize turns both into "no size".
enum class Failure { invalidStream, outputLimit };

struct Refusal {
    Failure failure;
};

[[noreturn]] void refuse(Failure failure) {
    throw Refusal{failure};
}

// Bits are taken from each byte least significant bit first. The buffer is topped up eight bytes at a
// time where the input allows; the bits it holds above `count_` are always those of the bytes that
// follow, so loading them again ORs in the same values.
class BitReader {
  public:
    explicit BitReader(std::span<const std::uint8_t> bytes)
        : next_(bytes.data()), end_(bytes.data() + bytes.size()) {}

    // At least 49 valid bits afterwards (57 while eight bytes remain), unless the input runs out first.
    void refill() {
        if (end_ - next_ >= 8) {
            std::uint64_t word = 0;
            for (int i = 7; i >= 0; --i)  // little-endian whatever the host; compilers fold this into a load
                word = (word << 8) | next_[i];
            bits_ |= word << count_;
            next_ += (63 - count_) >> 3;
            count_ |= 56;
            return;
        }
        // Stops at 56 bits at most, so the eight-byte load above never shifts by 64.
        while (count_ <= 48 && next_ < end_) {
            bits_ |= static_cast<std::uint64_t>(*next_++) << count_;
            count_ += 8;
        }
    }

    // The next `n` bits (0 to 32) as an integer; a read of 0 bits consumes nothing.
    std::uint32_t read(unsigned n) {
        if (count_ < n) {
            refill();
            if (count_ < n)
                refuse(Failure::invalidStream);
        }
        const auto value = static_cast<std::uint32_t>(bits_ & ((std::uint64_t{1} << n) - 1));
        consume(n);
        return value;
    }

    std::uint64_t peek() const { return bits_; }
    unsigned count() const { return count_; }
    void consume(unsigned n) {
        bits_ >>= n;
        count_ -= n;
    }

    // Drops the rest of the current byte and hands the whole bytes still buffered back to the input, so
    // that a stored block's bytes are read straight from it.
    void alignToByte() {
        next_ -= count_ / 8;
        bits_ = 0;
        count_ = 0;
    }
    std::size_t bytesLeft() const { return static_cast<std::size_t>(end_ - next_); }
    std::uint32_t takeLittleEndian16() {
        const std::uint32_t value = next_[0] | (static_cast<std::uint32_t>(next_[1]) << 8);
        next_ += 2;
        return value;
    }
    void skip(std::size_t n) { next_ += n; }

  private:
    const std::uint8_t* next_;
    const std::uint8_t* end_;
    std::uint64_t bits_ = 0;
    unsigned count_ = 0;
};

constexpr unsigned maxCodeLength = 15;
constexpr std::size_t maxSymbols = 320;  // HLIT + HDIST at most 286 + 32

// A canonical Huffman code. Codes up to `tableBits` long are found with one lookup of the next bits;
// longer codes, and the bit pattern that a single-symbol code leaves free, take the canonical walk one
// bit at a time, which decides exactly as the lookup would.
class Huffman {
  public:
    // `lengths` has one code length per symbol, 0 for a symbol without a code. Over-subscribed codes are
    // refused, and so are incomplete ones, except a single code of length 1 when `allowsSingleSymbol`.
    void build(std::span<const std::uint8_t> lengths, bool allowsSingleSymbol, unsigned tableBitsCap) {
        counts_.fill(0);
        longest_ = 0;
        for (const std::uint8_t length : lengths) {
            ++counts_[length];
            longest_ = std::max<unsigned>(longest_, length);
        }
        if (longest_ == 0)
            refuse(Failure::invalidStream);
        std::int32_t remainder = 1;
        for (unsigned length = 1; length <= longest_; ++length) {
            remainder = 2 * remainder - counts_[length];
            if (remainder < 0)
                refuse(Failure::invalidStream);
        }
        const bool single = allowsSingleSymbol && longest_ == 1 && counts_[1] == 1;
        if (remainder != 0 && !single)
            refuse(Failure::invalidStream);

        std::array<std::uint16_t, maxCodeLength + 1> offsets{};
        for (unsigned length = 1; length < maxCodeLength; ++length)
            offsets[length + 1] = static_cast<std::uint16_t>(offsets[length] + counts_[length]);
        for (std::size_t symbol = 0; symbol < lengths.size(); ++symbol)
            if (lengths[symbol] != 0)
                symbols_[offsets[lengths[symbol]]++] = static_cast<std::uint16_t>(symbol);

        tableBits_ = std::min(tableBitsCap, longest_);
        const std::size_t tableSize = std::size_t{1} << tableBits_;
        std::fill_n(table_.begin(), tableSize, 0U);
        std::uint32_t code = 0;
        std::size_t position = 0;
        for (unsigned length = 1; length <= tableBits_; ++length, code <<= 1) {
            for (unsigned i = 0; i < counts_[length]; ++i, ++code) {
                const std::uint32_t entry = (static_cast<std::uint32_t>(symbols_[position++]) << 8) | length;
                for (std::size_t slot = reversed(code, length); slot < tableSize;
                     slot += std::size_t{1} << length)
                    table_[slot] = entry;
            }
        }
    }

    std::uint32_t read(BitReader& in) const {
        if (in.count() < longest_)
            in.refill();
        const std::uint32_t entry = table_[in.peek() & ((std::uint64_t{1} << tableBits_) - 1)];
        const unsigned length = entry & 0xFF;
        if (entry != 0 && length <= in.count()) {
            in.consume(length);
            return entry >> 8;
        }
        return readBitByBit(in);
    }

  private:
    static std::size_t reversed(std::uint32_t code, unsigned length) {
        std::size_t out = 0;
        for (unsigned i = 0; i < length; ++i, code >>= 1)
            out = (out << 1) | (code & 1);
        return out;
    }

    std::uint32_t readBitByBit(BitReader& in) const {
        std::int32_t code = 0;
        std::int32_t index = 0;
        for (unsigned length = 1; length <= longest_; ++length) {
            code = 2 * code + static_cast<std::int32_t>(in.read(1));
            const std::int32_t count = counts_[length];
            if (code < count)
                return symbols_[static_cast<std::size_t>(index + code)];
            code -= count;
            index += count;
        }
        refuse(Failure::invalidStream);
    }

    std::array<std::uint16_t, maxCodeLength + 1> counts_{};
    std::array<std::uint16_t, maxSymbols> symbols_{};
    std::array<std::uint32_t, 1024> table_{};  // symbol << 8 | code length; 0: take the bit-by-bit walk
    unsigned longest_ = 0;
    unsigned tableBits_ = 0;
};

constexpr unsigned literalTableBits = 10;
constexpr unsigned distanceTableBits = 8;
constexpr unsigned codeLengthTableBits = 7;

constexpr std::array<std::uint16_t, 29> lengthBases{3,  4,  5,  6,   7,   8,   9,   10,  11, 13,
                                                    15, 17, 19, 23,  27,  31,  35,  43,  51, 59,
                                                    67, 83, 99, 115, 131, 163, 195, 227, 258};
constexpr std::array<std::uint8_t, 29> lengthExtraBits{0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 1, 1, 2, 2, 2,
                                                       2, 3, 3, 3, 3, 4, 4, 4, 4, 5, 5, 5, 5, 0};
constexpr std::array<std::uint16_t, 30> distanceBases{
    1,   2,   3,   4,   5,   7,    9,    13,   17,   25,   33,   49,   65,    97,    129,
    193, 257, 385, 513, 769, 1025, 1537, 2049, 3073, 4097, 6145, 8193, 12289, 16385, 24577};
constexpr unsigned distanceExtraBits(std::uint32_t symbol) {
    return symbol < 4 ? 0 : symbol / 2 - 1;
}
constexpr std::array<std::uint8_t, 19> codeLengthOrder{16, 17, 18, 0, 8,  7, 9,  6, 10, 5,
                                                       11, 4,  12, 3, 13, 2, 14, 1, 15};

struct FixedCodes {
    Huffman literals;
    Huffman distances;
};

// Built once, on first use; only read afterwards, from any thread.
const FixedCodes& fixedCodes() {
    static const FixedCodes codes = [] {
        FixedCodes built;
        std::array<std::uint8_t, 288> literalLengths{};
        std::fill(literalLengths.begin(), literalLengths.begin() + 144, 8);
        std::fill(literalLengths.begin() + 144, literalLengths.begin() + 256, 9);
        std::fill(literalLengths.begin() + 256, literalLengths.begin() + 280, 7);
        std::fill(literalLengths.begin() + 280, literalLengths.end(), 8);
        built.literals.build(literalLengths, true, literalTableBits);
        std::array<std::uint8_t, 32> distanceLengths{};
        distanceLengths.fill(5);
        built.distances.build(distanceLengths, true, distanceTableBits);
        return built;
    }();
    return codes;
}

class Decoder {
  public:
    Decoder(std::span<const std::uint8_t> stream, std::int64_t limit) : in_(stream), limit_(limit) {}

    std::int64_t decode() {
        if (limit_ < 0)
            refuse(Failure::outputLimit);
        bool final = false;
        while (!final) {
            final = in_.read(1) == 1;
            switch (in_.read(2)) {
                case 0:
                    storedBlock();
                    break;
                case 1:
                    compressedBlock(fixedCodes().literals, &fixedCodes().distances);
                    break;
                case 2:
                    compressedBlock(literals_, dynamicTrees() ? &distances_ : nullptr);
                    break;
                default:
                    refuse(Failure::invalidStream);
            }
        }
        return produced_;
    }

  private:
    void storedBlock() {
        in_.alignToByte();
        if (in_.bytesLeft() < 4)
            refuse(Failure::invalidStream);
        const std::uint32_t length = in_.takeLittleEndian16();
        const std::uint32_t complement = in_.takeLittleEndian16();
        if ((length ^ complement) != 0xFFFF || in_.bytesLeft() < length)
            refuse(Failure::invalidStream);
        if (limit_ - produced_ < length)
            refuse(Failure::outputLimit);
        produced_ += length;
        in_.skip(length);
    }

    // Reads a dynamic block's codes into literals_ and distances_; false when the block has no distance
    // code (all its distance lengths are 0), so that it may hold only literals.
    bool dynamicTrees() {
        const unsigned literalCount = in_.read(5) + 257;
        const unsigned distanceCount = in_.read(5) + 1;
        const unsigned codeLengthCount = in_.read(4) + 4;
        if (literalCount > 286)
            refuse(Failure::invalidStream);

        std::array<std::uint8_t, 19> codeLengthLengths{};
        for (unsigned i = 0; i < codeLengthCount; ++i)
            codeLengthLengths[codeLengthOrder[i]] = static_cast<std::uint8_t>(in_.read(3));
        codeLengths_.build(codeLengthLengths, false, codeLengthTableBits);

        const unsigned total = literalCount + distanceCount;
        std::array<std::uint8_t, maxSymbols> lengths{};
        unsigned filled = 0;
        while (filled < total) {
            const std::uint32_t symbol = codeLengths_.read(in_);
            if (symbol < 16) {
                lengths[filled++] = static_cast<std::uint8_t>(symbol);
                continue;
            }
            std::uint8_t repeated = 0;
            unsigned count = 0;
            if (symbol == 16) {
                if (filled == 0)
                    refuse(Failure::invalidStream);
                repeated = lengths[filled - 1];
                count = 3 + in_.read(2);
            } else if (symbol == 17) {
                count = 3 + in_.read(3);
            } else {
                count = 11 + in_.read(7);
            }
            if (total - filled < count)
                refuse(Failure::invalidStream);
            std::fill_n(lengths.begin() + filled, count, repeated);
            filled += count;
        }
        if (lengths[256] == 0)
            refuse(Failure::invalidStream);

        const std::span<const std::uint8_t> distanceLengths(lengths.data() + literalCount, distanceCount);
        const bool hasDistances = std::any_of(distanceLengths.begin(), distanceLengths.end(),
                                              [](std::uint8_t l) { return l != 0; });
        if (hasDistances)
            distances_.build(distanceLengths, true, distanceTableBits);
        literals_.build(std::span<const std::uint8_t>(lengths.data(), literalCount), true, literalTableBits);
        return hasDistances;
    }

    void compressedBlock(const Huffman& literals, const Huffman* distances) {
        for (;;) {
            in_.refill();
            const std::uint32_t symbol = literals.read(in_);
            if (symbol < 256) {
                if (limit_ - produced_ <= 0)
                    refuse(Failure::outputLimit);
                ++produced_;
                continue;
            }
            if (symbol == 256)
                return;
            const std::uint32_t lengthIndex = symbol - 257;
            if (lengthIndex >= lengthBases.size() || distances == nullptr)
                refuse(Failure::invalidStream);
            const std::int64_t length = lengthBases[lengthIndex] + in_.read(lengthExtraBits[lengthIndex]);
            const std::uint32_t distanceSymbol = distances->read(in_);
            if (distanceSymbol >= distanceBases.size())
                refuse(Failure::invalidStream);
            const std::int64_t distance =
                distanceBases[distanceSymbol] + in_.read(distanceExtraBits(distanceSymbol));
            if (distance > produced_)
                refuse(Failure::invalidStream);
            if (limit_ - produced_ < length)
                refuse(Failure::outputLimit);
            produced_ += length;
        }
    }

    BitReader in_;
    std::int64_t limit_;
    std::int64_t produced_ = 0;
    Huffman literals_;
    Huffman distances_;
    Huffman codeLengths_;
};

}  // namespace

std::optional<std::int64_t> validatedSize(std::span<const std::uint8_t> stream, std::int64_t limit) {
    try {
        Decoder decoder(stream, limit);
        return decoder.decode();
    } catch (const Refusal&) {
        return std::nullopt;
    }
}

}  // namespace roam::RawDeflate
