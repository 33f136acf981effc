#pragma once

// The content a start runs on, chosen and loaded: an installed content pack's folder when its themes and
// catalog are usable, else the application's own. The city catalog is the largest read of a start, so a
// host can have it loaded on a worker thread while it does its own start-up work; the model then takes
// the loaded values instead of reading the same files again, and loads them itself when the read-ahead
// was made for another folder.
//
//     ContentReadAhead ahead(dataFolder, applicationContentFolder(), AppModel::appVersion());
//     ...  // the fonts, the instance channel, the services
//     AppModel model({..., .directory = dataFolder, .contentReadAhead = std::move(ahead)});

#include <filesystem>
#include <future>
#include <optional>
#include <string>
#include <string_view>

#include "RoamCore/Content/Catalog/CityCatalog.hpp"
#include "RoamCore/Content/Packs/ContentPackStore.hpp"
#include "RoamCore/Records/World/ThemeDefinition.hpp"

namespace roam::app {

struct LoadedContent {
    std::filesystem::path directory;     // the folder the content was read from
    std::optional<ThemeCatalog> themes;  // none: the folder's themes could not be read
    std::optional<CityCatalog> catalog;  // none: the folder's catalog could not be read
};

struct ContentSources {
    std::filesystem::path own;                        // the application's own content
    std::optional<ContentPackStore> packs;            // the installed packs; none: `own` (or `fixed`) only
    std::string_view appVersion;                      // which installed pack fits this application
    std::optional<std::filesystem::path> fixed = {};  // a folder used as given, with no fallback
    std::optional<ThemeCatalog> themes = {};          // given themes, read from no folder
    std::optional<CityCatalog> catalog = {};          // a given catalog, read from no folder
};

// The application's own content folder: the resources' "Content", else "Content" in the working folder.
std::filesystem::path applicationContentFolder();

// Themes and a catalog that a start can run on: both read, and enough active cities to travel between.
bool usableContent(const std::optional<ThemeCatalog>& themes, const std::optional<CityCatalog>& catalog);

// The content in force from `sources`: an installed pack that turns out unusable gives way to `own`.
LoadedContent loadContent(const ContentSources& sources);

class ContentReadAhead {
  public:
    // Starts the worker at once on the content in force for the data folder `dataDirectory` (its packs
    // in "content") over the application's own content `own`.
    ContentReadAhead(std::filesystem::path dataDirectory, std::filesystem::path own, std::string appVersion);

    // What the worker loaded, waiting for it while it still reads, when it read for this data folder and
    // this own content; none otherwise. A failure of the read comes out here as the plain load's would.
    std::optional<LoadedContent> take(const std::filesystem::path& dataDirectory,
                                      const std::filesystem::path& own) const;

  private:
    std::filesystem::path dataDirectory_;
    std::filesystem::path own_;
    std::shared_future<LoadedContent> loaded_;
};

}  // namespace roam::app
