/*
 * Checks how a device comes to its one 32-byte hub key and keeps it. Given both places, a load
 * adopts a key found in the files or the keyring, or makes one, and writes a record in the files
 * that names the place and the public key; from then on the record decides where to look. The
 * stores defined here act out a lost race and a locked or silent keyring, and forked processes
 * race for real on one folder. Throughout, a failed load must leave what was stored as it was,
 * since a replaced key would make this a different device to the hub.
 */
#include "TallyRoam/Services/Hub/HubDeviceKey.hpp"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <set>
#include <span>
#include <string>
#include <variant>
#include <vector>

#include "RoamCore/Support/Base64.hpp"
#include "tests/TallyRoam/QtTestSupport.hpp"

namespace roam::app {
namespace {

using testsupport::TemporaryFolder;

// The length is passed along with the pointer, so a zero byte inside a key does not cut the string
// short.
std::string bytesOf(const HubRequestSigner::DeviceKey& key) {
    return std::string(reinterpret_cast<const char*>(key.data()), key.size());
}

TEST(HubDeviceKey, MadeOnceThenLoaded) {
    MemorySecretStore store;
    const auto first = HubDeviceKey::loadOrCreate(store);
    // The store holds the raw key bytes, not an encoded form.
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
    // The lengths 31 and 33 lie on either side of the 32 that is accepted. Length 0 shows that an
    // empty stored secret counts as a bad key, not as an absent one that may be replaced.
    for (const std::size_t length : {0, 31, 33, 64}) {
        MemorySecretStore store;
        const std::string stored(length, '\x5a');
        store.write(HubDeviceKey::secretName, stored);
        try {
            HubDeviceKey::loadOrCreate(store);
            ADD_FAILURE() << length << " bytes were taken for a key";
        } catch (const HubDeviceKeyError& error) {
            EXPECT_EQ(error.kind(), HubDeviceKeyError::Kind::invalidStoredKey);
            // An empty string is found in every message, so the check that the secret does not
            // leak into the error text makes sense only for a non-empty one.
            if (length > 0) {
                EXPECT_EQ(std::string(error.what()).find(stored), std::string::npos);
            }
        }
        // The refused bytes stay in place; no new key is written over them.
        EXPECT_EQ(store.read(HubDeviceKey::secretName), stored) << length;
    }
}

// A store in which another process adds its key between our read and our add.
class RacedStore final : public SecretStore {
  public:
    explicit RacedStore(std::optional<std::string> theirs) : theirs_(std::move(theirs)) {}
    std::optional<std::string> read(std::string_view name) override { return inner.read(name); }
    void write(std::string_view name, std::string_view secret) override { inner.write(name, secret); }
    // Whatever key we add, theirs is there first (or came and went before we look again).
    bool add(std::string_view name, std::string_view secret) override {
        // Only the device key is raced. Every other name goes straight to the inner store.
        if (name != HubDeviceKey::secretName)
            return inner.add(name, secret);
        // With a key of theirs, the next read finds it. Without one, an item is written and
        // removed again, so the add reports a loss although the next read finds nothing.
        if (theirs_) {
            inner.write(name, *theirs_);
        } else {
            inner.write(name, "x");
            inner.remove(name);
        }
        // False means the name was taken, so the caller must not use the key it has just made and
        // has to read again.
        return false;
    }
    void remove(std::string_view name) override { inner.remove(name); }

    // Public so that a test can see what ended up stored.
    MemorySecretStore inner;

