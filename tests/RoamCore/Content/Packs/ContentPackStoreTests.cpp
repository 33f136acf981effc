/*
 * Checks which folder a ContentPackStore names as the content in use and what its installs leave
 * on disk. The fixture lays out shipped content and an empty data folder, signs packs with its own
 * keys and passes them to the store. An install moves the pack into a folder named after its
 * version and then names that version in "current.json", so the tests can also write each stage by
 * hand and ask the store what it makes of it. When no installed pack qualifies, the expected
 * answer is the shipped folder.
 */
#include "RoamCore/Content/Packs/ContentPackStore.hpp"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <array>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "RoamCore/Records/Packs/ContentPackError.hpp"
#include "tests/RoamCore/Records/Packs/PackFixture.hpp"
#include "tests/RoamCore/Support/ContentFixture.hpp"

namespace roam {
namespace {

namespace fs = std::filesystem;
using Kind = ContentPackError::Kind;
using test::PackIdentity;
using test::SignedPack;

// Binary mode keeps the bytes as they are on disk. A file that cannot be opened gives an empty
// text, so a comparison fails instead of throwing.
std::string readText(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

// Lists direct entries only, names with a leading dot included, so staging leftovers show up. It
// throws if the folder does not exist.
std::set<std::string> entriesOf(const fs::path& folder) {
    std::set<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder))
        names.insert(entry.path().filename().string());
    return names;
}

// The application's own content (pack version 1, publishing tokyo and kyoto) and an empty data folder.
class ContentPackStoreTest : public ::testing::Test {
  protected:
    // The store is built before the shipped files are written, so it has to read them when asked.
    // "data/content" is not created here: that is left to the first install, and a refused pack is
    // expected to leave it absent.
    ContentPackStoreTest() : store(root.path() / "data/content", root.path() / "Content") {
        root.write("Content/manifest.json", test::manifestText({.packVersion = 1}));
        root.write("Content/published-ids.txt", "tokyo\nkyoto\n");
        root.makeFolder("data");
    }

    // Pack and release are kept side by side so that a test can spoil one against the other.
    struct Download {
        SignedPack pack;
        ContentPackRelease release;
    };

    // A pack of the application's content, without the named retired cities.
    Download download(const PackIdentity& identity, const std::set<std::string>& withoutCities = {}) const {
        // The same identity goes into the manifest inside the archive and into the release, so the
        // two agree until a test changes one of them.
        SignedPack pack =
            test::signedPack(keys, test::archiveText(identity, test::shippedContentFiles(withoutCities)));
        // Must come before the return, which moves the pack away.
        ContentPackRelease release = test::releaseOf(pack, identity);
        return Download{std::move(pack), std::move(release)};
    }

    fs::path install(const Download& d, std::string_view appVersion = "1.0.0") const {
        return store.install(d.pack.bytes, d.release, keys.publicKey, appVersion);
    }

    // Gives the error of a refused install, or nothing if the install went through. Other
    // exceptions, such as a filesystem_error, pass through and fail the test.
    std::optional<ContentPackError> installFails(const Download& d,
                                                 std::string_view appVersion = "1.0.0") const {
        try {
            install(d, appVersion);
        } catch (const ContentPackError& error) {
            return error;
        }
        return std::nullopt;
    }

    // Writes an installed pack by hand, as an earlier install (or a crash) left it.
    void placePack(std::int64_t version, const PackIdentity& identity, bool current = true) const {
        // The version names the folder and goes into "current.json", while the manifest follows
        // the identity, so a caller can make the two disagree. Without current, an existing
        // "current.json" stays as it was.
        const std::string folder = "data/content/" + std::to_string(version);
        root.write(folder + "/manifest.json", test::manifestText(identity));
        if (current)
            root.write("data/content/current.json", "{\"packVersion\":" + std::to_string(version) + "}");
    }

