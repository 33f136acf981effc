/*
 * Checks which city ids and server addresses the scene store accepts, and how it reads, downloads
 * and caches scene packs and spot pictures. The two rules tests call static functions only; the
 * fixture's tests give a store a temporary cache folder and a test server, then compare the
 * result, the requests the server saw and the files left on disk. Packs and pictures are built in
 * code, so one property at a time can be put wrong. Inside a test the server's answers and the
 * cached files carry over between steps, so the order of the steps matters.
 */
#include <gtest/gtest.h>

#include <fstream>

// The core and the fixtures before any Qt header: Qt's keyword macros would rewrite the core's names.
#include "RoamCore/Records/Save/PrivateStorage.hpp"
#include "RoamCore/Support/Sha256.hpp"
#include "tests/TallyRoam/Model/ModelFixture.hpp"
#include "tests/TallyRoam/QtTestSupport.hpp"
#include "tests/TallyRoam/Services/Enrichment/EnrichmentServers.hpp"

#include "TallyRoam/Services/Scenes/EncounterSceneStore.hpp"

#include <QBuffer>
#include <QImage>

namespace roam::app {
namespace {

using namespace testsupport;
namespace fs = std::filesystem;

// One spot in either of two picture forms: pixel rows inside the pack, or a reference to a
// separate picture. packBytes passes `format == 1` for `withRows`, so the form follows the pack's
// version.
Json spot(const std::string& id, bool withRows) {
    Json s{{"id", id},
           {"kind", "landmark"},
           {"names", {{"zh-Hans", "老城门"}, {"en", "Old gate"}}},
           {"lines", Json::array({Json{{"zh-Hans", "很凉快。"}, {"en", "Cool shade."}}})}};
    if (withRows) {
        s["rows"] = Json::array();
        // 68 rows of 120 characters, to agree with the size packBytes states for version 1: rows 0
        // to 47 are 's', rows 48 to 67 are 'f'.
        for (int y = 0; y < 68; ++y)
            s["rows"].push_back(std::string(120, y < 48 ? 's' : 'f'));
    } else {
        // The digest has the right length but belongs to no picture here; the pack tests load
        // packs and never fetch this one.
        s["image"] = {{"sha256", std::string(64, 'a')}, {"width", 240}, {"height", 136}, {"bytes", 1000}};
    }
    return s;
}

// A pack of the given format for a city, padded with trailing spaces to `size` bytes when given.
std::string packBytes(int format, const std::string& cityId, std::size_t size = 0) {
    Json pack{{"schemaVersion", format},
              {"cityId", cityId},
              {"size", format == 1 ? Json::array({120, 68}) : Json::array({240, 136})},
              {"spots", Json::array({spot("gate", format == 1), spot("bridge", format == 1)})}};
    std::string bytes = dumpJson(pack);
    // JSON allows white space after the value, so a padded pack still parses and only its length
    // changes. A `size` no larger than the pack, such as the default 0, adds nothing.
    if (size > bytes.size())
        bytes.append(size - bytes.size(), ' ');
    return bytes;
}

std::string pngOf(int width, int height) {
    QImage image(width, height, QImage::Format_ARGB32);
    // A new QImage has uninitialised pixels; without the fill the bytes, and so the digest, could
    // change from call to call.
    image.fill(QColor(200, 120, 40));
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes.toStdString();
}

// Takes the digest and length from the bytes given but states 240 by 136 whatever they hold. A
// reference to a 241 pixel wide picture is therefore right in all but its width.
EncounterSceneImage referenceOf(const std::string& png) {
    return {.sha256 = sha256Hex(png),
            .width = 240,
            .height = 136,
            .bytes = static_cast<std::int64_t>(png.size())};
}

class EncounterSceneStoreTest : public ::testing::Test {
  protected:
    // Members are built in the order they stand: the server needs its folder and the client needs
    // the server's trust settings, so keep this order.
    TemporaryFolder data;
    TemporaryFolder serverFolder;
    EnrichmentServers server{serverFolder.path()};
    std::shared_ptr<CurlHttpClient> client = std::make_shared<CurlHttpClient>(server.trusting());

