/*
 * Decodes each scene pack in the content directory and compares the set of packed cities with the
 * city files. Packs are read first, because the second loop looks up the ids collected by the
 * first.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <string>

#include "RoamCore/Records/Encounters/EncounterScenePack.hpp"
#include "RoamCore/Support/ContentFile.hpp"
#include "tools/support/SourceDir.hpp"

namespace roam {
namespace {

namespace fs = std::filesystem;

const fs::path& content() {
    static const fs::path directory = fs::path(TALLYROAM_SOURCE_DIR) / "Resources/Content";
    return directory;
}

// Every authored city with facts has a pack of its own, and every pack decodes whole.
TEST(ShippedScenePacks, EveryAuthoredCityHasAValidPack) {
    std::set<std::string> packed;
    for (const fs::path& file : contentJsonFiles(content() / "encounter-scenes")) {
        // No city is passed, and none is needed: format 1 spots bring their own rows.
        const EncounterScenePack pack = EncounterScenePack::decode(readContentFile(file), std::nullopt);
        EXPECT_EQ(pack.cityId, file.stem().string());
        EXPECT_EQ(pack.schemaVersion, 1);
        EXPECT_GE(pack.spots.size(), 2u) << pack.cityId;
        packed.insert(pack.cityId);
    }
    for (const fs::path& file : contentJsonFiles(content() / "cities")) {
        const Json city = parseJson(readContentFile(file));
        // A city file without a "level" reads as "" here and is skipped.
        if (city.value("level", "") == "facts") {
            EXPECT_TRUE(packed.contains(city.at("id").get<std::string>())) << file.filename();
        }
    }
}

}  // namespace
}  // namespace roam