  private:
    // Empty selects the case in which the other key vanishes.
    std::optional<std::string> theirs_;
};

TEST(HubDeviceKey, AKeyAddedMeanwhileByAnotherProcessWins) {
    const std::string theirs(32, '\x11');
    RacedStore raced(theirs);
    const auto key = HubDeviceKey::loadOrCreate(raced);
    // The load returns the stored key, not the one it made itself; otherwise two processes would
    // go on with different keys.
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
    // A starting gate: nothing is ever written to it. The children block reading it until the
    // parent closes the write end.
    int start[2];
    ASSERT_EQ(pipe(start), 0);
    std::vector<std::pair<pid_t, int>> children;
    for (int i = 0; i < processes; ++i) {
        // Each child gets its own pipe, so the parent knows which key came from which process. The
        // 32 bytes fit in the pipe's buffer, so a child can write and exit before the parent
        // reads.
        int result[2];
        ASSERT_EQ(pipe(result), 0);
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            // A pipe reports its end only when every write end is closed. A child that kept its
            // own copy would wait here forever.
            close(start[1]);
            close(result[0]);
            char go = 0;
            // The end of the pipe gives 0, which is the signal to go; only a negative result is an
            // error. The exit codes tell the failures apart: 2 for the gate, 3 for a short write,
            // 4 for an exception.
            if (read(start[0], &go, 1) < 0)
                _exit(2);
            try {
                // Every child builds its own store on the same folder, with no keyring, so the
                // children can agree only through what is on disk.
                const auto key = HubDeviceKey::loadOrCreateInStore(
                    SecretPlaces{.files = std::make_shared<FileSecretStore>(secrets)});
                const auto written = write(result[1], key.data(), key.size());
                // _exit leaves at once, without running the destructors or the test framework's
                // shutdown that the child inherited; the temporary folder's destructor belongs to
                // the parent.
                _exit(written == static_cast<ssize_t>(key.size()) ? 0 : 3);
            } catch (...) {
                _exit(4);
            }
        }
        // With the parent's copy closed, a child that dies without writing gives a read of 0 bytes
        // and a failed check, not a read that hangs.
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
    // A new store on the folder, so the key compared below comes from disk.
    FileSecretStore store(secrets);
    const auto kept = store.read(HubDeviceKey::secretName);
    ASSERT_TRUE(kept);
    for (const auto& key : keys)
        EXPECT_EQ(bytesOf(key), *kept);
    std::set<std::string> files;
    for (const auto& entry : std::filesystem::directory_iterator(secrets))
        files.insert(entry.path().filename().string());
    // The key and its one record; no staging copy left behind.
    EXPECT_EQ(files, (std::set<std::string>{std::string(HubDeviceKey::secretName),
                                            std::string(HubDeviceKey::recordName)}));
}

// The keyring as the key's rule meets it. Locked, it shows nothing and takes nothing, but says it holds
// an item when it does; silent, it answers nothing at all.
class ScriptedKeyring final : public SecretStore {
  public:
    enum class State { answering, locked, silent };

    std::optional<std::string> read(std::string_view name) override {
        // Counted before any throw, so a count of zero proves that the keyring was not even asked.
        ++reads;
        if (state == State::silent)
            throw SecretStoreError(SecretStoreError::Kind::unavailable, "silent");
        std::optional<std::string> kept = inner.read(name);
        // A locked keyring throws only if it has the item; without one it returns nothing, so the
        // caller learns that no key is there. A silent one has already thrown above, which leaves
        // that question open.
        if (kept && state == State::locked)
            throw SecretStoreError(SecretStoreError::Kind::locked, "locked");
        return kept;
    }
    void write(std::string_view name, std::string_view secret) override {
        refuseUnlessAnswering();
        inner.write(name, secret);
    }
    bool add(std::string_view name, std::string_view secret) override {
        refuseUnlessAnswering();
        return inner.add(name, secret);
    }
    void remove(std::string_view name) override {
        refuseUnlessAnswering();
        inner.remove(name);
    }

    State state = State::answering;
    // Tests plant and inspect keys here directly, whatever the state and without adding to the
    // count.
    MemorySecretStore inner;
    int reads = 0;