    // Each call builds a new store over the same cache folder, so a later store starts from the
    // files an earlier one left. The flags drop the two older sources; the version 2 server is set
    // either way.
    EncounterSceneStore store(bool withV1 = true, bool withHub = true) {
        return EncounterSceneStore(
            {.cacheDirectory = data.path() / "scenes",
             .baseURL = withV1 ? std::optional(server.url("/v1")) : std::nullopt,
             .v2BaseURL = server.url("/v2"),
             .fallbackHubURL = withHub ? std::optional(server.url("/hub/")) : std::nullopt,
             .download = EncounterSceneStore::httpDownload(client)});
    }
    std::vector<std::string> paths() const {
        std::vector<std::string> out;
        for (const auto& request : server.seen())
            out.push_back(request.path);
        return out;
    }
    // Creates the parent folder first, so a case can write into "v2" right after the whole cache
    // folder was removed.
    void write(const fs::path& file, const std::string& bytes) {
        PrivateStorage::createDirectory(file.parent_path());
        PrivateStorage::write(std::string_view(bytes), file);
    }
};

// The cases pin a limit of 96 characters and refuse blanks, slashes and non-ASCII letters. "." and
// ".." are refused because they name folders, while "..hidden" is an ordinary file name and
// passes.
TEST(EncounterSceneStoreRules, CityIDsThatCouldLeaveTheFolderAreRefused) {
    struct Case {
        std::string id;
        bool valid;
    };
    for (const auto& c :
         {Case{"kyoto", true}, Case{"san-jose_2.0", true}, Case{std::string(96, 'a'), true},
          Case{std::string(97, 'a'), false}, Case{"", false}, Case{".", false}, Case{"..", false},
          Case{"a b", false}, Case{"a/b", false}, Case{"köln", false}, Case{"..hidden", true}})
        EXPECT_EQ(EncounterSceneStore::isValidCityID(c.id), c.valid) << c.id;
}

// The environment goes before the info value, and that before the default, which needs a hub. A
// variable that is set but blank or refused ends the search: "http elsewhere" has both an info
// value and a hub to fall back on, yet expects none.
TEST(EncounterSceneStoreRules, TheServersComeFromTheEnvironmentTheInfoOrTheDefault) {
    const Json info{{"RoamScenesURL", "https://scenes.example/v1"}};
    struct Case {
        const char* name;
        std::map<std::string, std::string> environment;
        Json info;
        bool hub;
        std::optional<std::string> v1;
    };
    const std::vector<Case> cases{
        {"environment first",
         {{"TALLY_ROAM_SCENES_URL", " https://env.example/s "}},
         info,
         true,
         "https://env.example/s"},
        {"a blank environment switches it off", {{"TALLY_ROAM_SCENES_URL", "  "}}, info, true, std::nullopt},
        {"then the info", {}, info, false, "https://scenes.example/v1"},
        {"an info value of another type is none",
         {},
         Json{{"RoamScenesURL", 5}},
         true,
         EncounterSceneStore::defaultBaseURL()},
        {"no hub, no default", {}, Json::object(), false, std::nullopt},
        {"http to this machine",
         {{"TALLY_ROAM_SCENES_URL", "http://127.0.0.1:8080/s"}},
         info,
         false,
         "http://127.0.0.1:8080/s"},
        {"http elsewhere", {{"TALLY_ROAM_SCENES_URL", "http://scenes.example/s"}}, info, true, std::nullopt},
        {"another scheme", {{"TALLY_ROAM_SCENES_URL", "ftp://scenes.example/s"}}, info, true, std::nullopt},
    };
    for (const auto& c : cases)
        EXPECT_EQ(EncounterSceneStore::configuredBaseURL(c.environment, c.info, c.hub), c.v1) << c.name;
    // Version 2 takes no info value: a blank variable switches it off even with a hub, and an
    // unset one gives the default only when there is a hub.
    EXPECT_EQ(EncounterSceneStore::configuredV2BaseURL({{"TALLY_ROAM_SCENES_V2_URL", ""}}, true),
              std::nullopt);
    EXPECT_EQ(EncounterSceneStore::configuredV2BaseURL({}, true), EncounterSceneStore::defaultV2BaseURL());
    EXPECT_EQ(EncounterSceneStore::configuredV2BaseURL({}, false), std::nullopt);
}

// Each cap is tried at its last allowed byte and one past it, 65,536 and 98,304. The padding keeps
// the pack valid, so its length is the only ground for refusal.
TEST_F(EncounterSceneStoreTest, CachedPacksAreReadWithinTheirCapsAndOnlyInTheirOwnFolder) {
    struct Case {
        const char* name;
        std::string file;  // below "scenes"
        std::string bytes;
        std::optional<std::int64_t> version;  // of the pack read, none: nothing
    };
    const std::vector<Case> cases{
        {"version 1 at its cap", "kyoto.json", packBytes(1, "kyoto", 65'536), 1},
        {"version 1 over its cap", "kyoto.json", packBytes(1, "kyoto", 65'537), std::nullopt},
        {"version 2 at its cap", "v2/kyoto.json", packBytes(2, "kyoto", 98'304), 2},
        {"version 2 over its cap", "v2/kyoto.json", packBytes(2, "kyoto", 98'305), std::nullopt},
        {"version 1 in the version 2 folder", "v2/kyoto.json", packBytes(1, "kyoto"), std::nullopt},
        {"version 2 in the version 1 folder", "kyoto.json", packBytes(2, "kyoto"), std::nullopt},
        {"another city's pack", "kyoto.json", packBytes(1, "Kyoto"), std::nullopt},
        {"not a pack", "kyoto.json", "{\"schemaVersion\":1}", std::nullopt},
    };
    for (const auto& c : cases) {
        // Cases reuse the same two file names, and a pack left by an earlier case could answer for
        // the next, so each starts with no cache.
        fs::remove_all(data.path() / "scenes");
        write(data.path() / "scenes" / c.file, c.bytes);
        const auto pack = store().cachedPack("kyoto", std::nullopt);
        EXPECT_EQ(pack ? std::optional(pack->schemaVersion) : std::nullopt, c.version) << c.name;
    }
    EXPECT_TRUE(server.seen().empty());
}

TEST_F(EncounterSceneStoreTest, PacksComeFromTheVersionTwoServerThenTheCacheThenTheOlderSources) {
    // Nothing anywhere but the hub: both servers are asked first, the hub last, and its pack is kept.
    server.answer("/hub/v1/cities/kyoto/scenes", {.body = packBytes(1, "kyoto")});
    auto scenes = store();
    auto pack = scenes.load("kyoto", std::nullopt);
    ASSERT_TRUE(pack);
    EXPECT_EQ(pack->schemaVersion, 1);
    // The two servers have no answer set for these paths, so load moves on from each; the
    // comparison checks the order of the sources too.
    EXPECT_EQ(paths(),
              (std::vector<std::string>{"/v2/kyoto.json", "/v1/kyoto.json", "/hub/v1/cities/kyoto/scenes"}));
    EXPECT_EQ(fileBytes(data.path() / "scenes" / "kyoto.json"), packBytes(1, "kyoto"));
    // The mask keeps the permission bits alone; 0600 lets only the owner read and write.
    EXPECT_EQ(modeOf(data.path() / "scenes" / "kyoto.json") & 0777, 0600u);

    // With that version 1 pack cached and the version 2 server still failing, neither older source is asked.
    server.forget();
    EXPECT_EQ(scenes.load("kyoto", std::nullopt), pack);
    EXPECT_EQ(paths(), (std::vector<std::string>{"/v2/kyoto.json"}));

    // A version 2 pack replaces it for good: kept in "v2" and answered from there without the network.
    server.answer("/v2/kyoto.json", {.body = packBytes(2, "kyoto")});
    EXPECT_EQ(scenes.load("kyoto", std::nullopt)->schemaVersion, 2);
    server.forget();
    EXPECT_EQ(scenes.load("kyoto", std::nullopt)->schemaVersion, 2);
    EXPECT_TRUE(server.seen().empty());
    EXPECT_TRUE(fs::exists(data.path() / "scenes" / "v2" / "kyoto.json"));

    // Answers that are too long, of the wrong version or for another city are never kept.
    for (const std::string& body :
         {packBytes(2, "nara", 98'305), packBytes(1, "nara"), packBytes(2, "Nara")}) {
        server.answer("/v2/nara.json", {.body = body});
        // With both older sources off, no other source can supply a pack, so an empty result means
        // this body was refused.
        EXPECT_FALSE(store(false, false).load("nara", std::nullopt));
    }
    EXPECT_FALSE(fs::exists(data.path() / "scenes" / "v2" / "nara.json"));
    EXPECT_FALSE(store().load("../kyoto", std::nullopt));
}

// A picture is accepted only when its length, digest, format and dimensions all agree with the
// reference. The good picture goes first, then references or bodies that break the rules.
TEST_F(EncounterSceneStoreTest, SpotPicturesAreCheckedWholeBeforeTheyAreKept) {
    const std::string png = pngOf(240, 136);
    const EncounterSceneImage good = referenceOf(png);
    server.answer("/v2/img/" + good.sha256 + ".png", {.body = png, .contentType = "image/png"});
    auto scenes = store();
    const auto file = scenes.loadImage(good);
    ASSERT_TRUE(file);
    EXPECT_EQ(*file, data.path() / "encounter-art" / (good.sha256 + ".png"));
    EXPECT_EQ(modeOf(*file) & 0777, 0600u);
    ASSERT_TRUE(EncounterSceneStore::validatedImage(good, scenes.artDirectory()));
    EXPECT_EQ(EncounterSceneStore::validatedImage(good, scenes.artDirectory())->size(), QSize(240, 136));
    server.forget();
    EXPECT_EQ(scenes.loadImage(good), file);  // verified again, not downloaded again
    EXPECT_TRUE(server.seen().empty());

    const std::string wrongSize = pngOf(241, 136);
    struct Case {
        const char* name;
        EncounterSceneImage ref;
        std::string served;
    };
    EncounterSceneImage upper = good;
    std::transform(upper.sha256.begin(), upper.sha256.end(), upper.sha256.begin(), ::toupper);
    EncounterSceneImage longer = referenceOf(png + "x");
    // Swapping one byte keeps the length, so the served picture passes the length check and fails
    // on the digest.
    EncounterSceneImage otherDigest = referenceOf(pngOf(240, 136).replace(60, 1, "\x01"));
    const std::vector<Case> cases{
        {"a body one byte longer than stated", referenceOf(png.substr(0, png.size() - 1)), png},
        {"a body one byte shorter", longer, png},
        {"another picture's digest", otherDigest, png},
        {"not a PNG", referenceOf(std::string(500, 'x')), std::string(500, 'x')},
        {"other dimensions", referenceOf(wrongSize), wrongSize},
        {"an upper-case digest", upper, png},
    };
    for (const auto& c : cases) {
        // The body is served under the digest the case asks for, so a refusal comes from the check
        // and not from a missing answer.
        server.answer("/v2/img/" + c.ref.sha256 + ".png", {.body = c.served});
        EXPECT_FALSE(scenes.loadImage(c.ref)) << c.name;
        EXPECT_FALSE(fs::exists(scenes.artDirectory() / (c.ref.sha256 + ".png"))) << c.name;
    }
}

}  // namespace
}  // namespace roam::app
