/*
 * Serves the org.freedesktop.secrets interfaces from an in-memory map. A client's call reaches an
 * exported object on the worker thread, whose slot takes the lock, returns without a reply if the
 * keyring is silent, and otherwise answers from the shared state. The test changes and reads that
 * state directly through KeyringStandIn, under the same lock. Objects are exported before the bus
 * name is claimed, and on teardown the thread is joined before the state is destroyed.
 */
#include "tests/TallyRoam/Platform/KeyringStandIn.hpp"

#include <QDBusConnection>
#include <QDBusContext>
#include <QDBusMessage>
#include <QDBusMetaType>
#include <QDBusObjectPath>
#include <QDBusVariant>
#include <QThread>
#include <QVariantMap>
#include <map>
#include <mutex>

#include "TallyRoam/Platform/SecretServiceTypes.hpp"

namespace roam::app::testsupport {

namespace {

const QString serviceName = QStringLiteral("org.freedesktop.secrets");

}  // namespace

// What the stand-in's objects share.
struct KeyringState {
    // Guards the items, flags and counter below, which the test's thread and the objects' thread
    // both use. It is not recursive, so code holding it must not call a method that locks.
    mutable std::mutex lock;
    std::map<QString, KeyringStandIn::Item> items;
    bool locked = false;
    bool silent = false;
    int nextItem = 1;
    QDBusConnection* connection = nullptr;

    // Call with the lock held, since the counter is advanced here without locking. The first path
    // ends in login/1, the next in login/2.
    QString newPath() {
        return QStringLiteral("/org/freedesktop/secrets/collection/login/%1").arg(nextItem++);
    }
};

class KeyringItem : public QObject, protected QDBusContext {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.Secret.Item")

  public:
    KeyringItem(KeyringState& keyring, QString path, QObject* parent)
        : QObject(parent), keyring_(keyring), path_(std::move(path)) {}

  public slots:
    void Delete() {
        // Turns off the automatic reply that QtDBus sends for a void slot; otherwise the silent
        // return below would still answer the caller.
        setDelayedReply(true);
        std::lock_guard guard(keyring_.lock);
        if (keyring_.silent)
            return;
        keyring_.items.erase(path_);
        connection().send(message().createReply({QVariant::fromValue(QDBusObjectPath("/"))}));
    }

  private:
    KeyringState& keyring_;
    QString path_;
};

// Methods with several results answer through the D-Bus context rather than output parameters; a silent
// keyring takes the call and never answers it.
class KeyringCollection : public QObject, protected QDBusContext {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.Secret.Collection")

  public:
    explicit KeyringCollection(KeyringState& keyring) : keyring_(keyring) {}

  public slots:
    void CreateItem(const QVariantMap& properties, const roam::app::SecretServiceSecret& secret,
                    bool replace) {
        setDelayedReply(true);
        const auto answer = [this](const QString& item, const QString& prompt) {
            connection().send(message().createReply(
                {QVariant::fromValue(QDBusObjectPath(item)), QVariant::fromValue(QDBusObjectPath(prompt))}));
        };
        std::lock_guard guard(keyring_.lock);
        if (keyring_.silent)
            return;
        // A locked keyring stores nothing: the item path "/" stands for none, and the prompt path
        // tells the caller to unlock first.
        if (keyring_.locked) {
            answer("/", "/org/freedesktop/secrets/prompt/1");
            return;
        }
        // The attributes are a map inside a variant, which QtDBus delivers undecoded as a
        // QDBusArgument until it is cast.
        const auto attributes = qdbus_cast<QMap<QString, QString>>(
            properties.value("org.freedesktop.Secret.Item.Attributes").value<QDBusArgument>());
        // Replacing needs the whole attribute map to be equal and keeps the item's path. Without
        // replace, an item with equal attributes is added beside the old one.
        for (auto& [path, item] : keyring_.items) {
            if (replace && item.attributes == attributes) {
                item.value = secret.value;
                answer(path, "/");
                return;
            }
        }
        const QString path = keyring_.newPath();
        keyring_.items[path] = {attributes, secret.value};
        // The slot runs on the objects' thread, so the new item lives there too and may have the
        // collection as its parent, which deletes it.
        keyring_.connection->registerObject(path, new KeyringItem(keyring_, path, this),
                                            QDBusConnection::ExportAllSlots);
        answer(path, "/");
    }

  private:
    KeyringState& keyring_;
};

class KeyringService : public QObject, protected QDBusContext {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.Secret.Service")

  public:
    explicit KeyringService(KeyringState& keyring) : keyring_(keyring) {}

