#include "RoamCore/Records/Save/PrivateStorage.hpp"
#include "RoamCore/Support/Sha256.hpp"
#include "RoamCore/Support/Text.hpp"
#include "TallyRoam/Platform/HttpClient.hpp"

#include "TallyRoam/Services/Scenes/EncounterSceneStore.hpp"

#include <QBuffer>
#include <QByteArray>
#include <QImageReader>
#include <fstream>

namespace roam::app {

namespace fs = std::filesystem;

namespace {

using namespace std::chrono_literals;

// A base URL the store may talk to: https with a host, or http to this machine only.
std::optional<std::string> allowedURL(const std::optional<std::string>& url) {
    if (!url)
        return std::nullopt;
    try {
        HttpUrl::check(*url);
        return url;
    } catch (const HttpError&) {
        return std::nullopt;
    }
}

std::optional<std::string> configuredURL(const std::optional<std::string>& text,
                                         const std::optional<std::string>& fallback) {
    if (!text)
        return fallback;
    const std::string trimmed = text::trimmed(*text);
    if (trimmed.empty())
        return std::nullopt;  // a blank setting switches the server off
    return allowedURL(trimmed);
}

// `base` joined with a path below it, one slash between.
std::string joined(const std::string& base, std::string_view path) {
    std::string url = base;
    if (url.empty() || url.back() != '/')
        url += '/';
    url += path;
    return url;
}

// At most maximumBytes of the file; none when it cannot be read or is longer.
std::optional<std::string> readBounded(const fs::path& file, std::int64_t maximumBytes) {
    std::ifstream in(file, std::ios::binary);
    if (!in)
        return std::nullopt;
    std::string bytes(static_cast<std::size_t>(maximumBytes) + 1, '\0');
    in.read(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    if (in.bad())
        return std::nullopt;
    bytes.resize(static_cast<std::size_t>(in.gcount()));
    if (static_cast<std::int64_t>(bytes.size()) > maximumBytes)
        return std::nullopt;
    return bytes;
}

std::optional<EncounterScenePack> decodedPack(const std::string& bytes, const std::string& cityID,
                                              std::int64_t version, const std::optional<City>& city) {
    try {
        EncounterScenePack pack = EncounterScenePack::decode(bytes, city);
        if (pack.cityId != cityID || pack.schemaVersion != version)
            return std::nullopt;
        return pack;
    } catch (const std::exception&) {
        return std::nullopt;
    }
}

// Every test of the reference, in order: length, digest, a complete PNG of the stated size.
std::optional<QImage> decodeImage(const std::string& bytes, const EncounterSceneImage& ref) {
    if (static_cast<std::int64_t>(bytes.size()) != ref.bytes || sha256Hex(bytes) != ref.sha256)
        return std::nullopt;
    QByteArray data = QByteArray::fromRawData(bytes.data(), static_cast<qsizetype>(bytes.size()));
    QBuffer buffer(&data);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer, "png");
    reader.setDecideFormatFromContent(false);
    if (!reader.canRead() ||
        reader.size() != QSize(static_cast<int>(ref.width), static_cast<int>(ref.height)))
        return std::nullopt;
    QImage image = reader.read();
    if (image.isNull() || image.width() != ref.width || image.height() != ref.height)
        return std::nullopt;
    return image;
}

void cache(const std::string& bytes, const fs::path& folder, const fs::path& file) {
    try {
        PrivateStorage::createDirectory(folder);
    } catch (const std::exception&) {
        // The write below fails too and says so by not caching.
    }
    try {
        PrivateStorage::writeReplacingAtomically(std::string_view(bytes), folder / file);
        PrivateStorage::secureFile(folder / file);
    } catch (const std::exception&) {
        // The pack is still used; the next load fetches it again.
    }
}

// Joins the fetch already running for `key`, or runs `work` on this thread as the one every later
// caller for the key joins until it ends; the caller that ran it clears the entry.
template <class Key, class Result, class Work>
Result joinOrRun(std::mutex& lock, std::map<Key, std::shared_future<Result>>& running, const Key& key,
                 Work work) {
    std::packaged_task<Result()> task;
    std::shared_future<Result> shared;
    {
        std::lock_guard guard(lock);
        if (const auto found = running.find(key); found != running.end()) {
            shared = found->second;
        } else {
            task = std::packaged_task<Result()>(std::move(work));
            shared = task.get_future().share();
            running.emplace(key, shared);
        }
    }
    if (!task.valid())
        return shared.get();
    task();
    Result result = shared.get();
    std::lock_guard guard(lock);
    running.erase(key);
    return result;
}

}  // namespace

EncounterSceneStore::EncounterSceneStore(Options options)
    : cacheDirectory_(std::move(options.cacheDirectory)),
      artDirectory_(cacheDirectory_.parent_path() / "encounter-art"),
      v2BaseURL_(allowedURL(options.v2BaseURL)),
      fallbackHubURL_(allowedURL(options.fallbackHubURL)),
      download_(std::move(options.download)),
      baseURL_(allowedURL(options.baseURL)) {}

EncounterSceneStore::Download EncounterSceneStore::httpDownload(std::shared_ptr<HttpClient> client) {
    return [client = std::move(client)](const std::string& url, std::int64_t maxBytes) {
        HttpRequest request;
        request.url = url;
        request.timeout = 60s;
        request.maxBodyBytes = static_cast<std::size_t>(std::max<std::int64_t>(0, maxBytes));
        HttpResponse response = client->send(request);
        if (response.status != 200)
            throw HttpError(HttpError::Kind::transport, "The server's answer was not usable.");
        return std::move(response.body);
    };
}

const std::string& EncounterSceneStore::defaultBaseURL() {
    static const std::string url = "https://scenes.pikkapak.app/pikkapak-scenes/v1";
    return url;
}

const std::string& EncounterSceneStore::defaultV2BaseURL() {
    static const std::string url = "https://scenes.pikkapak.app/pikkapak-scenes/v2";
    return url;
}

std::optional<std::string> EncounterSceneStore::configuredBaseURL(
    const std::map<std::string, std::string>& environment, const Json& info, bool hubConfigured) {
    std::optional<std::string> text;
    if (const auto found = environment.find("TALLY_ROAM_SCENES_URL"); found != environment.end())
        text = found->second;
    else if (info.is_object() && info.contains("RoamScenesURL") && info["RoamScenesURL"].is_string())
        text = info["RoamScenesURL"].get<std::string>();
    return configuredURL(text, hubConfigured ? std::optional(defaultBaseURL()) : std::nullopt);
}

std::optional<std::string> EncounterSceneStore::configuredV2BaseURL(
    const std::map<std::string, std::string>& environment, bool hubConfigured) {
    std::optional<std::string> text;
    if (const auto found = environment.find("TALLY_ROAM_SCENES_V2_URL"); found != environment.end())
        text = found->second;
    return configuredURL(text, hubConfigured ? std::optional(defaultV2BaseURL()) : std::nullopt);
}

bool EncounterSceneStore::isValidCityID(std::string_view cityID) {
    if (cityID.empty() || cityID.size() > longestCityID || cityID == "." || cityID == "..")
        return false;
    return std::all_of(cityID.begin(), cityID.end(), [](char c) {
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' ||
               c == '_' || c == '.';
    });
}

std::optional<QImage> EncounterSceneStore::validatedImage(const EncounterSceneImage& image,
                                                          const fs::path& folder) {
    if (!image.isValid())
        return std::nullopt;
    const auto bytes = readBounded(folder / (image.sha256 + ".png"), image.bytes);
    if (!bytes)
        return std::nullopt;
    return decodeImage(*bytes, image);
}

std::optional<PixelBuffer> EncounterSceneStore::scenePicture(const EncounterPhoto& photo,
                                                             const std::optional<fs::path>& folder) {
    if (!folder || !photo.scene || !photo.scene->image)
        return std::nullopt;
    const auto picture = validatedImage(*photo.scene->image, *folder);
    if (!picture)
        return std::nullopt;
    const QImage opaque = picture->convertToFormat(QImage::Format_RGB32);
    PixelBuffer pixels = PixelBuffer::transparent(opaque.width(), opaque.height());
    for (int y = 0; y < opaque.height(); ++y) {
        const auto* line = reinterpret_cast<const QRgb*>(opaque.constScanLine(y));
        for (int x = 0; x < opaque.width(); ++x)
            pixels.pixels[static_cast<std::size_t>(y) * static_cast<std::size_t>(opaque.width()) +
                          static_cast<std::size_t>(x)] = static_cast<std::uint32_t>(line[x]) & 0xFFFFFF;
    }
    return pixels;
}

std::optional<EncounterScenePack> EncounterSceneStore::cachedPack(const std::string& cityID,
                                                                  const std::optional<City>& city) const {
    if (!isValidCityID(cityID))
        return std::nullopt;
    const std::string file = cityID + ".json";
    if (const auto bytes = readBounded(cacheDirectory_ / "v2" / file, v2PackLimit))
        if (auto pack = decodedPack(*bytes, cityID, 2, city))
            return pack;
    if (const auto bytes = readBounded(cacheDirectory_ / file, v1PackLimit))
        if (auto pack = decodedPack(*bytes, cityID, 1, city))
            return pack;
    return std::nullopt;
}

std::optional<EncounterScenePack> EncounterSceneStore::load(const std::string& cityID,
                                                            const std::optional<City>& city) {
    if (!isValidCityID(cityID))
        return std::nullopt;
    const auto cached = cachedPack(cityID, city);
    if (cached && (cached->schemaVersion == 2 || !v2BaseURL_))
        return cached;

    const std::string file = cityID + ".json";
    std::optional<std::string> v1;
    {
        std::lock_guard guard(lock_);
        v1 = baseURL_ ? std::optional(joined(*baseURL_, file)) : std::nullopt;
    }
    const auto v2 = v2BaseURL_ ? std::optional(joined(*v2BaseURL_, file)) : std::nullopt;
    const auto hub = fallbackHubURL_
                         ? std::optional(joined(*fallbackHubURL_, "v1/cities/" + cityID + "/scenes"))
                         : std::nullopt;
    return joinOrRun(lock_, inFlight_, cityID,
                     [download = download_, folder = cacheDirectory_, file, v2, v1, hub, cached, cityID,
                      city]() -> std::optional<EncounterScenePack> {
                         const auto fetch = [&](const std::string& url, std::int64_t version,
                                                std::int64_t limit) -> std::optional<EncounterScenePack> {
                             if (!download)
                                 return std::nullopt;
                             std::string bytes;
                             try {
                                 bytes = download(url, limit);
                             } catch (...) {
                                 return std::nullopt;
                             }
                             if (static_cast<std::int64_t>(bytes.size()) > limit)
                                 return std::nullopt;
                             auto pack = decodedPack(bytes, cityID, version, city);
                             if (pack)
                                 cache(bytes, version == 2 ? folder / "v2" : folder, file);
                             return pack;
                         };
                         if (v2)
                             if (auto pack = fetch(*v2, 2, v2PackLimit))
                                 return pack;
                         // A cached version 1 pack is final for the older sources.
                         if (cached)
                             return cached;
                         for (const auto& url : {v1, hub})
                             if (url)
                                 if (auto pack = fetch(*url, 1, v1PackLimit))
                                     return pack;
                         return std::nullopt;
                     });
}

std::optional<fs::path> EncounterSceneStore::loadImage(const EncounterSceneImage& image) {
    if (!image.isValid())
        return std::nullopt;
    const fs::path local = artDirectory_ / (image.sha256 + ".png");
    if (validatedImage(image, artDirectory_))
        return local;
    if (!v2BaseURL_)
        return std::nullopt;
    const std::string remote = joined(*v2BaseURL_, "img/" + image.sha256 + ".png");

    return joinOrRun(
        lock_, inFlightImages_, image,
        [download = download_, folder = artDirectory_, local, remote, image]() -> std::optional<fs::path> {
            if (!download)
                return std::nullopt;
            std::string bytes;
            try {
                bytes = download(remote, image.bytes);
            } catch (...) {
                return std::nullopt;
            }
            if (!decodeImage(bytes, image))
                return std::nullopt;
            try {
                PrivateStorage::createDirectory(folder);
                PrivateStorage::writeReplacingAtomically(std::string_view(bytes), local);
                PrivateStorage::secureFile(local);
            } catch (const std::exception&) {
                return std::nullopt;  // an image that is not cached is not used
            }
            return local;
        });
}

void EncounterSceneStore::setBaseURL(std::optional<std::string> baseURL) {
    std::lock_guard guard(lock_);
    baseURL_ = allowedURL(baseURL);
}

std::optional<std::string> EncounterSceneStore::baseURL() const {
    std::lock_guard guard(lock_);
    return baseURL_;
}

}  // namespace roam::app
