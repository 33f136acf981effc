#include "RoamCore/Records/Pets/ItemIcons.hpp"

#include "RoamCore/Support/ContentFile.hpp"
#include "RoamCore/Support/Json.hpp"

namespace roam::ItemIcons {

std::map<std::string, PixelSprite> read(const std::filesystem::path& directory) {
    return decodeJsonText<std::map<std::string, PixelSprite>>(readContentFile(directory / file));
}

}  // namespace roam::ItemIcons
