/*
 * Puts the in-memory and the file-backed secret stores through the same steps, then checks what
 * concerns the file store alone: its permissions and its handling of links. The shared steps need
 * an empty store, since they begin by expecting no value and each builds on what the last one
 * left. The file stores therefore live in temporary folders that go with their tests.
 */
#include "TallyRoam/Platform/SecretStore.hpp"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <fstream>

#include "../QtTestSupport.hpp"

namespace roam::app {
namespace {

using testsupport::TemporaryFolder;

void expectKeepsSecrets(SecretStore& store) {
    EXPECT_EQ(store.read("hub-device-key"), std::nullopt);
    // The length 4 keeps the zero byte; built from the literal alone, the string would be just "k"
    // and a store that cut values at a zero byte would pass.
    store.write("hub-device-key", std::string("k\0ey", 4));
    EXPECT_EQ(store.read("hub-device-key"), std::string("k\0ey", 4));
    store.write("hub-device-key", "newer");
    EXPECT_EQ(store.read("hub-device-key"), "newer");
    store.remove("hub-device-key");
    // Removing a name that is already gone must not throw.
    store.remove("hub-device-key");
    EXPECT_EQ(store.read("hub-device-key"), std::nullopt);

    for (const char* name : {"", "../escape", ".hidden", "a/b", "with space"}) {
        try {
            store.write(name, "x");
            ADD_FAILURE() << name;
        } catch (const SecretStoreError& error) {
            EXPECT_EQ(error.kind(), SecretStoreError::Kind::invalidName) << name;
        }
    }
    // The name is valid here, so the size, one byte past the cap, is what gets refused.
    EXPECT_THROW(store.write("big", std::string(SecretStore::secretByteCap + 1, 'x')), SecretStoreError);

    // Adding never replaces: the first kept secret stays.
    EXPECT_TRUE(store.add("added", "first"));
    EXPECT_FALSE(store.add("added", "second"));
    EXPECT_EQ(store.read("added"), "first");
    EXPECT_THROW(store.add("../added", "x"), SecretStoreError);
}

TEST(SecretStore, BothStoresKeepReplaceAndForget) {
    MemorySecretStore memory;
    expectKeepsSecrets(memory);
    TemporaryFolder folder;
    // Neither folder level exists yet: the store has to make both.
    FileSecretStore file(folder.path() / "data" / "Secrets");
    expectKeepsSecrets(file);
}

TEST(SecretStore, FilesArePrivateAndOthersAreRefused) {
    TemporaryFolder folder;
    const auto secrets = folder.path() / "Secrets";
    FileSecretStore store(secrets);
    store.write("key", "s3cret");
    struct stat info {};
    ASSERT_EQ(stat(secrets.c_str(), &info), 0);
    // The mask drops the file-type bits that st_mode also carries.
    EXPECT_EQ(info.st_mode & 0777, 0700u);
    ASSERT_EQ(stat((secrets / "key").c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0600u);

    // A secret file opened to others, or a link put in its place, is not read.
    chmod((secrets / "key").c_str(), 0644);
    EXPECT_THROW(store.read("key"), SecretStoreError);
    std::ofstream(folder.path() / "elsewhere") << "planted";
    std::filesystem::create_symlink(folder.path() / "elsewhere", secrets / "link");
    EXPECT_THROW(store.read("link"), SecretStoreError);
    // Writing over the link replaces the link, never the file it points at.
    store.write("link", "mine");
    EXPECT_EQ(store.read("link"), "mine");
    std::ifstream planted(folder.path() / "elsewhere");
    std::string text;
    planted >> text;
    EXPECT_EQ(text, "planted");
}

}  // namespace
}  // namespace roam::app