  public slots:
    void OpenSession(const QString&, const QDBusVariant&) {
        setDelayedReply(true);
        std::lock_guard guard(keyring_.lock);
        if (keyring_.silent)
            return;
        connection().send(message().createReply(
            {QVariant::fromValue(QDBusVariant(QString())),
             QVariant::fromValue(QDBusObjectPath("/org/freedesktop/secrets/session/1"))}));
    }
    void SearchItems(const QMap<QString, QString>& attributes) {
        setDelayedReply(true);
        std::lock_guard guard(keyring_.lock);
        if (keyring_.silent)
            return;
        QList<QDBusObjectPath> found;
        for (const auto& [path, item] : keyring_.items)
            if (item.attributes == attributes)
                found.push_back(QDBusObjectPath(path));
        // The reply is the unlocked matches, then the locked ones. With two matches, an unlocked
        // keyring answers two and none, a locked one none and two.
        const QList<QDBusObjectPath> none;
        connection().send(message().createReply({QVariant::fromValue(keyring_.locked ? none : found),
                                                 QVariant::fromValue(keyring_.locked ? found : none)}));
    }
    void GetSecrets(const QList<QDBusObjectPath>& items, const QDBusObjectPath& session) {
        setDelayedReply(true);
        std::lock_guard guard(keyring_.lock);
        if (keyring_.silent)
            return;
        SecretServiceSecrets secrets;
        // Paths that name no item are left out, so the reply can hold fewer secrets than were
        // asked for.
        for (const auto& path : items)
            if (const auto found = keyring_.items.find(path.path()); found != keyring_.items.end())
                secrets.insert(path, {session, {}, found->second.value, "application/octet-stream"});
        connection().send(message().createReply({QVariant::fromValue(secrets)}));
    }

  private:
    KeyringState& keyring_;
};

// Member order matters: the state is built before the service and collection that refer to it and
// destroyed after them. The thread is destroyed first, so it must have stopped by then.
struct KeyringStandIn::Parts {
    explicit Parts(const PrivateBus& bus) : connection(bus.connect("keyring")) {}

    QDBusConnection connection;
    KeyringState state;
    KeyringService service{state};
    KeyringCollection collection{state};
    QThread thread;
    bool ready = false;
};

KeyringStandIn::KeyringStandIn(const PrivateBus& bus) : parts_(std::make_unique<Parts>(bus)) {
    registerSecretServiceTypes();
    // The objects' slots are matched by type name, which needs these names known.
    qRegisterMetaType<QDBusVariant>();
    qRegisterMetaType<QDBusObjectPath>();
    parts_->state.connection = &parts_->connection;
    parts_->thread.start();
    // Moved before they are registered, so that even the first call runs on the worker thread.
    parts_->service.moveToThread(&parts_->thread);
    parts_->collection.moveToThread(&parts_->thread);
    // The chain claims the name last, and only if both objects were exported, so a client that
    // sees the name finds them behind it.
    parts_->ready = parts_->connection.registerObject("/org/freedesktop/secrets", &parts_->service,
                                                      QDBusConnection::ExportAllSlots) &&
                    parts_->connection.registerObject("/org/freedesktop/secrets/aliases/default",
                                                      &parts_->collection, QDBusConnection::ExportAllSlots) &&
                    parts_->connection.registerService(serviceName);
}

KeyringStandIn::~KeyringStandIn() {
    parts_->connection.unregisterService(serviceName);
    parts_->connection.unregisterObject("/org/freedesktop/secrets", QDBusConnection::UnregisterTree);
    // Waiting here keeps a slot from running on destroyed state, and a QThread must not be
    // destroyed while it runs.
    parts_->thread.quit();
    parts_->thread.wait();
}

// Holds the outcome of construction; leave() and arrive() do not change it.
bool KeyringStandIn::isReady() const {
    return parts_->ready;
}

void KeyringStandIn::leave() {
    parts_->connection.unregisterService(serviceName);
}

void KeyringStandIn::arrive() {
    parts_->connection.registerService(serviceName);
}

void KeyringStandIn::setLocked(bool locked) {
    std::lock_guard guard(parts_->state.lock);
    parts_->state.locked = locked;
}

void KeyringStandIn::setSilent(bool silent) {
    std::lock_guard guard(parts_->state.lock);
    parts_->state.silent = silent;
}

std::vector<KeyringStandIn::Item> KeyringStandIn::items() const {
    std::lock_guard guard(parts_->state.lock);
    std::vector<Item> out;
    for (const auto& [path, item] : parts_->state.items)
        out.push_back(item);
    return out;
}

std::vector<QByteArray> KeyringStandIn::values(const QString& name) const {
    std::vector<QByteArray> out;
    // items() takes the lock itself and returns a copy, so the lock must not be held here.
    for (const Item& item : items())
        if (item.attributes.value("application") == "TallyRoam" && item.attributes.value("name") == name)
            out.push_back(item.value);
    return out;
}

// Bypasses the bus, so it also works while the keyring is locked or silent. Putting one name twice
// makes two items, and values() returns both.
void KeyringStandIn::put(const QString& name, const QByteArray& value) {
    std::lock_guard guard(parts_->state.lock);
    const QMap<QString, QString> attributes{{"application", "TallyRoam"}, {"name", name}};
    parts_->state.items[parts_->state.newPath()] = {attributes, value};
}

}  // namespace roam::app::testsupport

#include "KeyringStandIn.moc"
