/*
 * Chooses a content folder, loads themes and a catalog from it, and can do so ahead of time on a
 * worker thread. Read failures become empty optionals, which usableContent judges and loadContent
 * may answer by loading again from the application's own folder. ContentReadAhead runs that same
 * loadContent from its constructor and keeps the result in a shared future, which take hands out
 * only for matching folders.
 */
#include "TallyRoam/Model/ContentReadAhead.hpp"

#include <utility>

#include "TallyRoam/Platform/ApplicationResources.hpp"

namespace roam::app {

namespace fs = std::filesystem;

namespace {

// A journey needs a city to leave and one to reach.
constexpr std::size_t minimumActiveCities = 2;

std::optional<ThemeCatalog> loadThemes(const std::optional<ThemeCatalog>& given, const fs::path& content) {
    if (given)
        return given;
    try {
        return ThemeCatalog::load(content / "themes");
    } catch (const std::exception&) {
        return std::nullopt;
    }
}

std::optional<CityCatalog> loadCatalog(const std::optional<CityCatalog>& given, const fs::path& content,
                                       const std::optional<fs::path>& bundledMemory) {
    if (given)
        return given;
    try {
        return CityCatalog::load(content, bundledMemory);
    } catch (const std::exception&) {
        return std::nullopt;
    }
}

}  // namespace

fs::path applicationContentFolder() {
    if (const std::optional<fs::path> resources = ApplicationResources::folder())
        return *resources / "Content";
    return "Content";
}

bool usableContent(const std::optional<ThemeCatalog>& themes, const std::optional<CityCatalog>& catalog) {
    return themes && catalog && catalog->active().size() >= minimumActiveCities;
}

LoadedContent loadContent(const ContentSources& sources) {
    const std::optional<ContentPackStore>& packs = sources.packs;
    LoadedContent loaded;
    loaded.directory = sources.fixed ? *sources.fixed
                       : packs       ? packs->activeDirectory(sources.appVersion)
                                     : sources.own;
    loaded.themes = loadThemes(sources.themes, loaded.directory);
    loaded.catalog = loadCatalog(sources.catalog, loaded.directory,
                                 packs ? std::optional<fs::path>(sources.own) : std::nullopt);
    // A pack with one active city falls below the minimum of two and is replaced here. Given
    // themes or a given catalog survive the reload, and its result is not checked again, so a
    // caller can still receive unusable content.
    if (packs && loaded.directory != sources.own && !usableContent(loaded.themes, loaded.catalog)) {
        loaded.directory = sources.own;
        loaded.themes = loadThemes(sources.themes, sources.own);
        loaded.catalog = loadCatalog(sources.catalog, sources.own, std::nullopt);
    }
    return loaded;
}

ContentReadAhead::ContentReadAhead(fs::path dataDirectory, fs::path own, std::string appVersion)
    : dataDirectory_(std::move(dataDirectory)), own_(std::move(own)) {
    // The lambda holds its own copies and never touches this object, which may be moved while the
    // worker runs. `version` lives in the lambda, so the string_view made from it stays valid
    // throughout the load.
    loaded_ =
        std::async(std::launch::async, [packs = dataDirectory_ / "content", own = own_,
                                        version = std::move(appVersion)] {
            return loadContent({.own = own, .packs = ContentPackStore(packs, own), .appVersion = version});
        }).share();
}

std::optional<LoadedContent> ContentReadAhead::take(const fs::path& dataDirectory,
                                                    const fs::path& own) const {
    // A moved-from object has no valid future, and get() on one is undefined. The shared future
    // lets the result be copied out more than once.
    if (dataDirectory != dataDirectory_ || own != own_ || !loaded_.valid())
        return std::nullopt;
    return loaded_.get();
}

}  // namespace roam::app
