#include "TallyRoam/Platform/SecretServiceStore.hpp"

#include <gtest/gtest.h>

#include <QDBusConnectionInterface>
#include <QDBusContext>
#include <QDBusMessage>
#include <QDBusReply>
#include <QDBusVariant>
#include <QThread>
#include <QVariantMap>
#include <map>
#include <mutex>

#include "../PrivateBus.hpp"
#include "../QtTestSupport.hpp"
#include "TallyRoam/Platform/SecretServiceTypes.hpp"
#include "TallyRoam/Services/Hub/HubDeviceKey.hpp"

namespace roam::app {

// What the double of the secret service keeps, shared by its objects.
struct FakeKeyring {
    struct Item {
        QMap<QString, QString> attributes;
        QByteArray value;
    };
    std::mutex lock;
    std::map<QString, Item> items;
    bool locked = false;
    int nextItem = 1;
    QDBusConnection* connection = nullptr;
};

class FakeSecretItem : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.Secret.Item")

  public:
    FakeSecretItem(FakeKeyring& keyring, QString path, QObject* parent)
        : QObject(parent), keyring_(keyring), path_(std::move(path)) {}

  public slots:
    QDBusObjectPath Delete() {
        std::lock_guard guard(keyring_.lock);
        keyring_.items.erase(path_);
        return QDBusObjectPath("/");
    }

  private:
    FakeKeyring& keyring_;
    QString path_;
};

// Methods with several results answer through the D-Bus context rather than output parameters.
class FakeSecretCollection : public QObject, protected QDBusContext {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.Secret.Collection")

  public:
    explicit FakeSecretCollection(FakeKeyring& keyring) : keyring_(keyring) {}

  public slots:
    void CreateItem(const QVariantMap& properties, const roam::app::SecretServiceSecret& secret,
                    bool replace) {
        setDelayedReply(true);
        const auto answer = [this](const QString& item, const QString& prompt) {
            connection().send(message().createReply(
                {QVariant::fromValue(QDBusObjectPath(item)), QVariant::fromValue(QDBusObjectPath(prompt))}));
        };
        std::lock_guard guard(keyring_.lock);
        if (keyring_.locked) {
            answer("/", "/org/freedesktop/secrets/prompt/1");
            return;
        }
        const auto attributes = qdbus_cast<QMap<QString, QString>>(
            properties.value("org.freedesktop.Secret.Item.Attributes").value<QDBusArgument>());
        for (auto& [path, item] : keyring_.items) {
            if (replace && item.attributes == attributes) {
                item.value = secret.value;
                answer(path, "/");
                return;
            }
        }
        const QString path =
            QStringLiteral("/org/freedesktop/secrets/collection/login/%1").arg(keyring_.nextItem++);
        keyring_.items[path] = {attributes, secret.value};
        keyring_.connection->registerObject(path, new FakeSecretItem(keyring_, path, this),
                                            QDBusConnection::ExportAllSlots);
        answer(path, "/");
    }

  private:
    FakeKeyring& keyring_;
};

class FakeSecretService : public QObject, protected QDBusContext {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.Secret.Service")

  public:
    explicit FakeSecretService(FakeKeyring& keyring) : keyring_(keyring) {}

  public slots:
    void OpenSession(const QString&, const QDBusVariant&) {
        setDelayedReply(true);
        connection().send(message().createReply(
            {QVariant::fromValue(QDBusVariant(QString())),
             QVariant::fromValue(QDBusObjectPath("/org/freedesktop/secrets/session/1"))}));
    }
    void SearchItems(const QMap<QString, QString>& attributes) {
        setDelayedReply(true);
        std::lock_guard guard(keyring_.lock);
        QList<QDBusObjectPath> found;
        for (const auto& [path, item] : keyring_.items)
            if (item.attributes == attributes)
                found.push_back(QDBusObjectPath(path));
        const QList<QDBusObjectPath> none;
        connection().send(message().createReply({QVariant::fromValue(keyring_.locked ? none : found),
                                                 QVariant::fromValue(keyring_.locked ? found : none)}));
    }
    SecretServiceSecrets GetSecrets(const QList<QDBusObjectPath>& items, const QDBusObjectPath& session) {
        std::lock_guard guard(keyring_.lock);
        SecretServiceSecrets secrets;
        for (const auto& path : items)
            if (const auto found = keyring_.items.find(path.path()); found != keyring_.items.end())
                secrets.insert(path, {session, {}, found->second.value, "application/octet-stream"});
        return secrets;
    }

  private:
    FakeKeyring& keyring_;
};

namespace {

using testsupport::TemporaryFolder;

// The double runs on a thread of its own, since the store's calls block the test's thread.
class SecretServiceStoreTest : public ::testing::Test {
  protected:
    void SetUp() override {
        testsupport::ensureApplication();
        if (!bus.isRunning())
            GTEST_SKIP() << "no private D-Bus: " << bus.whyNot();
        registerSecretServiceTypes();
        // The double's slots are matched by type name, which needs these names known.
        qRegisterMetaType<QDBusVariant>();
        qRegisterMetaType<QDBusObjectPath>();
        serverConnection = bus.connect("keyring");
        keyring.connection = &serverConnection;
        serverThread.start();
        service.moveToThread(&serverThread);
        collection.moveToThread(&serverThread);
        ASSERT_TRUE(serverConnection.registerObject("/org/freedesktop/secrets", &service,
                                                    QDBusConnection::ExportAllSlots));
        ASSERT_TRUE(serverConnection.registerObject("/org/freedesktop/secrets/aliases/default", &collection,
                                                    QDBusConnection::ExportAllSlots));
        ASSERT_TRUE(serverConnection.registerService("org.freedesktop.secrets"));
    }
    void TearDown() override {
        serverThread.quit();
        serverThread.wait();
    }