  private:
    // Unlike a read, a change is refused in both states whether or not the item exists.
    void refuseUnlessAnswering() const {
        if (state == State::locked)
            throw SecretStoreError(SecretStoreError::Kind::locked, "locked");
        if (state == State::silent)
            throw SecretStoreError(SecretStoreError::Kind::unavailable, "silent");
    }
};

using Place = HubDeviceKeyRecord::Place;
// Two different keys of the accepted length, so the key a load returns tells which place it came
// from.
const std::string filesKey(32, '\x21');
const std::string keyringKey(32, '\x42');

// Works out the public key in the Base64 form the record uses, straight from the stored bytes, so
// that expected records do not depend on the load under test.
std::string publicKeyOf(const std::string& key) {
    return Base64::encode(HubRequestSigner::devicePublicKey(
        std::span(reinterpret_cast<const std::uint8_t*>(key.data()), key.size())));
}

// The stores of one device as they outlast a restart: each load gets new SecretPlaces, but the
// shared pointers lead to the same contents.
struct Installation {
    std::shared_ptr<MemorySecretStore> files = std::make_shared<MemorySecretStore>();
    std::shared_ptr<ScriptedKeyring> keyring = std::make_shared<ScriptedKeyring>();
    bool keyringAsked = false;

    // The callback captures this, so the result must not outlive the installation. It reads
    // keyringAsked when called, so a later change to the flag is seen.
    SecretPlaces places() {
        return {.files = files, .keyring = keyring, .keyringWasAsked = [this] { return keyringAsked; }};
    }
    // The record is looked for in the files even when the key itself is in the keyring.
    std::optional<HubDeviceKeyRecord> record() const {
        const auto text = files->read(HubDeviceKey::recordName);
        return text ? std::optional(decodeJsonText<HubDeviceKeyRecord>(*text)) : std::nullopt;
    }
};

// An installation from before the record: the key it has is adopted where it is (the keyring's where both
// hold one, as every start with the keyring used it), it waits for a keyring that may hold its key, and
// it makes a key only where none can be its own. The record then says where the key is; the other stays.
TEST(HubDeviceKey, AnInstallationWithoutARecordAdoptsTheKeyItHasOrMakesOne) {
    using State = ScriptedKeyring::State;
    enum class Outcome { theFilesKey, theKeyringsKey, freshInFiles, freshInKeyring };
    struct Case {
        const char* name;
        bool inFiles, inKeyring, keyringAsked;
        State state;
        std::optional<SecretStoreError::Kind> waits;  // the load fails so until the keyring answers
        Outcome outcome;
    };
    const auto locked = SecretStoreError::Kind::locked;
    const auto unavailable = SecretStoreError::Kind::unavailable;
    // The asked flag settles the doubtful rows. With a silent keyring never asked from here, the
    // files' key is adopted, or a new one is made in the files. If it was asked before, the load
    // waits, even with a key in the files, because the keyring's key would win. A locked keyring
    // that holds nothing says so but cannot take a key, so the new one goes to the files.
    const std::array cases{
        Case{"files only, keyring answering", true, false, true, State::answering, {}, Outcome::theFilesKey},
        Case{"files, keyring never asked from here",
             true,
             true,
             false,
             State::answering,
             {},
             Outcome::theFilesKey},
        Case{"files, keyring silent and never asked",
             true,
             false,
             false,
             State::silent,
             {},
             Outcome::theFilesKey},
        Case{"keyring only", false, true, true, State::answering, {}, Outcome::theKeyringsKey},
        Case{"both", true, true, true, State::answering, {}, Outcome::theKeyringsKey},
        Case{"both, keyring silent", true, true, true, State::silent, unavailable, Outcome::theKeyringsKey},
        Case{"keyring only, silent", false, true, true, State::silent, unavailable, Outcome::theKeyringsKey},
        Case{"keyring only, locked", false, true, false, State::locked, locked, Outcome::theKeyringsKey},
        Case{
            "nothing, keyring answering", false, false, false, State::answering, {}, Outcome::freshInKeyring},
        Case{"nothing, keyring locked", false, false, false, State::locked, {}, Outcome::freshInFiles},
        Case{"nothing, keyring silent", false, false, false, State::silent, {}, Outcome::freshInFiles},
        Case{"nothing, keyring asked before and silent", false, false, true, State::silent, unavailable,
             Outcome::freshInKeyring},
    };
    for (const Case& each : cases) {
        SCOPED_TRACE(each.name);
        Installation installation;
        if (each.inFiles)
            installation.files->write(HubDeviceKey::secretName, filesKey);
        if (each.inKeyring)
            installation.keyring->inner.write(HubDeviceKey::secretName, keyringKey);
        installation.keyringAsked = each.keyringAsked;
        installation.keyring->state = each.state;
        if (each.waits) {
            // Tried twice, so that a first failure which left something behind would show in the
            // second load.
            for (int attempt = 0; attempt < 2; ++attempt) {
                try {
                    HubDeviceKey::loadOrCreate(installation.places());
                    ADD_FAILURE() << "a key was given while the keyring may hold the device's";
                } catch (const SecretStoreError& error) {
                    EXPECT_EQ(error.kind(), *each.waits);
                }
            }
            // While it waits, the load neither writes a record nor makes a key in the files;
            // either would settle the question before the keyring has answered.
            EXPECT_EQ(installation.record(), std::nullopt);
            EXPECT_EQ(installation.files->read(HubDeviceKey::secretName),
                      each.inFiles ? std::optional(filesKey) : std::nullopt);
            installation.keyring->state = State::answering;
        }
        const std::string key = bytesOf(HubDeviceKey::loadOrCreate(installation.places()));
        const bool inKeyring =
            each.outcome == Outcome::theKeyringsKey || each.outcome == Outcome::freshInKeyring;
        // An adopted key is compared with the planted one. A fresh key is not known beforehand, so
        // it is compared with what its place now holds, and the other place must have stayed
        // empty.
        switch (each.outcome) {
            case Outcome::theFilesKey:
                EXPECT_EQ(key, filesKey);
                break;
            case Outcome::theKeyringsKey:
                EXPECT_EQ(key, keyringKey);
                break;
            case Outcome::freshInFiles:
                EXPECT_EQ(installation.files->read(HubDeviceKey::secretName), key);
                EXPECT_EQ(installation.keyring->inner.read(HubDeviceKey::secretName), std::nullopt);
                break;
            case Outcome::freshInKeyring:
                EXPECT_EQ(installation.keyring->inner.read(HubDeviceKey::secretName), key);
                EXPECT_EQ(installation.files->read(HubDeviceKey::secretName), std::nullopt);
                break;
        }
        EXPECT_EQ(installation.record(),
                  (HubDeviceKeyRecord{.place = inKeyring ? Place::keyring : Place::files,
                                      .publicKey = publicKeyOf(key)}));
        // Whatever was kept before stays as it was.
        if (each.inFiles) {
            EXPECT_EQ(installation.files->read(HubDeviceKey::secretName), filesKey);
        }
        if (each.inKeyring) {
            EXPECT_EQ(installation.keyring->inner.read(HubDeviceKey::secretName), keyringKey);
        }
        // Every later load gives that key, from that place alone.
        installation.keyringAsked = true;
        // For a key in the files the keyring now falls silent after having been asked. Without a
        // record that would make the load wait, so its success shows that the record was followed.
        installation.keyring->state = inKeyring ? State::answering : State::silent;
        EXPECT_EQ(bytesOf(HubDeviceKey::loadOrCreate(installation.places())), key);
    }
}

// With a record, the key comes from the place it names and nowhere else; a record that cannot be
// followed fails the load and nothing is made or changed.
TEST(HubDeviceKey, TheRecordAloneSaysWhereTheKeyIs) {
    // Takes the place and the key separately, so a case can record a key that its place does not
    // hold.
    const auto recordOf = [](Place place, const std::string& key) {
        return encodeJsonText(HubDeviceKeyRecord{.place = place, .publicKey = publicKeyOf(key)});
    };
    {
        SCOPED_TRACE("the files' key, though the keyring holds one");
        Installation installation;
        installation.files->write(HubDeviceKey::secretName, filesKey);
        installation.files->write(HubDeviceKey::recordName, recordOf(Place::files, filesKey));
        installation.keyring->inner.write(HubDeviceKey::secretName, keyringKey);
        installation.keyringAsked = true;
        EXPECT_EQ(bytesOf(HubDeviceKey::loadOrCreate(installation.places())), filesKey);
        // Without a record this same layout would give the keyring's key. With one, the keyring is
        // not read at all.
        EXPECT_EQ(installation.keyring->reads, 0);
    }
    struct Case {
        const char* name;
        std::string record;
        ScriptedKeyring::State state;
        std::variant<SecretStoreError::Kind, HubDeviceKeyError::Kind> failure;
    };
    // In the first row the files hold the very key recorded, yet the load fails, because the
    // record names the keyring. AAAA is valid Base64 but decodes to only 3 bytes, too short for a
    // public key. The last two rows differ in what the named place holds: nothing gives missing, a
    // key that does not match the recorded public key gives notRecorded.
    const std::array cases{
        Case{"the keyring's, silent, with a key in the files", recordOf(Place::keyring, filesKey),
             ScriptedKeyring::State::silent, SecretStoreError::Kind::unavailable},
        Case{"the keyring's, locked", recordOf(Place::keyring, keyringKey), ScriptedKeyring::State::locked,
             SecretStoreError::Kind::locked},
        Case{"not JSON", "{\"place\":", ScriptedKeyring::State::answering,
             HubDeviceKeyError::Kind::invalidRecord},
        Case{"an unknown place", R"({"place":"cloud","publicKey":"AAAA"})", ScriptedKeyring::State::answering,
             HubDeviceKeyError::Kind::invalidRecord},
        Case{"a public key of 3 bytes", R"({"place":"files","publicKey":"AAAA"})",
             ScriptedKeyring::State::answering, HubDeviceKeyError::Kind::invalidRecord},
        Case{"a key gone from its place", recordOf(Place::keyring, keyringKey),
             ScriptedKeyring::State::answering, HubDeviceKeyError::Kind::missing},
        Case{"another key than the one recorded", recordOf(Place::files, keyringKey),
             ScriptedKeyring::State::answering, HubDeviceKeyError::Kind::notRecorded},
    };
    for (const Case& each : cases) {
        SCOPED_TRACE(each.name);
        Installation installation;
        // Every case has a usable key in the files, so a load that fell back to it would succeed
        // and be caught.
        installation.files->write(HubDeviceKey::secretName, filesKey);
        installation.files->write(HubDeviceKey::recordName, each.record);
        installation.keyring->state = each.state;
        // The locked state throws only for an item it holds. Without this key the keyring would
        // report nothing there, and the load would not fail as locked.
        if (each.state == ScriptedKeyring::State::locked)
            installation.keyring->inner.write(HubDeviceKey::secretName, keyringKey);
        try {
            HubDeviceKey::loadOrCreate(installation.places());
            ADD_FAILURE() << "a key was given";
        } catch (const SecretStoreError& error) {
            // The kind is wrapped in the variant's type, so the comparison covers which error
            // class was thrown as well as its value.
            EXPECT_EQ(each.failure, decltype(each.failure)(error.kind()));
        } catch (const HubDeviceKeyError& error) {
            EXPECT_EQ(each.failure, decltype(each.failure)(error.kind()));
            EXPECT_EQ(std::string(error.what()).find(filesKey), std::string::npos);
        }
        // Even an unreadable record is left as it was, neither repaired nor removed.
        EXPECT_EQ(installation.files->read(HubDeviceKey::recordName), each.record);
        EXPECT_EQ(installation.files->read(HubDeviceKey::secretName), filesKey);
        // The keyring holds just what the case put there, so no replacement key was made in it
        // either.
        EXPECT_EQ(installation.keyring->inner.read(HubDeviceKey::secretName),
                  each.state == ScriptedKeyring::State::locked ? std::optional(keyringKey) : std::nullopt);
    }
}

}  // namespace
}  // namespace roam::app
