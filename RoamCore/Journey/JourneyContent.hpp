#pragma once

// The content modules the journey's day step reads that the world catalog does not carry yet: the
// ride roster, the route-stamp texts and the road clues. Each catalog built from a content directory
// has them read from that directory once, on first use; a catalog built in memory has none unless
// they are attached. Once the catalog holds these modules itself, `of` becomes a view of them.

#include <optional>

#include "RoamCore/Encounters/VehicleRoster.hpp"
#include "RoamCore/Letters/RouteStampContent.hpp"
#include "RoamCore/Road/RoadClueContent.hpp"
#include "RoamCore/World/CityCatalog.hpp"

namespace roam {

struct JourneyContent {
    VehicleRoster vehicles;                        // "world/vehicles.json"; empty when absent
    std::optional<RouteStampContent> routeStamps;  // "route-stamps.json"
    std::optional<RoadClueContent> roadClues;      // "road-clues.json"

    // The content of the catalog's source directory, read on the first call for that catalog and
    // kept while the program runs. Read and content errors pass unchanged and are not kept, so a
    // later call tries again.
    static const JourneyContent& of(const CityCatalog& catalog);
    // Gives the catalog (by its generation) this content in place of its directory's.
    static void attach(const CityCatalog& catalog, JourneyContent content);
    // What `of` would read from a content directory.
    static JourneyContent read(const std::filesystem::path& directory);
};

}  // namespace roam
