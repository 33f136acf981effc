/*
 * Draws a mail route's scene into images, one per frame, and arranges them in playing order. The
 * pet's body is drawn once and stamped on each frame by framePixels; the sequence then picks among
 * the finished images, so a repeated frame costs no second drawing. MailRouteSceneFrames keeps the
 * last result and draws again only when its key differs.
 */
#include "TallyRoam/Views/Letters/Scenes/MailRouteSceneArt.hpp"

#include "RoamCore/Display/Pets/PetPixels.hpp"
#include "RoamCore/Support/PixelSprite.hpp"
#include "TallyRoam/Views/Pixel/PixelImage.hpp"

namespace roam::app {

namespace MailRouteSceneArt {

PixelBuffer framePixels(const MailRouteScene& scene, std::size_t frame, const PixelBuffer& body,
                        const PetPalette& palette) {
    const std::int64_t width = scene.width();
    const std::int64_t height = scene.height();
    PixelBuffer picture;
    picture.width = width;
    picture.height = height;
    picture.pixels.assign(static_cast<std::size_t>(width * height), std::nullopt);
    // An index past the last frame throws here. Missing rows, or rows shorter than the scene,
    // leave their cells transparent.
    const std::vector<std::string>& rows = scene.frames.at(frame);
    for (std::int64_t y = 0; y < height && y < static_cast<std::int64_t>(rows.size()); ++y) {
        const std::vector<std::string> symbols = PixelSprite::characters(rows[static_cast<std::size_t>(y)]);
        for (std::int64_t x = 0; x < width && x < static_cast<std::int64_t>(symbols.size()); ++x)
            picture.pixels[static_cast<std::size_t>(x + y * width)] =
                palette.color(symbols[static_cast<std::size_t>(x)]);
    }
    if (!scene.pet || scene.pet->size() < 2)
        return picture;
    const std::int64_t anchorX = (*scene.pet)[0];
    const std::int64_t anchorY = (*scene.pet)[1];
    for (std::int64_t i = 0; i < body.height; ++i)
        for (std::int64_t j = 0; j < body.width; ++j) {
            // With the anchor at (10, 12), a body 8 wide and 6 high covers columns 6 to 13 and
            // rows 6 to 11, so its feet rest just above the anchor.
            const std::int64_t x = anchorX + j - body.width / 2;
            const std::int64_t y = anchorY + i - body.height;
            const std::size_t source = static_cast<std::size_t>(j + i * body.width);
            // A transparent body pixel is skipped so that the scene shows through it.
            if (x < 0 || y < 0 || x >= width || y >= height || source >= body.pixels.size() ||
                !body.pixels[source])
                continue;
            picture.pixels[static_cast<std::size_t>(x + y * width)] = body.pixels[source];
        }
    return picture;
}

std::vector<QImage> frames(const MailRouteSceneInput& input) {
    const PixelBuffer body =
        PetPixels::body(input.pet, input.pets, {.form = input.form, .identity = input.identity});
    std::vector<QImage> images;
    images.reserve(input.scene.frames.size());
    for (std::size_t frame = 0; frame < input.scene.frames.size(); ++frame)
        images.push_back(PixelImage::make(framePixels(input.scene, frame, body, input.pets.palette())));
    std::vector<QImage> played;
    // An index outside the frames is skipped, so fewer images than sequence entries may come back.
    for (const std::int64_t index : input.scene.sequence)
        if (index >= 0 && static_cast<std::size_t>(index) < images.size())
            played.push_back(images[static_cast<std::size_t>(index)]);  // shares the image's data
    return played;
}

}  // namespace MailRouteSceneArt

const std::vector<QImage>& MailRouteSceneFrames::frames(const MailRouteSceneInput& input) {
    Key key{.scene = input.scene,
            .pet = input.pet,
            .form = input.form,
            .identity = input.identity,
            .pets = &input.pets};
    if (key_ != key) {
        // Drawn before the key is stored: if drawing throws, the old key and frames still belong
        // together.
        frames_ = MailRouteSceneArt::frames(input);
        key_ = std::move(key);
    }
    return frames_;
}

}  // namespace roam::app
