#include "TallyRoam/Platform/SecretServiceStore.hpp"

#include <gtest/gtest.h>

#include <QDBusConnectionInterface>
#include <QDBusReply>
#include <array>
#include <chrono>
#include <optional>

#include "../PrivateBus.hpp"
#include "../QtTestSupport.hpp"
#include "RoamCore/Support/Base64.hpp"
#include "TallyRoam/Services/Hub/HubDeviceKey.hpp"
#include "tests/TallyRoam/Platform/KeyringStandIn.hpp"

namespace roam::app {

namespace {

using testsupport::TemporaryFolder;

class SecretServiceStoreTest : public ::testing::Test {
  protected:
    void SetUp() override {
        testsupport::ensureApplication();
        if (!bus.isRunning())
            GTEST_SKIP() << "no private D-Bus: " << bus.whyNot();
        keyring.emplace(bus);
        ASSERT_TRUE(keyring->isReady());
    }

    testsupport::PrivateBus bus;
    std::optional<testsupport::KeyringStandIn> keyring;
};

TEST_F(SecretServiceStoreTest, KeepsReplacesAndForgetsInTheKeyring) {
    const auto client = bus.connect("client");
    ASSERT_TRUE(SecretServiceStore::answers(client));
    SecretServiceStore store(client);
    EXPECT_EQ(store.read("hub-device-key"), std::nullopt);
    store.write("hub-device-key", std::string("k\0ey", 4));
    store.write("other", "second");
    EXPECT_EQ(store.read("hub-device-key"), std::string("k\0ey", 4));
    store.write("hub-device-key", "newer");
    EXPECT_EQ(store.read("hub-device-key"), "newer");
    ASSERT_EQ(keyring->items().size(), 2u);
    EXPECT_EQ(keyring->items().front().attributes.value("application"), "TallyRoam");
    store.remove("hub-device-key");
    EXPECT_EQ(store.read("hub-device-key"), std::nullopt);
    EXPECT_EQ(store.read("other"), "second");
    EXPECT_THROW(store.write("../x", "y"), SecretStoreError);
}

TEST_F(SecretServiceStoreTest, AddingKeepsTheFirstItemOnly) {
    TemporaryFolder folder;
    const auto client = bus.connect("client");
    SecretServiceStore store(client, folder.path() / "Secrets");
    EXPECT_TRUE(store.add("hub-device-key", "first"));
    EXPECT_FALSE(store.add("hub-device-key", "second"));
    EXPECT_EQ(store.read("hub-device-key"), "first");
    EXPECT_EQ(keyring->items().size(), 1u);
    EXPECT_TRUE(std::filesystem::exists(folder.path() / "Secrets" / SecretServiceStore::lockFileName));
}

// Neither a locked keyring nor one gone from the bus may look like one that holds nothing: the device key
// would be made a second time.
TEST_F(SecretServiceStoreTest, ALockedOrAbsentKeyringFailsRatherThanSayingItHoldsNone) {
    const auto client = bus.connect("client");
    SecretServiceStore store(client);
    store.write("key", "value");
    keyring->setLocked(true);
    try {
        store.read("key");
        ADD_FAILURE() << "a locked keyring was read";
    } catch (const SecretStoreError& error) {
        EXPECT_EQ(error.kind(), SecretStoreError::Kind::locked);
    }
    EXPECT_THROW(store.write("key", "other"), SecretStoreError);

    keyring->leave();
    try {
        store.read("key");
        ADD_FAILURE() << "a keyring off the bus was read";
    } catch (const SecretStoreError& error) {
        EXPECT_EQ(error.kind(), SecretStoreError::Kind::unavailable);
    }
}

// Whatever keyring the machine has installed, the test's bus starts none: "no service" means none.
TEST(SecretStoreBus, ThePrivateBusActivatesNothingTheMachineHasInstalled) {
    testsupport::ensureApplication();
    testsupport::PrivateBus bus;
    if (!bus.isRunning())
        GTEST_SKIP() << "no private D-Bus: " << bus.whyNot();
    const auto client = bus.connect("client");
    const QDBusReply<QStringList> activatable =
        client.interface()->call(QStringLiteral("ListActivatableNames"));
    ASSERT_TRUE(activatable.isValid());
    EXPECT_EQ(activatable.value(), QStringList{QStringLiteral("org.freedesktop.DBus")});
    EXPECT_FALSE(SecretServiceStore::answers(client));
}

std::string bytesOf(const HubRequestSigner::DeviceKey& key) {
    return std::string(reinterpret_cast<const char*>(key.data()), key.size());
}

HubDeviceKeyRecord recordIn(const std::filesystem::path& secrets) {
    FileSecretStore files(secrets);
    const std::optional<std::string> text = files.read(HubDeviceKey::recordName);
    if (!text)
        throw std::runtime_error("no record");
    return decodeJsonText<HubDeviceKeyRecord>(*text);
}

// A fresh installation whose keyring cannot take its key now makes it in the private files and records
// so; every later start, with the keyring back to normal, uses that key and leaves the keyring empty.
TEST_F(SecretServiceStoreTest, AFreshInstallationWhoseKeyringCannotTakeItKeepsOneKeyInThePrivateFiles) {
    struct Case {
        const char* name;
        void (*before)(testsupport::KeyringStandIn&);  // the keyring when the first signed request comes
        void (*after)(testsupport::KeyringStandIn&);   // and at every later start
    };
    const std::array cases{
        Case{"absent at the start, then back", [](auto& k) { k.leave(); }, [](auto& k) { k.arrive(); }},
        Case{"on the bus but silent", [](auto& k) { k.setSilent(true); },
             [](auto& k) { k.setSilent(false); }},
        Case{"locked", [](auto& k) { k.setLocked(true); }, [](auto& k) { k.setLocked(false); }},
    };
    int connections = 0;
    for (const Case& each : cases) {
        SCOPED_TRACE(each.name);
        TemporaryFolder folder;
        const auto secrets = folder.path() / "secrets";
        const auto start = [&] {
            return makeSecretPlaces(secrets, bus.connect(QStringLiteral("client%1").arg(++connections)));
        };
        each.before(*keyring);
        const auto began = std::chrono::steady_clock::now();
        const HubRequestSigner::DeviceKey first = HubDeviceKey::loadOrCreate(start());
        // A silent keyring is given one call's time-out, and then no more.
        EXPECT_LT(std::chrono::steady_clock::now() - began, 2 * SecretServiceStore::callTimeout);
        EXPECT_EQ(FileSecretStore(secrets).read(HubDeviceKey::secretName), bytesOf(first));
        EXPECT_EQ(
            recordIn(secrets),
            (HubDeviceKeyRecord{.place = HubDeviceKeyRecord::Place::files,
                                .publicKey = Base64::encode(HubRequestSigner::devicePublicKey(first))}));
        each.after(*keyring);
        EXPECT_EQ(HubDeviceKey::loadOrCreate(start()), first);
        EXPECT_EQ(HubDeviceKey::loadOrCreate(start()), first);
        EXPECT_TRUE(keyring->values(QString::fromUtf8(HubDeviceKey::secretName.data())).empty());
    }
}

// The device key A sits in the keyring: while the keyring is locked, silent or gone, no key is made in
// its place (the hub would see one device as two) and none is read from the files either; the load
// fails and is tried again, and once the keyring answers it gives A.
TEST_F(SecretServiceStoreTest, NoSecondDeviceKeyIsMadeWhileTheKeyringThatHoldsTheFirstIsLockedOrSilent) {
    TemporaryFolder folder;
    const auto secrets = folder.path() / "secrets";
    const SecretPlaces places = makeSecretPlaces(secrets, bus.connect("client"));
    const HubRequestSigner::DeviceKey first = HubDeviceKey::loadOrCreate(places);
    const QString name = QString::fromUtf8(HubDeviceKey::secretName.data());
    ASSERT_EQ(keyring->values(name), std::vector<QByteArray>{QByteArray::fromStdString(bytesOf(first))});
    EXPECT_EQ(recordIn(secrets).place, HubDeviceKeyRecord::Place::keyring);

    struct Case {
        const char* name;
        void (*set)(testsupport::KeyringStandIn&, bool);
        SecretStoreError::Kind failure;
    };
    const std::array cases{
        Case{"locked", [](auto& k, bool on) { k.setLocked(on); }, SecretStoreError::Kind::locked},
        Case{"silent", [](auto& k, bool on) { k.setSilent(on); }, SecretStoreError::Kind::unavailable},
        Case{"gone from the bus", [](auto& k, bool on) { on ? k.leave() : k.arrive(); },
             SecretStoreError::Kind::unavailable},
    };
    int starts = 0;
    for (const Case& each : cases) {
        SCOPED_TRACE(each.name);
        each.set(*keyring, true);
        // The running copy, and a new start, alike.
        for (const SecretPlaces& asked :
             {places, makeSecretPlaces(secrets, bus.connect(QStringLiteral("start%1").arg(++starts)))}) {
            try {
                HubDeviceKey::loadOrCreate(asked);
                ADD_FAILURE() << "a key was given while the keyring holding the first could not answer";
            } catch (const SecretStoreError& error) {
                EXPECT_EQ(error.kind(), each.failure);
            }
        }
        EXPECT_FALSE(std::filesystem::exists(secrets / HubDeviceKey::secretName));
        each.set(*keyring, false);
        EXPECT_EQ(HubDeviceKey::loadOrCreate(places), first);
        EXPECT_EQ(keyring->values(name).size(), 1u);
    }
}

}  // namespace
}  // namespace roam::app
