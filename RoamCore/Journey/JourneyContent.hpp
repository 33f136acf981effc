#pragma once

// The content module the journey's day step reads that the world catalog does not carry yet: the
// road clues. Each catalog built from a content directory has it read from that directory once, on
// first use; a catalog built in memory has none unless it is attached. Once the catalog holds the
// module itself, `of` becomes a view of it.

#include <filesystem>
#include <optional>

#include "RoamCore/Catalog/CityCatalog.hpp"
#include "RoamCore/Road/RoadClueContent.hpp"

namespace roam {

struct JourneyContent {
    std::optional<RoadClueContent> roadClues;  // "road-clues.json"

    // The content of the catalog's source directory, read on the first call for that catalog and
    // kept while the program runs. Read and content errors pass unchanged and are not kept, so a
    // later call tries again.
    static const JourneyContent& of(const CityCatalog& catalog);
    // Gives the catalog (by its generation) this content in place of its directory's; call it before
    // the catalog's first use, as a reference `of` gave out earlier does not see the change.
    static void attach(const CityCatalog& catalog, JourneyContent content);
    // What `of` reads from a content directory.
    static JourneyContent read(const std::filesystem::path& directory);
};

}  // namespace roam
