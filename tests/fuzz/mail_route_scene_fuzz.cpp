// A mail-route scene file as a content pack may bring it: decoding and the scene rules on arbitrary
// bytes must fail cleanly, and a scene the rules accept must have the shape they promise.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <set>
#include <string>
#include <string_view>

#include "RoamCore/Records/Letters/MailRouteScene.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const std::set<std::string> symbols{".", "k", "w", "b", "y"};
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    try {
        const roam::MailRouteScene scene = roam::decodeJsonText<roam::MailRouteScene>(bytes);
        if (!scene.isValid(symbols))
            return 0;
        if (scene.width() < 1 || scene.width() > roam::MailRouteScene::maxWidth || scene.height() < 1 ||
            scene.height() > roam::MailRouteScene::maxHeight || scene.frames.empty())
            std::abort();
    } catch (const roam::DecodingError&) {
    }
    return 0;
}
