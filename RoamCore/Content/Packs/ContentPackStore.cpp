/*
 * Keeps downloaded content packs on disk and decides which content folder the application loads.
 * install() checks the bytes in memory first and creates its staging folder only once they pass.
 * It then compares published ids, moves the folder to its version's name, rewrites "current.json"
 * and clears out older packs. installedDirectory() takes the opposite path: it starts from
 * "current.json", tests the named folder's manifest and gives nothing on any doubt, so callers
 * fall back to the bundled content. No pack state is held in memory, so each call reads the disk
 * again and sees the latest switch.
 */
#include "RoamCore/Content/Packs/ContentPackStore.hpp"

#include <sys/stat.h>

#include <cerrno>
#include <system_error>
#include <utility>
#include <vector>

#include "RoamCore/Content/Packs/ContentPack.hpp"
#include "RoamCore/Records/Packs/AppVersion.hpp"
#include "RoamCore/Records/Packs/ContentPackError.hpp"
#include "RoamCore/Records/Packs/ContentPackManifest.hpp"
#include "RoamCore/Records/Save/PrivateStorage.hpp"
#include "RoamCore/Records/Validation/ContentValidator.hpp"
#include "RoamCore/Support/ContentFile.hpp"
#include "RoamCore/Support/NumberText.hpp"
#include "RoamCore/Support/Sha256.hpp"
#include "RoamCore/Support/Text.hpp"
#include "RoamCore/Support/Uuid.hpp"

namespace roam {

namespace fs = std::filesystem;

namespace {

using Kind = ContentPackError::Kind;

constexpr std::string_view currentFileName = "current.json";
constexpr std::string_view stagingPrefix = ".staging-";
constexpr std::size_t currentFileByteCap = 4096;  // one small object

// Turns every read failure into "no manifest", so callers treat a missing folder and a damaged
// manifest alike.
std::optional<ContentPackManifest> readManifest(const fs::path& directory) {
    try {
        return ContentPackManifest::read(directory);
    } catch (const std::exception&) {
        return std::nullopt;
    }
}

// Removes the staging folder on every way out of an install; an error of that removal is ignored, and a
// folder a crash leaves behind is never used.
class StagingFolder {
  public:
    explicit StagingFolder(fs::path path) : path_(std::move(path)) {
        // mkdir fails when the path already exists, so a staging folder always starts empty and
        // belongs to this install alone.
        if (::mkdir(path_.c_str(), PrivateStorage::folderMode) != 0)
            throw fs::filesystem_error("cannot create folder", path_,
                                       std::error_code(errno, std::generic_category()));
        armed_ = true;
        try {
            PrivateStorage::createDirectory(path_);  // 0700 whatever the umask took
        } catch (...) {
            // A constructor that throws gets no destructor call, so the folder just made has to be
            // removed here by hand.
            std::error_code ignored;
            fs::remove_all(path_, ignored);
            throw;
        }
    }
    // Two copies would both own the folder, and the first to go would delete it under the other.
    StagingFolder(const StagingFolder&) = delete;
    StagingFolder& operator=(const StagingFolder&) = delete;
    ~StagingFolder() {
        if (armed_) {
            std::error_code ignored;
            // After a successful install the folder has been moved away; remove_all on a path that
            // no longer exists does nothing.
            fs::remove_all(path_, ignored);
        }
    }
    const fs::path& path() const { return path_; }

