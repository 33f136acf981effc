// ContentPack::open on arbitrary bytes, signed by the fuzzing key (PackSupport.hpp), so that inputs
// reach the walker, the inflate, the archive's JSON, the path rules, the bounds and the manifest.

#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "RoamCore/Content/Packs/ContentPack.hpp"
#include "RoamCore/Records/Packs/ContentPackError.hpp"
#include "tests/fuzz/PackSupport.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::optional<roam::fuzz::FuzzPack> pack = roam::fuzz::signedPackOf(data, size);
    if (!pack)
        return 0;
    try {
        const roam::ContentPack opened =
            roam::ContentPack::open(pack->bytes, pack->signature, roam::fuzz::fuzzKey().publicKey);
        // What open lets through must keep its promises.
        if (opened.files.size() > roam::ContentPack::maximumFiles)
            std::abort();
        for (const auto& [path, text] : opened.files)
            if (!roam::ContentPack::isAllowedPath(path))
                std::abort();
        if (!opened.files.contains("manifest.json"))
            std::abort();
    } catch (const roam::ContentPackError&) {
    }
    return 0;
}
