#pragma once

// Content packs for the fuzz targets: a fixed fuzzing key signs each input itself, since a signature
// would otherwise stop every input at the first check. The first byte of an input chooses what the
// rest is: 0, the pack's stream itself; anything else, the archive's JSON text, deflated here first.

#include <sodium.h>
#include <zlib.h>

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "RoamCore/Support/Base64.hpp"

namespace roam::fuzz {

struct FuzzKey {
    std::array<unsigned char, crypto_sign_PUBLICKEYBYTES> publicKey{};
    std::array<unsigned char, crypto_sign_SECRETKEYBYTES> secretKey{};
    FuzzKey() {
        if (sodium_init() < 0)
            std::abort();
        std::array<unsigned char, crypto_sign_SEEDBYTES> seed{};
        seed.fill(0x5A);  // a key for fuzzing only; it signs nothing anyone trusts
        crypto_sign_seed_keypair(publicKey.data(), secretKey.data(), seed.data());
    }
};

inline const FuzzKey& fuzzKey() {
    static const FuzzKey key;
    return key;
}

inline std::vector<std::uint8_t> deflated(std::span<const std::uint8_t> text) {
    z_stream z{};
    if (deflateInit2(&z, 6, Z_DEFLATED, -15, 8, Z_DEFAULT_STRATEGY) != Z_OK)
        std::abort();
    std::vector<std::uint8_t> out(deflateBound(&z, static_cast<uLong>(text.size())));
    z.next_in = const_cast<Bytef*>(text.data());
    z.avail_in = static_cast<uInt>(text.size());
    z.next_out = out.data();
    z.avail_out = static_cast<uInt>(out.size());
    if (deflate(&z, Z_FINISH) != Z_STREAM_END)
        std::abort();
    out.resize(z.total_out);
    deflateEnd(&z);
    return out;
}

struct FuzzPack {
    std::vector<std::uint8_t> bytes;
    std::string signature;  // Base64, by the fuzzing key
};

// The pack an input stands for (see above), signed; absent for an empty input.
inline std::optional<FuzzPack> signedPackOf(const std::uint8_t* data, std::size_t size) {
    if (size == 0)
        return std::nullopt;
    const std::span<const std::uint8_t> rest(data + 1, size - 1);
    FuzzPack pack{data[0] == 0 ? std::vector<std::uint8_t>(rest.begin(), rest.end()) : deflated(rest), {}};
    std::array<unsigned char, crypto_sign_BYTES> signature{};
    crypto_sign_detached(signature.data(), nullptr, pack.bytes.data(), pack.bytes.size(),
                         fuzzKey().secretKey.data());
    pack.signature = Base64::encode(signature);
    return pack;
}

}  // namespace roam::fuzz
