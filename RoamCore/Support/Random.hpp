#pragma once

// Seeded randomness of the game: every random choice is a pure function of a starting state, so the
// same save always draws the same outcome. Never use this for identifiers that must be unique
// across users; those come from OS randomness.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

namespace roam {

// The published SplitMix64 generator; its whole state is one 64-bit word that callers may set.
struct SplitMix64 {
    // The golden-ratio increment added to the state before each output.
    static constexpr std::uint64_t increment = 0x9E3779B97F4A7C15ULL;

    // Per-purpose 64-bit constants mixed into starting states. Declared here so every use spells
    // `SplitMix64::Salt`; the cases are defined, with their values, by the rules that own them:
    //     enum class SplitMix64::Salt : std::uint64_t { rarityRoll = 0x…, … };
    enum class Salt : std::uint64_t;

    std::uint64_t state = 0;

    constexpr SplitMix64() = default;
    constexpr explicit SplitMix64(std::uint64_t start) : state(start) {}

    // One step: advance the state by the increment and return the mix of the new state.
    constexpr std::uint64_t next() {
        state += increment;
        return mix(state);
    }

    // next() modulo count, or absent (consuming nothing) when count is 0.
    constexpr std::optional<std::size_t> nextIndex(std::size_t count) {
        if (count == 0)
            return std::nullopt;
        return static_cast<std::size_t>(next() % count);
    }

    // The SplitMix64 finaliser: two xor-shift-multiply steps and a final xor-shift.
    static constexpr std::uint64_t mix(std::uint64_t z) {
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ULL;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBULL;
        return z ^ (z >> 31);
    }

    // The first output of a generator started at `start`.
    static constexpr std::uint64_t firstOutput(std::uint64_t start) { return mix(start + increment); }

    // The k-th output (k ≥ 1) of a generator started at `start`, without stepping through the rest.
    static constexpr std::uint64_t output(std::uint64_t start, std::uint64_t k) {
        return mix(start + k * increment);
    }

    static constexpr std::uint64_t value(Salt salt) { return static_cast<std::uint64_t>(salt); }
};

// The usual starting key: `high` in the upper 32 bits, the low 32 bits of `low` in the lower 32
// bits (a signed value enters as its two's complement).
constexpr std::uint64_t seedKey(std::uint32_t high, std::uint64_t low) {
    return (static_cast<std::uint64_t>(high) << 32) | (low & 0xFFFFFFFFULL);
}

// `value` modulo `count` as an index, or absent when there is nothing to pick from.
constexpr std::optional<std::size_t> guardedPick(std::uint64_t value, std::size_t count) {
    if (count == 0)
        return std::nullopt;
    return static_cast<std::size_t>(value % count);
}

// ---- FNV-1a -----------------------------------------------------------------------------------

inline constexpr std::uint32_t fnv1a32OffsetBasis = 0x811C9DC5U;
inline constexpr std::uint32_t fnv1a32Prime = 16777619U;
inline constexpr std::uint64_t fnv1a64OffsetBasis = 0xCBF29CE484222325ULL;
inline constexpr std::uint64_t fnv1a64Prime = 0x100000001B3ULL;

namespace random_detail {
template <class Hash, class Bytes>
constexpr Hash fnv1a(const Bytes& bytes, Hash h, Hash prime) {
    for (const auto byte : bytes) {
        h ^= static_cast<std::uint8_t>(byte);
        h *= prime;
    }
    return h;
}
}  // namespace random_detail

// FNV-1a over bytes: for each byte, xor it in, then multiply by the prime (wrapping). `start`
// lets a caller continue from a hash of its own instead of the offset basis.
constexpr std::uint32_t fnv1a32(std::string_view bytes, std::uint32_t start = fnv1a32OffsetBasis) {
    return random_detail::fnv1a(bytes, start, fnv1a32Prime);
}
constexpr std::uint64_t fnv1a64(std::string_view bytes, std::uint64_t start = fnv1a64OffsetBasis) {
    return random_detail::fnv1a(bytes, start, fnv1a64Prime);
}
constexpr std::uint32_t fnv1a32(std::span<const std::uint8_t> bytes,
                                std::uint32_t start = fnv1a32OffsetBasis) {
    return random_detail::fnv1a(bytes, start, fnv1a32Prime);
}
constexpr std::uint64_t fnv1a64(std::span<const std::uint8_t> bytes,
                                std::uint64_t start = fnv1a64OffsetBasis) {
    return random_detail::fnv1a(bytes, start, fnv1a64Prime);
}

}  // namespace roam
