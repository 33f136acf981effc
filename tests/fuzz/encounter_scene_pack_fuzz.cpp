// An encounter scene pack as the scene server or the hub may send it: arbitrary bytes must fail
// cleanly, and a pack that decodes must have the shape its rules promise.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "RoamCore/Records/Encounters/EncounterScenePack.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    try {
        const roam::EncounterScenePack pack = roam::EncounterScenePack::decode(bytes, std::nullopt);
        if (pack.spots.empty() || pack.spots.size() > roam::EncounterScenePack::maxFormat2Spots)
            std::abort();
        for (const roam::EncounterSceneSnapshot& spot : pack.spots)
            if (spot.rows.size() != 68 || spot.lines.empty() || spot.drawLine(7, pack.cityId).empty())
                std::abort();
        (void)pack.spot(-3);
    } catch (const roam::DecodingError&) {
    }
    return 0;
}