    // Declared before the store, whose initializer uses its path: members are built in the order
    // of declaration.
    test::ContentDirectory root;
    test::PackKeys keys;
    ContentPackStore store;
};

TEST_F(ContentPackStoreTest, OwnContentIsActiveWithoutAnInstalledPack) {
    EXPECT_EQ(store.activeDirectory("1.0.0"), root.path() / "Content");
    EXPECT_EQ(store.currentVersion("1.0.0"), 1);
    root.write("data/content/current.json", R"({"packVersion":5})");  // naming a folder that is not there
    EXPECT_EQ(store.activeDirectory("1.0.0"), root.path() / "Content");
    EXPECT_EQ(store.currentVersion("1.0.0"), 1);
}

TEST_F(ContentPackStoreTest, InstallSwitchesToThePackInOneStep) {
    const fs::path installed = install(download({.packVersion = 2}));
    EXPECT_EQ(installed, root.path() / "data/content/2");
    EXPECT_EQ(store.activeDirectory("1.0.0"), installed);
    EXPECT_EQ(store.currentVersion("1.0.0"), 2);
    EXPECT_EQ(readText(root.path() / "data/content/current.json"), R"({"packVersion":2})");
    EXPECT_EQ(readText(installed / "cities/tokyo.json"), test::shippedContentFiles().at("cities/tokyo.json"));
    // Nothing but the pack and the file that names it may remain, so no staging folder and no
    // pending file.
    EXPECT_EQ(entriesOf(root.path() / "data/content"), (std::set<std::string>{"2", "current.json"}));
    struct stat status {};
    ::stat((root.path() / "data/content").c_str(), &status);
    // The mask drops the file type bits. Folders are open to their owner alone, and the file below
    // also lacks the execute bit.
    EXPECT_EQ(status.st_mode & 0777, 0700U);
    ::stat((root.path() / "data/content/current.json").c_str(), &status);
    EXPECT_EQ(status.st_mode & 0777, 0600U);
    ::stat((installed / "cities").c_str(), &status);
    EXPECT_EQ(status.st_mode & 0777, 0700U);
}

TEST_F(ContentPackStoreTest, ChecksBeforeExtractingTouchNothing) {
    struct Case {
        const char* name;
        // Changes a good download of version 2 in place.
        std::function<void(Download&)> spoil;
        std::string appVersion = "1.0.0";
        Kind expected;
    };
    // The expected kinds also show the order of the checks. A missing byte changes the digest too,
    // yet the size is reported. The digest is compared as exact text, so the same hex digits in
    // upper case fail. The last case swaps in a consistent pack of version 1, which equals the
    // shipped version and so is not newer.
    const std::array<Case, 7> cases{{
        {"one byte short", [](Download& d) { d.pack.bytes.pop_back(); }, "1.0.0", Kind::sizeMismatch},
        {"upper-case digest",
         [](Download& d) {
             // The cast matters because toupper is undefined for negative char values; digits pass
             // through unchanged.
             for (char& c : d.release.sha256)
                 c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
         },
         "1.0.0", Kind::checksumMismatch},
        {"changed byte under the right size and digest",
         [](Download& d) {
             // Flipping one bit keeps the length, and the digest is then computed anew, so only
             // the signature can still give the change away.
             d.pack.bytes[3] ^= 1;
             d.release.sha256 = sha256Hex(d.pack.bytes);
         },
         "1.0.0", Kind::invalidSignature},
        {"release of another minimum", [](Download& d) { d.release.minAppVersion = "1.0"; }, "1.0.0",
         Kind::manifestMismatch},
        {"release of another version", [](Download& d) { d.release.packVersion = 3; }, "1.0.0",
         Kind::manifestMismatch},
        {"pack for a newer application", [](Download&) {}, "0.9.9", Kind::requiresNewerApp},
        {"pack of the version in use", [this](Download& d) { d = download({.packVersion = 1}); }, "1.0.0",
         Kind::notNewer},
    }};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Made anew for each case, so that one case's damage does not reach the next.
        Download d = download({.packVersion = 2});
        c.spoil(d);
        const auto error = installFails(d, c.appVersion);
        ASSERT_TRUE(error);
        EXPECT_EQ(error->kind, c.expected);
        // The cases share one fixture, so this holds only if none of them wrote anything.
        EXPECT_FALSE(fs::exists(root.path() / "data/content"));
    }
}

