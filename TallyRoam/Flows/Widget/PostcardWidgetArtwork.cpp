/*
 * Turns a picture or ready PNG bytes into an artwork record, with both ways ending in the same
 * `make`, which names the file after its bytes. Having no picture is an ordinary result here, not
 * an error.
 */
#include "TallyRoam/Flows/Widget/PostcardWidgetArtwork.hpp"

#include <QByteArray>
#include <QCryptographicHash>

#include "RoamCore/Display/Letters/PostcardWidgetSnapshot.hpp"
#include "RoamCore/Display/Pixels/PixelPng.hpp"

namespace roam::app {

std::string PostcardWidgetArtwork::nameFor(const std::vector<std::uint8_t>& png) {
    const QByteArray digest = QCryptographicHash::hash(
        QByteArrayView(reinterpret_cast<const char*>(png.data()), static_cast<qsizetype>(png.size())),
        QCryptographicHash::Sha256);
    return std::string(PostcardWidgetSnapshot::imagePrefix) + digest.toHex().toStdString() + ".png";
}

std::optional<PostcardWidgetArtwork> PostcardWidgetArtwork::make(Source source, std::vector<std::uint8_t> png) {
    if (png.empty())
        return std::nullopt;
    // The name must be made before `png` is moved into the record, or it would be the digest of
    // emptied bytes.
    std::string name = nameFor(png);
    return PostcardWidgetArtwork{std::move(source), std::move(name), std::move(png)};
}

std::optional<PostcardWidgetArtwork> PostcardWidgetArtwork::make(Source source, const PixelBuffer& picture) {
    std::vector<std::uint8_t> png;
    try {
        // Only an encoding failure becomes an empty result; other exceptions go on to the caller.
        png = PixelPng::encode(picture);
    } catch (const PixelPng::PixelPngError&) {
        return std::nullopt;
    }
    return make(std::move(source), std::move(png));
}

}  // namespace roam::app
