#include "TallyRoam/Services/Hub/HubConfiguration.hpp"

#include <gtest/gtest.h>

#include <array>
#include <fstream>
#include <string>

#include "../../QtTestSupport.hpp"

namespace roam::app {
namespace {

using testsupport::TemporaryFolder;

constexpr std::string_view fullDocument =
    R"({"schemaVersion":1,"cityContentEnabled":false,"wishResolveEnabled":true,"encountersEnabled":true,)"
    R"("footprintsEnabled":true,"sponsorContentEnabled":false,"scenesBaseUrl":"https://scenes.example/a/",)"
    R"("strayLettersEnabled":true,"penPalsEnabled":false,"transitEncountersEnabled":true,)"
    R"("routeCouriersEnabled":false,"sameRideEnabled":true})";

TEST(HubConfig, DefaultsKeepEncounterFeaturesClosed) {
    const HubConfig defaults = HubConfig::defaults();
    EXPECT_EQ(defaults.schemaVersion, 1);
    EXPECT_TRUE(defaults.cityContentEnabled);
    EXPECT_TRUE(defaults.wishResolveEnabled);
    EXPECT_FALSE(defaults.encountersEnabled);
    EXPECT_FALSE(defaults.sponsorContentEnabled);
    EXPECT_FALSE(isOn(defaults.strayLettersEnabled));
    EXPECT_FALSE(isOn(defaults.penPalsEnabled));
    EXPECT_FALSE(isOn(defaults.sameRideEnabled));
}

TEST(HubConfig, ReadsEveryFlagAndWritesItBack) {
    const auto config = decodeJsonText<HubConfig>(fullDocument);
    EXPECT_FALSE(config.cityContentEnabled);
    EXPECT_TRUE(config.encountersEnabled);
    EXPECT_EQ(config.footprintsEnabled, true);
    EXPECT_EQ(config.scenesBaseUrl, "https://scenes.example/a/");
    EXPECT_EQ(config.penPalsEnabled, false);
    EXPECT_EQ(config.sameRideEnabled, true);
    EXPECT_EQ(decodeJsonText<HubConfig>(encodeJsonText(config)), config);

    // Flags without value are left out when written.
    EXPECT_EQ(encodeJsonText(HubConfig::defaults()),
              R"({"schemaVersion":1,"cityContentEnabled":true,"wishResolveEnabled":true,)"
              R"("encountersEnabled":false,"sponsorContentEnabled":false})");
}

TEST(HubConfig, RequiredKeysMustBePresentAndOfTheirType) {
    struct Case {
        const char* what;
        std::string document;
        bool readable;
    };
    const std::string base = R"("schemaVersion":1,"cityContentEnabled":true,"wishResolveEnabled":true,)"
                             R"("encountersEnabled":false)";
    const std::array cases{
        Case{"without a sponsor flag", "{" + base + "}", false},
        Case{"sponsor flag null", "{" + base + R"(,"sponsorContentEnabled":null})", false},
        Case{"a flag as text", "{" + base + R"(,"sponsorContentEnabled":"false"})", false},
        Case{
            "schema version as text",
            R"({"schemaVersion":"1","cityContentEnabled":true,"wishResolveEnabled":true,"encountersEnabled":false,"sponsorContentEnabled":false})",
            false},
        Case{"without footprints", "{" + base + R"(,"sponsorContentEnabled":false})", true},
        Case{"optional flags null",
             "{" + base + R"(,"sponsorContentEnabled":false,"penPalsEnabled":null,"scenesBaseUrl":null})",
             true},
        Case{"an unknown key", "{" + base + R"(,"sponsorContentEnabled":false,"futureFlag":[1,2]})", true},
        Case{"not an object", "[1]", false},
    };
    for (const Case& c : cases) {
        bool read = true;
        try {
            const auto config = decodeJsonText<HubConfig>(c.document);
            EXPECT_FALSE(config.footprintsEnabled.has_value()) << c.what;
            EXPECT_FALSE(config.penPalsEnabled.has_value()) << c.what;
        } catch (const DecodingError&) {
            read = false;
        }
        EXPECT_EQ(read, c.readable) << c.what;
    }
}

TEST(HubConfigFile, KeepsTheCopyOfOneHubOnly) {
    TemporaryFolder folder;
    const auto file = folder.path() / "data" / HubConfigFile::fileName;
    const std::string hub = "https://hub.example/api/";
    CachedHubConfig cached{.baseURL = hub,
                           .lastAttempt = Instant{800'000'000.5},
                           .config = decodeJsonText<HubConfig>(fullDocument)};

    EXPECT_EQ(HubConfigFile::load(file, hub), std::nullopt);  // no file yet
    HubConfigFile::save(cached, file);                        // makes the folder
    EXPECT_EQ(HubConfigFile::load(file, hub), cached);
    EXPECT_EQ(HubConfigFile::load(file, "https://other.example/"), std::nullopt);

    const auto refusedAfterWriting = [&](CachedHubConfig changed) {
        HubConfigFile::save(changed, file);
        return HubConfigFile::load(file, hub) == std::nullopt;
    };
    CachedHubConfig otherFormat = cached;
    otherFormat.version = 2;
    EXPECT_TRUE(refusedAfterWriting(otherFormat));
    CachedHubConfig otherSchema = cached;
    otherSchema.config.schemaVersion = 2;
    EXPECT_TRUE(refusedAfterWriting(otherSchema));

    std::ofstream(file) << "{\"version\":1,";
    EXPECT_EQ(HubConfigFile::load(file, hub), std::nullopt);
}

}  // namespace
}  // namespace roam::app
