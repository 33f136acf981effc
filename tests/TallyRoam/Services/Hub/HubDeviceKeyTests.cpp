#include "TallyRoam/Services/Hub/HubDeviceKey.hpp"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <string>
#include <vector>

#include "tests/TallyRoam/QtTestSupport.hpp"

namespace roam::app {
namespace {

using testsupport::TemporaryFolder;

std::string bytesOf(const HubRequestSigner::DeviceKey& key) {
    return std::string(reinterpret_cast<const char*>(key.data()), key.size());
}

TEST(HubDeviceKey, MadeOnceThenLoaded) {
    MemorySecretStore store;
    const auto first = HubDeviceKey::loadOrCreate(store);
    EXPECT_EQ(store.read(HubDeviceKey::secretName), bytesOf(first));
    const auto second = HubDeviceKey::loadOrCreate(store);
    EXPECT_EQ(second, first);
    EXPECT_EQ(HubRequestSigner::devicePublicKey(second), HubRequestSigner::devicePublicKey(first));

    TemporaryFolder folder;
    FileSecretStore files(folder.path() / "Secrets");
    const auto kept = HubDeviceKey::loadOrCreate(files);
    EXPECT_EQ(HubDeviceKey::loadOrCreate(files), kept);
    EXPECT_NE(kept, first);  // each device makes its own
}

TEST(HubDeviceKey, AStoredSecretOfTheWrongLengthIsRefusedAndKept) {
    for (const std::size_t length : {0, 31, 33, 64}) {
        MemorySecretStore store;
        const std::string stored(length, '\x5a');
        store.write(HubDeviceKey::secretName, stored);
        try {
            HubDeviceKey::loadOrCreate(store);
            ADD_FAILURE() << length << " bytes were taken for a key";
        } catch (const HubDeviceKeyError& error) {
            EXPECT_EQ(error.kind(), HubDeviceKeyError::Kind::invalidStoredKey);
            if (length > 0) {
                EXPECT_EQ(std::string(error.what()).find(stored), std::string::npos);
            }
        }
        EXPECT_EQ(store.read(HubDeviceKey::secretName), stored) << length;
    }
}

// A store in which another process adds its key between our read and our add.
class RacedStore final : public SecretStore {
  public:
    explicit RacedStore(std::optional<std::string> theirs) : theirs_(std::move(theirs)) {}
    std::optional<std::string> read(std::string_view name) override { return inner.read(name); }
    void write(std::string_view name, std::string_view secret) override { inner.write(name, secret); }
    // Whatever we add, theirs is there first (or came and went before we look again).
    bool add(std::string_view name, std::string_view) override {
        if (theirs_) {
            inner.write(name, *theirs_);
        } else {
            inner.write(name, "x");
            inner.remove(name);
        }
        return false;
    }
    void remove(std::string_view name) override { inner.remove(name); }

    MemorySecretStore inner;

  private:
    std::optional<std::string> theirs_;
};

TEST(HubDeviceKey, AKeyAddedMeanwhileByAnotherProcessWins) {
    const std::string theirs(32, '\x11');
    RacedStore raced(theirs);
    const auto key = HubDeviceKey::loadOrCreate(raced);
    EXPECT_EQ(bytesOf(key), theirs);
    EXPECT_EQ(raced.inner.read(HubDeviceKey::secretName), theirs);

    RacedStore vanished(std::nullopt);
    try {
        HubDeviceKey::loadOrCreate(vanished);
        ADD_FAILURE() << "a vanished key was made up";
    } catch (const HubDeviceKeyError& error) {
        EXPECT_EQ(error.kind(), HubDeviceKeyError::Kind::vanished);
    }
}

TEST(HubDeviceKey, ProcessesCreatingAtOnceEndWithOneKey) {
    TemporaryFolder folder;
    const auto secrets = folder.path() / "Secrets";
    constexpr int processes = 6;
    int start[2];
    ASSERT_EQ(pipe(start), 0);
    std::vector<std::pair<pid_t, int>> children;
    for (int i = 0; i < processes; ++i) {
        int result[2];
        ASSERT_EQ(pipe(result), 0);
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            close(start[1]);
            close(result[0]);
            char go = 0;
            if (read(start[0], &go, 1) < 0)
                _exit(2);
            try {
                FileSecretStore store(secrets);
                const auto key = HubDeviceKey::loadOrCreateInStore(store);
                const auto written = write(result[1], key.data(), key.size());
                _exit(written == static_cast<ssize_t>(key.size()) ? 0 : 3);
            } catch (...) {
                _exit(4);
            }
        }
        close(result[1]);
        children.emplace_back(child, result[0]);
    }
    close(start[0]);
    close(start[1]);  // every child reads the end of the pipe at once
    std::vector<HubRequestSigner::DeviceKey> keys;
    for (const auto& [child, output] : children) {
        HubRequestSigner::DeviceKey key{};
        EXPECT_EQ(read(output, key.data(), key.size()), static_cast<ssize_t>(key.size()));
        close(output);
        int status = 0;
        waitpid(child, &status, 0);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
        keys.push_back(key);
    }
    FileSecretStore store(secrets);
    const auto kept = store.read(HubDeviceKey::secretName);
    ASSERT_TRUE(kept);
    for (const auto& key : keys)
        EXPECT_EQ(bytesOf(key), *kept);
    std::size_t files = 0;
    for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(secrets))
        ++files;
    EXPECT_EQ(files, 1u);  // no staging copy left behind
}

}  // namespace
}  // namespace roam::app
