#pragma once

// The per-city encounter scene packs and the spot pictures that version 2 packs refer to: fetched from
// the version 2 scene server, else the version 1 server, else the hub, checked whole before use, and
// cached in the data folder ("scenes", "scenes/v2", "encounter-art") without expiry.
//
//     EncounterSceneStore scenes({.cacheDirectory = data / "scenes", .v2BaseURL = v2, .download = get});
//     if (auto pack = scenes.load("kyoto", catalog.find("kyoto"))) …      // blocks: a worker thread
//     if (auto file = scenes.loadImage(*spot.image)) …
//
// Nothing here fails loudly: any failure is none. Calls may come from several threads at once; those
// for one city (or one image) share one download.

#include <cstdint>
#include <filesystem>
#include <functional>
#include <future>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>

#include "RoamCore/Records/Encounters/EncounterPhoto.hpp"
#include "RoamCore/Records/Encounters/EncounterScenePack.hpp"
#include "RoamCore/Records/Encounters/EncounterSceneSnapshot.hpp"
#include "RoamCore/Records/World/City.hpp"
#include "RoamCore/Support/Json.hpp"
#include "RoamCore/Support/PixelBuffer.hpp"

#include <QImage>

namespace roam::app {

class HttpClient;

class EncounterSceneStore {
  public:
    // GET the URL and return a 200 answer's body, never more than maxBytes of it; throws otherwise.
    using Download = std::function<std::string(const std::string& url, std::int64_t maxBytes)>;

    struct Options {
        std::filesystem::path cacheDirectory;                 // "scenes" in the data folder
        std::optional<std::string> baseURL = std::nullopt;    // the version 1 scene server
        std::optional<std::string> v2BaseURL = std::nullopt;  // the version 2 server, the only image source
        std::optional<std::string> fallbackHubURL =
            std::nullopt;        // the hub, the last source of version 1 packs
        Download download = {};  // none: nothing is ever downloaded
    };

    static constexpr std::int64_t v2PackLimit = 98'304;  // bytes
    static constexpr std::int64_t v1PackLimit = 65'536;  // bytes
    static constexpr std::size_t longestCityID = 96;

    explicit EncounterSceneStore(Options options);

    // A download over `client`: 60 s, status 200 only, redirects refused, the body capped as asked.
    static Download httpDownload(std::shared_ptr<HttpClient> client);
    // The version 1 base: "TALLY_ROAM_SCENES_URL" when the environment has it at all (blank switches
    // the server off), else the string "RoamScenesURL" of the application's info, else the built-in
    // default when a hub is configured.
    static std::optional<std::string> configuredBaseURL(const std::map<std::string, std::string>& environment,
                                                        const Json& info, bool hubConfigured);
    // The version 2 base: "TALLY_ROAM_SCENES_V2_URL", else the built-in default when a hub is configured.
    static std::optional<std::string> configuredV2BaseURL(
        const std::map<std::string, std::string>& environment, bool hubConfigured);
    static const std::string& defaultBaseURL();
    static const std::string& defaultV2BaseURL();
    // 1 to 96 ASCII letters, digits, "-", "_" and ".", and neither "." nor "..".
    static bool isValidCityID(std::string_view cityID);
    // The cached image in `folder`, decoded, when it passes every test of its reference.
    static std::optional<QImage> validatedImage(const EncounterSceneImage& image,
                                                const std::filesystem::path& folder);
    // The picture of a photo's scene for its postcard, opaque (a transparent pixel reads as black, as the
    // spot's own art does): none without a folder, a scene picture, or one that passes validatedImage.
    static std::optional<PixelBuffer> scenePicture(const EncounterPhoto& photo,
                                                   const std::optional<std::filesystem::path>& folder);

    // The best pack on disk: version 2 first, then version 1.
    std::optional<EncounterScenePack> cachedPack(const std::string& cityID,
                                                 const std::optional<City>& city) const;
    // A cached version 2 pack, else a fresh fetch, else a cached version 1 pack; blocks.
    std::optional<EncounterScenePack> load(const std::string& cityID, const std::optional<City>& city);
    // The file of the verified cached image, downloading it from the version 2 server when missing; blocks.
    std::optional<std::filesystem::path> loadImage(const EncounterSceneImage& image);

    // The hub configuration may move the version 1 server while the store lives.
    void setBaseURL(std::optional<std::string> baseURL);
    std::optional<std::string> baseURL() const;
    const std::filesystem::path& artDirectory() const { return artDirectory_; }

  private:
    std::filesystem::path cacheDirectory_;
    std::filesystem::path artDirectory_;
    std::optional<std::string> v2BaseURL_;
    std::optional<std::string> fallbackHubURL_;
    Download download_;

    mutable std::mutex lock_;
    std::optional<std::string> baseURL_;
    std::map<std::string, std::shared_future<std::optional<EncounterScenePack>>> inFlight_;
    std::map<EncounterSceneImage, std::shared_future<std::optional<std::filesystem::path>>> inFlightImages_;
};

}  // namespace roam::app