  private:
    fs::path path_;
    bool armed_ = false;
};

}  // namespace

ContentPackStore::Current ContentPackStore::Current::fromJson(const Json& json, const JsonPath& path) {
    const JsonObjectReader r(json, path);
    return Current{r.required<std::int64_t>("packVersion")};
}

void to_json(Json& json, const ContentPackStore::Current& current) {
    JsonObjectWriter w(json);
    w.put("packVersion", current.packVersion);
}

ContentPackStore::ContentPackStore(fs::path directory, fs::path bundled)
    : directory(std::move(directory)), bundled(std::move(bundled)) {}

std::optional<fs::path> ContentPackStore::installedDirectory(std::string_view appVersion) const {
    std::optional<Current> current;
    try {
        current = decodeJsonText<Current>(readContentFile(directory / currentFileName, currentFileByteCap));
    } catch (const std::exception&) {
        return std::nullopt;
    }
    // A "packVersion" of 12 leads to the folder "12". The manifest inside must state 12 as well,
    // so a pack lying under another version's name is refused.
    const fs::path candidate = directory / decimalText(current->packVersion);
    const std::optional<ContentPackManifest> manifest = readManifest(candidate);
    if (!manifest || manifest->formatVersion != ContentPack::formatVersion ||
        manifest->packVersion != current->packVersion)
        return std::nullopt;
    // A newer application may carry newer content of its own; then that is used instead.
    if (const std::optional<ContentPackManifest> own = readManifest(bundled)) {
        // Equal versions go to the bundled content: with 12 bundled, an installed 12 is passed
        // over and 13 is used. When the bundled manifest cannot be read there is nothing to
        // compare with, and any version from 1 up qualifies.
        if (manifest->packVersion <= own->packVersion)
            return std::nullopt;
    } else if (manifest->packVersion < 1) {
        return std::nullopt;
    }
    // Tested on every call, not just at install, because the application version can differ from
    // the one that installed the pack.
    if (!AppVersion::isAtLeast(appVersion, manifest->minAppVersion))
        return std::nullopt;
    return candidate;
}

fs::path ContentPackStore::activeDirectory(std::string_view appVersion) const {
    return installedDirectory(appVersion).value_or(bundled);
}

std::int64_t ContentPackStore::currentVersion(std::string_view appVersion) const {
    const std::optional<ContentPackManifest> manifest = readManifest(activeDirectory(appVersion));
    return manifest ? manifest->packVersion : 0;
}

fs::path ContentPackStore::install(std::span<const std::uint8_t> bytes, const ContentPackRelease& release,
                                   std::span<const std::uint8_t> publicKey,
                                   std::string_view appVersion) const {
    // The sign is tested before the cast, since a negative size would turn into a huge unsigned
    // number.
    if (release.size < 0 || bytes.size() != static_cast<std::uint64_t>(release.size))
        throw ContentPackError(Kind::sizeMismatch);
    if (sha256Hex(bytes) != release.sha256)
        throw ContentPackError(Kind::checksumMismatch);
    const ContentPack pack = ContentPack::open(bytes, release.signature, publicKey);
    // The release description and the manifest inside the pack must agree on all three values; the
    // later steps use them interchangeably.
    if (pack.manifest.formatVersion != release.formatVersion ||
        pack.manifest.packVersion != release.packVersion ||
        pack.manifest.minAppVersion != release.minAppVersion)
        throw ContentPackError(Kind::manifestMismatch);
    // The version to beat is that of the content in use, installed or bundled. If no manifest can
    // be read it counts as 0, so the release must then be at least 1.
    const std::optional<ContentPackManifest> inUse =
        readManifest(installedDirectory(appVersion).value_or(bundled));
    if (release.packVersion <= (inUse ? inUse->packVersion : 0))
        throw ContentPackError(Kind::notNewer);
    if (!AppVersion::isAtLeast(appVersion, pack.manifest.minAppVersion))
        throw ContentPackError(Kind::requiresNewerApp);

    PrivateStorage::createDirectory(directory);
    // Staging lies inside the store's own folder, so the later move is a rename between siblings.
    // The random UUID keeps it apart from folders left by earlier installs.
    const StagingFolder staging(directory / (std::string(stagingPrefix) + Uuid::random().text()));
    pack.extract(staging.path());

    // Has to be determined before "current.json" is rewritten; afterwards the same call would look
    // at the new pack.
    const fs::path previous = installedDirectory(appVersion).value_or(bundled);
    // An id counts as published if either the bundled content or the previous pack lists it. With
    // {a, b} bundled, {b, c} in the previous pack and {a, b} offered, c is missing and the install
    // is refused while the switch has not yet happened.
    std::set<std::string> published = publishedIDs(bundled);
    published.merge(publishedIDs(previous));
    const std::set<std::string> offered = publishedIDs(staging.path());
    std::vector<std::string> removed;
    for (const std::string& id : published)
        if (!offered.contains(id))
            removed.push_back(id);
    if (!removed.empty())
        throw ContentPackError::publishedCityRemoved(std::move(removed));

    const fs::path target = directory / decimalText(release.packVersion);
    {
        std::error_code ignored;
        fs::remove_all(target, ignored);  // a folder left by an install that failed after its move
    }
    // The move comes before the pointer. If the write below fails, "current.json" still names the
    // old pack and the new folder merely lies unused until an install of that version replaces it.
    PrivateStorage::replaceAtomically(staging.path(), target);
    const fs::path current = directory / currentFileName;
    PrivateStorage::writeReplacingAtomically(encodeJsonText(Current{release.packVersion}), current);
    PrivateStorage::secureFile(current);
    // The previous pack survives one more install, so paths handed out before the switch still
    // lead to files. Going from 12 to 13 keeps both and removes 11.
    removeOtherPacks({target.filename().string(), previous.filename().string()});
    return target;
}

// An unreadable or non-UTF-8 list gives an empty set. For old content that means nothing to
// protect; for the offered pack it means every published id is missing, which refuses the install.
std::set<std::string> ContentPackStore::publishedIDs(const fs::path& in) {
    std::string text;
    try {
        text = readContentFile(in / "published-ids.txt");
    } catch (const std::exception&) {
        return {};
    }
    if (!text::isValidUtf8(text))
        return {};
    return ContentValidator::publishedIDs(text);
}

void ContentPackStore::removeOtherPacks(const std::set<std::string>& keeping) const {
    std::error_code error;
    fs::directory_iterator entries(directory, error);
    if (error)
        return;
    // Paths are gathered first and deleted afterwards, because changing a directory while
    // iterating over it leaves open which entries the iterator still reports.
    std::vector<fs::path> doomed;
    // Stepping with an error code: a listing that fails half-way ends the cleaning, it does not throw.
    for (; entries != fs::directory_iterator() && !error; entries.increment(error)) {
        const std::string name = entries->path().filename().string();
        if (keeping.contains(name) || name == currentFileName || name.starts_with(stagingPrefix))
            continue;
        doomed.push_back(entries->path());
    }
    // Tested again because a failed increment also ends the loop; nothing is deleted on the
    // strength of a partial listing.
    if (error)
        return;
    for (const fs::path& path : doomed) {
        std::error_code ignored;
        fs::remove_all(path, ignored);
    }
}

}  // namespace roam
