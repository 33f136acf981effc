// A whole content pack install on arbitrary bytes signed by the fuzzing key (PackSupport.hpp): opened,
// extracted into a staging folder of a fresh store under the scratch space and, when its content
// validates, switched to. A pack fails with ContentPackError or installs a folder the store then
// uses; it never writes outside the store's folder, and a failed install leaves the bundled content
// in use.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>

#include "RoamCore/Content/Packs/ContentPack.hpp"
#include "RoamCore/Content/Packs/ContentPackStore.hpp"
#include "RoamCore/Records/Packs/ContentPackError.hpp"
#include "RoamCore/Records/Packs/ContentPackRelease.hpp"
#include "RoamCore/Support/Sha256.hpp"
#include "tests/fuzz/FuzzSupport.hpp"
#include "tests/fuzz/PackSupport.hpp"

namespace fs = std::filesystem;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    constexpr const char* appVersion = "99.0.0";
    const std::optional<roam::fuzz::FuzzPack> pack = roam::fuzz::signedPackOf(data, size);
    if (!pack)
        return 0;
    const fs::path folder = roam::fuzz::scratchFolder() / "content";
    std::error_code ignored;
    fs::remove_all(folder, ignored);
    const roam::ContentPackStore store(folder, roam::fuzz::shippedContent());
    try {
        // The release a hub would publish for the pack: its own manifest, size, digest and signature.
        const roam::ContentPack opened =
            roam::ContentPack::open(pack->bytes, pack->signature, roam::fuzz::fuzzKey().publicKey);
        const roam::ContentPackRelease release{opened.manifest.packVersion,
                                               opened.manifest.formatVersion,
                                               opened.manifest.minAppVersion,
                                               "https://hub.example/packs/fuzz.pack",
                                               static_cast<std::int64_t>(pack->bytes.size()),
                                               roam::sha256Hex(pack->bytes),
                                               pack->signature};
        const fs::path installed =
            store.install(pack->bytes, release, roam::fuzz::fuzzKey().publicKey, appVersion);
        if (installed.parent_path() != folder || store.activeDirectory(appVersion) != installed)
            std::abort();
    } catch (const roam::ContentPackError&) {
        if (store.activeDirectory(appVersion) != roam::fuzz::shippedContent())
            std::abort();
    }
    return 0;
}
