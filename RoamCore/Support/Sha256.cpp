/*
 * Hashes bytes with libsodium and spells the digest in hexadecimal.
 */
#include "RoamCore/Support/Sha256.hpp"

#include <sodium.h>

#include <array>

namespace roam {

std::string sha256Hex(std::span<const std::uint8_t> bytes) {
    std::array<unsigned char, crypto_hash_sha256_BYTES> digest{};
    crypto_hash_sha256(digest.data(), bytes.data(), bytes.size());
    constexpr std::string_view digits = "0123456789abcdef";
    std::string out;
    out.reserve(2 * digest.size());
    for (const unsigned char byte : digest) {
        // The high half of the byte comes first: 0xA3 gives "a", then "3".
        out.push_back(digits[byte >> 4]);
        out.push_back(digits[byte & 0x0F]);
    }
    return out;
}

std::string sha256Hex(std::string_view bytes) {
    // The cast only views the same characters as bytes, so both overloads agree.
    return sha256Hex(std::span(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()));
}

}  // namespace roam