TEST_F(ContentPackStoreTest, PublishedCitiesMayOnlyGrow) {
    // The pack in use already lacks q5582, so leaving it out again below is no removal and it is
    // not reported.
    install(download({.packVersion = 2}, {"q5582"}));
    EXPECT_EQ(installFails(download({.packVersion = 3}, {"q5582", "q2196"})),
              ContentPackError::publishedCityRemoved({"q2196"}));
    // Ids are reported in text order: q2196 comes before q25444 because "1" sorts before "5" in
    // the third place.
    EXPECT_EQ(installFails(download({.packVersion = 3}, {"q5582", "q25444", "q2196"})),
              ContentPackError::publishedCityRemoved({"q2196", "q25444"}));
    EXPECT_EQ(entriesOf(root.path() / "data/content"), (std::set<std::string>{"2", "current.json"}));
    EXPECT_EQ(store.activeDirectory("1.0.0"), root.path() / "data/content/2");
    // The refused attempts did not use up version 3, and bringing q5582 back counts as growth.
    install(download({.packVersion = 3}));
    EXPECT_EQ(store.currentVersion("1.0.0"), 3);
}

TEST_F(ContentPackStoreTest, InvalidContentLeavesTheContentInUse) {
    install(download({.packVersion = 2}));
    // Manifest and release both say "1.0" here, so they agree with each other and the pack gets as
    // far as the content check, which refuses it with a single issue.
    const auto error = installFails(download({.packVersion = 3, .minAppVersion = "1.0"}));
    ASSERT_TRUE(error);
    EXPECT_EQ(error->kind, Kind::invalidContent);
    EXPECT_EQ(error->issues.size(), 1U);
    // The refused pack leaves neither a folder 3 nor a staging folder behind.
    EXPECT_EQ(entriesOf(root.path() / "data/content"), (std::set<std::string>{"2", "current.json"}));
    EXPECT_EQ(store.activeDirectory("1.0.0"), root.path() / "data/content/2");
}

TEST_F(ContentPackStoreTest, InstallKeepsThePreviousPackAndClearsTheRest) {
    // No "current.json" names this folder, so its higher number neither blocks version 2 nor saves
    // it from being cleared.
    root.write("data/content/7/manifest.json", test::manifestText({.packVersion = 7}));
    root.write("data/content/notes.txt", "stray");
    root.write("data/content/.staging-0F6C1B4E-3D2A-4C55-9E21-5B7A0D1C2E3F/manifest.json", "{}");
    install(download({.packVersion = 2}));
    // A folder left by an install that failed after its move is replaced whole.
    root.write("data/content/3/leftover.json", "{}");
    install(download({.packVersion = 3}));
    // Pack 2 was in use before pack 3 and is kept; folder 7 and the stray file are gone. The
    // staging folder stays, as the clearing passes it over.
    EXPECT_EQ(
        entriesOf(root.path() / "data/content"),
        (std::set<std::string>{"2", "3", "current.json", ".staging-0F6C1B4E-3D2A-4C55-9E21-5B7A0D1C2E3F"}));
    EXPECT_FALSE(fs::exists(root.path() / "data/content/3/leftover.json"));
    // Now 3 is the previous pack, so 2 goes.
    install(download({.packVersion = 4}));
    EXPECT_EQ(
        entriesOf(root.path() / "data/content"),
        (std::set<std::string>{"3", "4", "current.json", ".staging-0F6C1B4E-3D2A-4C55-9E21-5B7A0D1C2E3F"}));
}

TEST_F(ContentPackStoreTest, AFailedSwitchLeavesTheOldContentInUse) {
    install(download({.packVersion = 2}));
    // The switch cannot replace "current.json": it is held by a folder, as a stand-in for a crash
    // between moving the new pack into place and naming it.
    fs::remove(root.path() / "data/content/current.json");
    root.write("data/content/current.json/blocker", "x");
    // The failure comes from the file system and not from a check on the pack, so it is no
    // ContentPackError and installFails would not catch it.
    EXPECT_THROW(install(download({.packVersion = 3})), fs::filesystem_error);
    // With a folder in place of "current.json" no pack is named at all, so the shipped content is
    // used rather than pack 2.
    EXPECT_EQ(store.activeDirectory("1.0.0"), root.path() / "Content");
    // The move comes before the switch, so the new pack is already in its place when the switch
    // fails.
    EXPECT_TRUE(fs::exists(root.path() / "data/content/3/manifest.json"));
    for (const auto& name : entriesOf(root.path() / "data/content"))
        EXPECT_FALSE(name.starts_with(".staging-")) << name;
}

