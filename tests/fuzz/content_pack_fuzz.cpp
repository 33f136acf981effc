// ContentPack::open on arbitrary bytes. A signature would stop every input at the first check, so the
// target signs each input itself with a fixed fuzzing key and so reaches the walker, the inflate, the
// archive's JSON, the path rules and the manifest. The first byte chooses what the rest is: 0, the pack's
// stream itself; anything else, the archive's JSON text, deflated here first.

#include <sodium.h>
#include <zlib.h>

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <span>
#include <vector>

#include "RoamCore/Content/Packs/ContentPack.hpp"
#include "RoamCore/Records/Packs/ContentPackError.hpp"
#include "RoamCore/Support/Base64.hpp"

namespace {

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

std::vector<std::uint8_t> deflated(std::span<const std::uint8_t> text) {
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

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const FuzzKey key;
    if (size == 0)
        return 0;
    const std::span<const std::uint8_t> rest(data + 1, size - 1);
    const std::vector<std::uint8_t> pack =
        data[0] == 0 ? std::vector<std::uint8_t>(rest.begin(), rest.end()) : deflated(rest);
    std::array<unsigned char, crypto_sign_BYTES> signature{};
    crypto_sign_detached(signature.data(), nullptr, pack.data(), pack.size(), key.secretKey.data());
    try {
        const roam::ContentPack opened =
            roam::ContentPack::open(pack, roam::Base64::encode(signature), key.publicKey);
        // What open lets through must keep its promises.
        for (const auto& [path, text] : opened.files)
            if (!roam::ContentPack::isAllowedPath(path))
                std::abort();
        if (!opened.files.contains("manifest.json"))
            std::abort();
    } catch (const roam::ContentPackError&) {
    }
    return 0;
}
