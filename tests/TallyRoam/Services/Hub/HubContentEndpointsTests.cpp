#include <gtest/gtest.h>

#include <array>

#include "../../Model/ModelFixture.hpp"
#include "../../QtTestSupport.hpp"
#include "HubClientFixture.hpp"
#include "RoamCore/Records/Pets/PetPalette.hpp"
#include "RoamCore/Support/FileRead.hpp"
#include "TallyRoam/Services/Hub/HubClient.hpp"

namespace roam::app {
namespace {

using testsupport::shippedCatalog;
using testsupport::shippedContent;
using testsupport::StandInHub;
using testsupport::TemporaryFolder;
using Kind = HubClientError::Kind;
using Document = StandInHub::Document;

struct ContentFixture {
    TemporaryFolder folder;
    std::shared_ptr<MemorySecretStore> secrets = std::make_shared<MemorySecretStore>();
    StandInHub hub{folder.path()};
    HubClient client{hub.clientOptions(secrets, folder.path() / "data" / HubConfigFile::fileName)};

    // The client's configuration as the hub's document `changes` make it.
    void configure(const Document& changes) {
        hub.config.update(changes);
        client.refreshConfig(Instant::now());
    }
};

TEST(HubWishes, KeepsAllowedTagsOnceInTheHubsOrderAndRefusesOtherSources) {
    ContentFixture f;
    f.hub.wishAnswer = {
        {"tags", {"b", "x", "a", "b"}}, {"source", "cache"}, {"places", {{"cities", {"kyoto"}}}}};
    const WishResolveOutput out = f.client.resolveWish("quiet temples", Language::en, {"a", "b"}, true);
    EXPECT_EQ(out.tags, (std::vector<std::string>{"b", "a"}));
    EXPECT_EQ(out.cities, std::vector<std::string>{"kyoto"});
    EXPECT_TRUE(out.countries.empty());
    const auto sent = f.hub.received().back();
    EXPECT_TRUE(sent.signatureChecked);
    EXPECT_EQ(sent.body, R"({"allowedTags":["a","b"],"language":"en","text":"quiet temples"})");

    f.hub.wishAnswer = {{"tags", {"a"}}, {"source", "guess"}};
    EXPECT_EQ(testsupport::hubFailure([&] { f.client.resolveWish("x", Language::zhHans, {"a"}, true); }),
              Kind::wishUnavailable);
    f.hub.wishAnswer = {{"source", "model"}};
    EXPECT_THROW(f.client.resolveWish("x", Language::en, {"a"}, true), DecodingError);

    const std::size_t sentSoFar = f.hub.received().size();
    EXPECT_EQ(testsupport::hubFailure([&] { f.client.resolveWish("x", Language::en, {"a"}, false); }),
              Kind::disabled);
    f.configure({{"wishResolveEnabled", false}});
    EXPECT_EQ(testsupport::hubFailure([&] { f.client.resolveWish("x", Language::en, {"a"}, true); }),
              Kind::disabled);
    EXPECT_EQ(f.hub.received().size(), sentSoFar + 1);  // only the configuration was fetched
}

TEST(HubCityContent, ChecksTheEnvelopeAndWritesEachRecordAgainSorted) {
    ContentFixture f;
    f.hub.cityContent["tokyo-2"] = Document::parse(
        R"({"schemaVersion":1,"cityId":"tokyo-2","language":"en","disabled":false,"items":[{"b":1,"a":"x/y"},7]})");
    const auto result = f.client.cityContentResult("tokyo-2", Language::en, true);
    EXPECT_EQ(result.items, std::vector<std::string>{R"({"a":"x/y","b":1})"});
    EXPECT_FALSE(result.generating);
    EXPECT_EQ(f.hub.received().back().target, "/v1/cities/tokyo-2/content?lang=en");

    struct Case {
        const char* what;
        const char* answer;
        std::optional<Kind> kind;  // none: the reader's own failure
    };
    const std::array cases{
        Case{"another language",
             R"({"schemaVersion":1,"cityId":"paris","language":"zh-Hans","disabled":false,"items":[]})",
             Kind::invalidResponse},
        Case{"another city",
             R"({"schemaVersion":1,"cityId":"Paris","language":"en","disabled":false,"items":[]})",
             Kind::invalidResponse},
        Case{"schema 2",
             R"({"schemaVersion":2,"cityId":"paris","language":"en","disabled":false,"items":[]})",
             Kind::invalidResponse},
        Case{"disabled without items",
             R"({"schemaVersion":1,"cityId":"paris","language":"en","disabled":true})",
             Kind::invalidResponse},
        Case{"items no array",
             R"({"schemaVersion":1,"cityId":"paris","language":"en","disabled":false,"items":{}})",
             Kind::invalidResponse},
        Case{"disabled", R"({"schemaVersion":1,"cityId":"paris","language":"en","disabled":true,"items":[]})",
             Kind::disabled},
        Case{"without disabled", R"({"schemaVersion":1,"cityId":"paris","language":"en","items":[]})",
             std::nullopt},
    };
    for (const Case& c : cases) {
        f.hub.cityContent["paris"] = Document::parse(c.answer);
        try {
            f.client.cityContentResult("paris", Language::en, true);
            ADD_FAILURE() << c.what;
        } catch (const HubClientError& error) {
            EXPECT_EQ(std::optional(error.kind()), c.kind) << c.what;
        } catch (const DecodingError&) {
            EXPECT_EQ(c.kind, std::nullopt) << c.what;
        }
    }

    const std::size_t sentSoFar = f.hub.received().size();
    for (const char* id : {"", "new york", "köln", "../config", "a%2Fb"})
        EXPECT_EQ(testsupport::hubFailure([&] { f.client.cityContentResult(id, Language::en, true); }),
                  Kind::invalidRequest)
            << id;
    EXPECT_EQ(f.hub.received().size(), sentSoFar);
}

TEST(HubContentPacks, ListsTheReleasesOfSchemaOneUnsigned) {
    ContentFixture f;
    f.hub.packs = Document::parse(
        R"([{"packVersion":3,"formatVersion":1,"minAppVersion":"0.1","url":"https://x/p","size":10,"sha256":"00","signature":"AA=="}])");
    const auto releases = f.client.contentPacks();
    ASSERT_EQ(releases.size(), 1u);
    EXPECT_EQ(releases[0].packVersion, 3);
    EXPECT_FALSE(f.hub.received().back().headers.contains("x-roam-signature"));

    f.hub.script("GET /v1/content-packs", {.body = R"({"schemaVersion":2,"packs":[]})"});
    EXPECT_EQ(testsupport::hubFailure([&] { f.client.contentPacks(); }), Kind::invalidResponse);
    f.hub.script("GET /v1/content-packs", {.body = R"({"schemaVersion":1,"packs":[]})"});
    EXPECT_TRUE(f.client.contentPacks().empty());
    EXPECT_EQ(testsupport::hubFailure([] { HubClient({}).contentPacks(); }), Kind::disabled);
}

TEST(HubVehicles, KeepsAnAcceptedRosterForThisHubAndLeavesItWhenARosterIsRefused) {
    ContentFixture f;
    const CityCatalog& catalog = shippedCatalog();
    const std::set<std::string> symbols = PetPalette::read(shippedContent()).spriteSymbols();
    const auto data = f.folder.path() / "data";
    EXPECT_FALSE(f.client.cachedVehicles(data, catalog, symbols).has_value());

    const std::string retired = catalog.vehicles().all().back().id;
    f.hub.vehicles = Document{
        {"version", 1},
        {"vehicles", Document::array()},
        {"sprites", Document::object()},
        {"disabledIds",
         {retired}}}.dump();
    const Instant now = Instant::now();
    const VehicleRoster roster = f.client.refreshVehicles(data, catalog, symbols, now);
    EXPECT_EQ(roster.retired().size(), 1u);
    const auto kept = f.client.cachedVehicles(data, catalog, symbols);
    ASSERT_TRUE(kept.has_value());
    EXPECT_EQ(kept->roster, roster);
    EXPECT_EQ(kept->checkedAt, now);
    EXPECT_EQ(std::filesystem::status(data / HubClient::vehiclesFileName).permissions() &
                  std::filesystem::perms::all,
              std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);

    const std::string before = readRegularFile(data / HubClient::vehiclesFileName, 1 << 22, "test");
    f.hub.vehicles = R"({"version":2,"vehicles":[]})";
    EXPECT_ANY_THROW(f.client.refreshVehicles(data, catalog, symbols, now));
    EXPECT_EQ(readRegularFile(data / HubClient::vehiclesFileName, 1 << 22, "test"), before);

    // Another hub's copy is not this hub's roster.
    HubClient other({.baseURL = "https://elsewhere.example"});
    EXPECT_FALSE(other.cachedVehicles(data, catalog, symbols).has_value());
}

}  // namespace
}  // namespace roam::app