// What a crash at each point of an install leaves on disk: the pack named by "current.json" stays in use
// until the new one is named.
TEST_F(ContentPackStoreTest, ACrashMidInstallLeavesTheOldPackInUse) {
    install(download({.packVersion = 2}));
    const fs::path inUse = root.path() / "data/content/2";
    // The leftovers below pile up on one another, and the answer must stay the same after each.
    root.write("data/content/.staging-0F6C1B4E-3D2A-4C55-9E21-5B7A0D1C2E3F/manifest.json",
               test::manifestText({.packVersion = 3}));  // during extraction
    EXPECT_EQ(store.activeDirectory("1.0.0"), inUse);
    // Pack 3 is complete and newer, but the store goes by "current.json" and not by the highest
    // folder number.
    placePack(3, {.packVersion = 3}, false);  // after the move, before the switch
    EXPECT_EQ(store.activeDirectory("1.0.0"), inUse);
    root.write("data/content/.0F6C1B4E-3D2A-4C55-9E21-5B7A0D1C2E3F.pending", R"({"packVersion":3})");
    EXPECT_EQ(store.activeDirectory("1.0.0"), inUse);  // the new current.json staged, not yet renamed
    // The next install goes ahead over the leftovers.
    install(download({.packVersion = 3}));
    // Version 3 could still be installed because the version in use was 2, and the folder 3 placed
    // by hand did not stand in the way.
    EXPECT_EQ(store.activeDirectory("1.0.0"), root.path() / "data/content/3");
}

TEST_F(ContentPackStoreTest, AnInstalledPackMustQualify) {
    // Each placePack below writes "current.json" again, so only the pack placed last is
    // considered, although the earlier folders stay.
    placePack(1, {.packVersion = 1});
    EXPECT_EQ(store.activeDirectory("1.0.0"), root.path() / "Content");  // not newer than the own content

    placePack(2, {.packVersion = 3});
    EXPECT_EQ(store.activeDirectory("1.0.0"),
              root.path() / "Content");  // manifest disagrees with current.json

    // Folder, manifest and "current.json" agree on 4, which leaves the format version as the
    // reason to refuse it.
    placePack(4, {.formatVersion = 2, .packVersion = 4});
    EXPECT_EQ(store.activeDirectory("1.0.0"), root.path() / "Content");

    placePack(5, {.packVersion = 5, .minAppVersion = "1.4.0"});
    EXPECT_EQ(store.activeDirectory("1.3.9"), root.path() / "Content");
    // "1.4" satisfies a minimum of "1.4.0", so a missing part counts as zero; compared as plain
    // text, the shorter one would sort first and be refused.
    EXPECT_EQ(store.activeDirectory("1.4"), root.path() / "data/content/5");
    EXPECT_EQ(store.currentVersion("1.4"), 5);

    // Without its manifest the shipped content counts as version 0. Pack 0 is therefore not newer,
    // while pack 1, refused at the start, now qualifies.
    fs::remove(root.path() / "Content/manifest.json");
    placePack(0, {.packVersion = 0});
    EXPECT_EQ(store.activeDirectory("1.0.0"), root.path() / "Content");
    EXPECT_EQ(store.currentVersion("1.0.0"), 0);
    placePack(1, {.packVersion = 1});
    EXPECT_EQ(store.activeDirectory("1.0.0"), root.path() / "data/content/1");
}

TEST(ContentPackStore, PublishedIDsSplitAtEveryLineBreak) {
    const test::ContentDirectory folder;
    // The literal is split before "f" because a hex escape takes in every hex digit that follows,
    // and "f" is one.
    folder.write("published-ids.txt",
                 "a\r\nb\rc\vd\fe\xC2\x85"
                 "f\xE2\x80\xA8g\xE2\x80\xA9h\n\n i \n");
    // Empty lines give no entry, while the spaces around "i" are kept: lines are split but not
    // trimmed.
    EXPECT_EQ(ContentPackStore::publishedIDs(folder.path()),
              (std::set<std::string>{"a", "b", "c", "d", "e", "f", "g", "h", " i "}));
    // The byte FF never occurs in valid UTF-8, and it costs the whole list, including the readable
    // tokyo.
    folder.write("published-ids.txt", "tokyo\n\xFF\n");
    EXPECT_TRUE(ContentPackStore::publishedIDs(folder.path()).empty());
    // A missing file is the same as an empty list and does not throw.
    EXPECT_TRUE(ContentPackStore::publishedIDs(folder.path() / "missing").empty());
}

}  // namespace
}  // namespace roam
