#pragma once

// The small animated picture a mail route's chapter may carry, with the user's own pet standing at the
// scene's anchor in every frame. `MailRouteSceneFrames` keeps the last scene's frames so a page laid
// out again with the same scene and pet shows the very same images.
//
//     MailRouteSceneFrames cache;
//     const std::vector<QImage>& frames = cache.frames({.scene = scene, .pet = letter.pet, …});

#include <optional>
#include <vector>

#include "RoamCore/Content/Pets/PetCatalog.hpp"
#include "RoamCore/Records/Letters/MailRouteScene.hpp"
#include "RoamCore/Records/Pets/TravellerIdentity.hpp"
#include "RoamCore/Support/PixelBuffer.hpp"

#include <QImage>

namespace roam::app {

struct MailRouteSceneInput {
    const MailRouteScene& scene;
    PetID pet;
    PetForm form = PetForm::hatchling;
    std::optional<TravellerIdentity> identity = std::nullopt;
    const PetCatalog& pets;
};

namespace MailRouteSceneArt {

// One frame at one pixel per symbol: palette colours, a symbol the palette lacks left transparent, and
// the pet's body drawn on the row above the anchor, centred on its column; whatever falls outside the
// picture is dropped.
PixelBuffer framePixels(const MailRouteScene& scene, std::size_t frame, const PixelBuffer& body,
                        const PetPalette& palette);

// One image per entry of the scene's sequence; a frame played twice is the same image twice.
std::vector<QImage> frames(const MailRouteSceneInput& input);

}  // namespace MailRouteSceneArt

class MailRouteSceneFrames {
  public:
    const std::vector<QImage>& frames(const MailRouteSceneInput& input);

  private:
    struct Key {
        MailRouteScene scene;
        PetID pet;
        PetForm form;
        std::optional<TravellerIdentity> identity;
        const PetCatalog* pets;  // by identity: a reloaded catalog draws anew
        bool operator==(const Key&) const = default;
    };
    std::optional<Key> key_;
    std::vector<QImage> frames_;
};

}  // namespace roam::app
