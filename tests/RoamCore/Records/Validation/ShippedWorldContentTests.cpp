// The world content the application ships must read cleanly with the same readers a content
// pack goes through.

#include <gtest/gtest.h>

#include "RoamCore/Records/Journey/JourneyHub.hpp"
#include "RoamCore/Records/Validation/ContentValidator.hpp"
#include "RoamCore/Records/World/CityContent.hpp"
#include "tools/support/SourceDir.hpp"

namespace roam {
namespace {

// The path is built from the source tree, so the tests read the authored files themselves,
// whatever folder they are run from.
const std::filesystem::path kContent = std::filesystem::path(TALLYROAM_SOURCE_DIR) / "Resources/Content";

// Puts each finding on its own line, so that a failed emptiness check prints what is wrong and not
// just that something is.
std::string describeAll(const std::vector<ContentIssue>& issues) {
    std::string out;
    for (const ContentIssue& issue : issues) {
        out += describe(issue) + "\n";
    }
    return out;
}

TEST(ShippedWorldContent, CitiesLoadAndEveryAliasLeadsToACity) {
    CityContent content;
    try {
        content = CityContent::load(kContent);
    } catch (const ContentValidationError& error) {
        // FAIL leaves the test at once, so the checks below do not run on the empty content left
        // by a failed load.
        FAIL() << error.what();
    }
    EXPECT_GT(content.cities.size(), 2u);
    const std::set<std::string> ids = content.canonicalIDs();
    // A set drops repeats, so equal sizes mean that no two cities share an id.
    EXPECT_EQ(ids.size(), content.cities.size());
    for (const auto& [alias, target] : content.aliases) {
        // The target must itself be a canonical id, so one lookup resolves an alias and there are
        // no chains to follow.
        EXPECT_EQ(ids.count(target), 1u) << alias << " -> " << target;
    }
    for (const City& city : content.cities) {
        EXPECT_EQ(CityContent::continentIDs().count(city.continent), 1u) << city.id;
        EXPECT_EQ(city.status == "active" || city.status == "retired", true) << city.id;
        for (const std::string& tag : city.tags) {
            EXPECT_EQ(CityContent::geographicTags().count(tag), 1u) << city.id << " " << tag;
        }
    }
    // Every authored file is named after its city.
    for (const auto& file : ContentValidator::readCities(kContent)) {
        EXPECT_EQ(file.file.stem().string(), file.city.id);
    }
}

TEST(ShippedWorldContent, HubsValidateWithNoFinding) {
    const CityContent content = CityContent::load(kContent);
    std::map<std::string, City> byId;
    for (const City& city : content.cities) {
        byId.emplace(city.id, city);
    }
    const std::vector<ContentIssue> issues = JourneyHub::validate(kContent, byId, content.cities);
    EXPECT_TRUE(issues.empty()) << describeAll(issues);
    // Having no finding proves little if no hub was read, so the list must also hold something.
    EXPECT_FALSE(JourneyHub::read(kContent).empty());
}

}  // namespace
}  // namespace roam
