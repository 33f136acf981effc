// A courier as the hub sends it: decoding and the validity test on arbitrary bytes must fail
// cleanly, and a courier that passes both must hold the sprite and texts they promise.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <set>
#include <string>
#include <string_view>

#include "RoamCore/Records/Encounters/CourierSnapshot.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const std::set<std::string> palette{"k", "w", "r", "y"};
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    try {
        const roam::CourierSnapshot courier = roam::decodeJsonText<roam::CourierSnapshot>(bytes);
        if (!courier.isValid(palette))
            return 0;
        if (courier.sprite.rows.size() != 20 || courier.id.empty() || courier.names.at("en").empty())
            std::abort();
    } catch (const roam::DecodingError&) {
    }
    return 0;
}