    testsupport::PrivateBus bus;
    QDBusConnection serverConnection{QString()};
    FakeKeyring keyring;
    FakeSecretService service{keyring};
    FakeSecretCollection collection{keyring};
    QThread serverThread;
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
    {
        std::lock_guard guard(keyring.lock);
        EXPECT_EQ(keyring.items.size(), 2u);
        EXPECT_EQ(keyring.items.begin()->second.attributes.value("application"), "TallyRoam");
    }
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
    {
        std::lock_guard guard(keyring.lock);
        EXPECT_EQ(keyring.items.size(), 1u);
    }
    EXPECT_TRUE(std::filesystem::exists(folder.path() / "Secrets" / SecretServiceStore::lockFileName));
}

TEST_F(SecretServiceStoreTest, LockedKeyringIsUnavailableAndNoServiceMeansFiles) {
    const auto client = bus.connect("client");
    SecretServiceStore store(client);
    store.write("key", "value");
    {
        std::lock_guard guard(keyring.lock);
        keyring.locked = true;
    }
    try {
        store.read("key");
        ADD_FAILURE() << "a locked keyring was read";
    } catch (const SecretStoreError& error) {
        EXPECT_EQ(error.kind(), SecretStoreError::Kind::locked);
    }
    EXPECT_THROW(store.write("key", "other"), SecretStoreError);

    serverConnection.unregisterService("org.freedesktop.secrets");
    TemporaryFolder folder;
    const auto fallback = makeSecretStore(folder.path() / "Secrets", bus.connect("late"));
    EXPECT_NE(dynamic_cast<FileSecretStore*>(fallback.get()), nullptr);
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

// A keyring that is there but locked leaves the device key to the private files, and the key kept there
// is the one found again once the keyring opens.
TEST_F(SecretServiceStoreTest, ALockedKeyringLeavesTheSecretToThePrivateFilesAndItIsFoundAgainOnceOpen) {
    TemporaryFolder folder;
    {
        std::lock_guard guard(keyring.lock);
        keyring.locked = true;
    }
    const auto store = makeSecretStore(folder.path() / "secrets", bus.connect("client"));
    ASSERT_EQ(store->read("hub-device-key"), std::nullopt);
    EXPECT_TRUE(store->add("hub-device-key", "first"));
    EXPECT_EQ(store->read("hub-device-key"), "first");
    using fs_perms = std::filesystem::perms;
    EXPECT_EQ(std::filesystem::status(folder.path() / "secrets").permissions() & fs_perms::all,
              fs_perms::owner_all);
    EXPECT_EQ(
        std::filesystem::status(folder.path() / "secrets" / "hub-device-key").permissions() & fs_perms::all,
        fs_perms::owner_read | fs_perms::owner_write);
    {
        std::lock_guard guard(keyring.lock);
        keyring.locked = false;
    }
    EXPECT_FALSE(store->add("hub-device-key", "second"));
    EXPECT_EQ(store->read("hub-device-key"), "first");
}

// The device key A sits in the keyring, which the user has locked: the store cannot show it, so no key is
// made in its place (the hub would see one device as two); the load fails and is tried again, and once
// the keyring is open it gives A. Likewise while the keyring stops answering.
TEST_F(SecretServiceStoreTest, NoSecondDeviceKeyIsMadeWhileTheKeyringThatHoldsTheFirstIsLockedOrSilent) {
    TemporaryFolder folder;
    const auto store = makeSecretStore(folder.path() / "secrets", bus.connect("client"));
    const HubRequestSigner::DeviceKey first = HubDeviceKey::loadOrCreate(*store);
    const auto setLocked = [&](bool locked) {
        std::lock_guard guard(keyring.lock);
        keyring.locked = locked;
    };
    const auto itemCount = [&] {
        std::lock_guard guard(keyring.lock);
        return keyring.items.size();
    };
    ASSERT_EQ(itemCount(), 1u);

    setLocked(true);
    for (int attempt = 0; attempt < 2; ++attempt) {
        try {
            HubDeviceKey::loadOrCreate(*store);
            ADD_FAILURE() << "a key was given while the keyring holding the first was locked";
        } catch (const SecretStoreError& error) {
            EXPECT_EQ(error.kind(), SecretStoreError::Kind::locked);
        }
    }
    EXPECT_FALSE(std::filesystem::exists(folder.path() / "secrets" / HubDeviceKey::secretName));
    EXPECT_THROW(store->add(HubDeviceKey::secretName, "another"), SecretStoreError);
    setLocked(false);
    EXPECT_EQ(HubDeviceKey::loadOrCreate(*store), first);
    EXPECT_EQ(itemCount(), 1u);

    // The keyring leaves the bus: it may still hold the key, so none is made in the files either.
    ASSERT_TRUE(serverConnection.unregisterService("org.freedesktop.secrets"));
    EXPECT_THROW(HubDeviceKey::loadOrCreate(*store), SecretStoreError);
    EXPECT_FALSE(std::filesystem::exists(folder.path() / "secrets" / HubDeviceKey::secretName));
    ASSERT_TRUE(serverConnection.registerService("org.freedesktop.secrets"));
    EXPECT_EQ(HubDeviceKey::loadOrCreate(*store), first);
}

}  // namespace
}  // namespace roam::app

#include "SecretServiceStoreTests.moc"
