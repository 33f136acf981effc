/*
 * Keeps named secrets in the desktop's keyring through blocking D-Bus calls to the Secret Service.
 * An item is found again by its attributes, the application and the secret's name, and items does
 * that search for read, add and remove. These and write hold the object's mutex throughout, which
 * also covers the session that is opened on first need and then reused. Failures surface as
 * SecretStoreError: unavailable when the service gives no usable answer, locked when the user
 * would have to unlock something, since no prompt is ever shown from here.
 */
#include "TallyRoam/Platform/SecretServiceStore.hpp"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <QDBusArgument>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusMetaType>
#include <QDBusReply>
#include <QDBusVariant>
#include <QMap>
#include <QVariantMap>

#include "RoamCore/Records/Save/PrivateStorage.hpp"
#include "TallyRoam/Platform/SecretServiceTypes.hpp"

namespace roam::app {

namespace {

const QString service = QStringLiteral("org.freedesktop.secrets");
const QString servicePath = QStringLiteral("/org/freedesktop/secrets");
const QString serviceInterface = QStringLiteral("org.freedesktop.Secret.Service");
const QString defaultCollection = QStringLiteral("/org/freedesktop/secrets/aliases/default");
const QString collectionInterface = QStringLiteral("org.freedesktop.Secret.Collection");
const QString itemInterface = QStringLiteral("org.freedesktop.Secret.Item");
const QString noPrompt = QStringLiteral("/");
const QString applicationName = QStringLiteral("TallyRoam");

[[noreturn]] void unavailable(const char* what) {
    throw SecretStoreError(SecretStoreError::Kind::unavailable, what);
}

[[noreturn]] void lockedKeyring(const char* what) {
    throw SecretStoreError(SecretStoreError::Kind::locked, what);
}

// Both the search and the creation of an item use this map. Changing a key or value would leave
// the secrets already stored impossible to find.
QMap<QString, QString> attributes(std::string_view name) {
    return {{QStringLiteral("application"), applicationName},
            {QStringLiteral("name"), QString::fromUtf8(name.data(), static_cast<qsizetype>(name.size()))}};
}

// Blocks the calling thread until the reply or the time-out. It returns only real replies, but
// does not look at their contents: callers check the number of arguments before they index them.
QDBusMessage call(const QDBusConnection& connection, const QString& path, const QString& interface,
                  const QString& method, const QList<QVariant>& arguments) {
    auto message = QDBusMessage::createMethodCall(service, path, interface, method);
    message.setArguments(arguments);
    const QDBusMessage reply =
        connection.call(message, QDBus::Block, static_cast<int>(SecretServiceStore::callTimeout.count()));
    // The error's name says what went wrong; its message could repeat what was sent, so it is left out.
    if (reply.type() != QDBusMessage::ReplyMessage)
        throw SecretStoreError(SecretStoreError::Kind::unavailable,
                               "The secret service did not answer: " + reply.errorName().toStdString());
    return reply;
}

// An exclusive advisory lock on a file for as long as it lives; the kernel drops it with the process.
class FolderLock {
  public:
    // Waits without a time limit while another process holds the lock. The file is opened without
    // following a link, and close-on-exec, since a child program that inherited the descriptor
    // would keep the lock alive.
    explicit FolderLock(const std::filesystem::path& file) {
        try {
            PrivateStorage::createDirectory(file.parent_path());
        } catch (const std::system_error&) {
            unavailable("The secrets' lock could not be taken.");
        }
        descriptor_ = open(file.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
        if (descriptor_ < 0)
            unavailable("The secrets' lock could not be taken.");
        int locked = 0;
        // A signal can interrupt the wait; that is no failure, so the wait starts again.
        do
            locked = flock(descriptor_, LOCK_EX);
        while (locked != 0 && errno == EINTR);
        if (locked != 0) {
            // The destructor does not run when a constructor throws, so the descriptor is closed
            // here.
            close(descriptor_);
            unavailable("The secrets' lock could not be taken.");
        }
    }
    ~FolderLock() { close(descriptor_); }
    FolderLock(const FolderLock&) = delete;
    FolderLock& operator=(const FolderLock&) = delete;

  private:
    int descriptor_ = -1;
};

}  // namespace

SecretServiceStore::SecretServiceStore(QDBusConnection connection,
                                       std::optional<std::filesystem::path> lockFolder)
    : connection_(std::move(connection)), lockFolder_(std::move(lockFolder)) {
    // Qt must know these types before the first call that packs or unpacks one.
    registerSecretServiceTypes();
}

bool SecretServiceStore::answers(const QDBusConnection& connection) {
    if (!connection.isConnected() || connection.interface() == nullptr)
        return false;
    if (connection.interface()->isServiceRegistered(service))
        return true;
    // A service that is not running yet still counts when the bus can start it on demand.
    const QDBusReply<QStringList> activatable =
        connection.interface()->call(QStringLiteral("ListActivatableNames"));
    return activatable.isValid() && activatable.value().contains(service);
}

// The caller holds the mutex. The reply carries the negotiation's output and then the session's
// path, of which only the path is kept.
QDBusObjectPath SecretServiceStore::session() {
    if (session_)
        return *session_;
    const auto reply = call(connection_, servicePath, serviceInterface, QStringLiteral("OpenSession"),
                            {QStringLiteral("plain"), QVariant::fromValue(QDBusVariant(QString()))});
    if (reply.arguments().size() != 2)
        unavailable("The secret service gave no session.");
    session_ = qdbus_cast<QDBusObjectPath>(reply.arguments().at(1));
    return *session_;
}

QList<QDBusObjectPath> SecretServiceStore::items(std::string_view name) {
    const auto reply = call(connection_, servicePath, serviceInterface, QStringLiteral("SearchItems"),
                            {QVariant::fromValue(attributes(name))});
    if (reply.arguments().size() != 2)
        unavailable("The secret service gave no search result.");
    const auto unlocked = qdbus_cast<QList<QDBusObjectPath>>(reply.arguments().at(0));
    const auto locked = qdbus_cast<QList<QDBusObjectPath>>(reply.arguments().at(1));
    // An empty result means that no such secret exists, so a match that is merely locked must
    // throw instead. With one unlocked and one locked match, the unlocked one is returned and the
    // locked one ignored.
    if (unlocked.isEmpty() && !locked.isEmpty())
        lockedKeyring("The secret is in a locked keyring.");
    return unlocked;
}

std::optional<std::string> SecretServiceStore::read(std::string_view name) {
    checkName(name);
    std::lock_guard guard(lock_);
    const auto found = items(name);
    if (found.isEmpty())
        return std::nullopt;
    const auto reply =
        call(connection_, servicePath, serviceInterface, QStringLiteral("GetSecrets"),
             {QVariant::fromValue(QList<QDBusObjectPath>{found.first()}), QVariant::fromValue(session())});
    if (reply.arguments().size() != 1)
        unavailable("The secret service gave no secret.");
    const auto secrets = qdbus_cast<SecretServiceSecrets>(reply.arguments().at(0));
    // The reply maps item paths to secrets. An item missing from it, for instance one deleted
    // since the search, reads as no secret.
    const auto secret = secrets.find(found.first());
    if (secret == secrets.end())
        return std::nullopt;
    if (static_cast<std::size_t>(secret->value.size()) > secretByteCap)
        throw SecretStoreError(SecretStoreError::Kind::tooLarge, "The secret is too large to read.");
    return std::string(secret->value.constData(), static_cast<std::size_t>(secret->value.size()));
}

void SecretServiceStore::write(std::string_view name, std::string_view secret) {
    checkName(name);
    if (secret.size() > secretByteCap)
        throw SecretStoreError(SecretStoreError::Kind::tooLarge, "The secret is too large to keep.");
    std::lock_guard guard(lock_);
    // No search is needed: the service itself replaces an item that has the same attributes.
    create(name, secret, true);
}

bool SecretServiceStore::add(std::string_view name, std::string_view secret) {
    checkName(name);
    if (secret.size() > secretByteCap)
        throw SecretStoreError(SecretStoreError::Kind::tooLarge, "The secret is too large to keep.");
    std::lock_guard guard(lock_);
    // Held over both the search and the creation. When two processes add the same name, the second
    // waits here, then finds the first one's item and returns false. Without a lock folder, only
    // calls on this object exclude each other.
    std::optional<FolderLock> processes;
    if (lockFolder_)
        processes.emplace(*lockFolder_ / lockFileName);
    if (!items(name).isEmpty())
        return false;
    // Without replacing, the service may store a second item with equal attributes, so the search
    // above is what keeps names unique.
    create(name, secret, false);
    return true;
}

void SecretServiceStore::create(std::string_view name, std::string_view secret, bool replace) {
    QVariantMap properties;
    properties.insert(QStringLiteral("org.freedesktop.Secret.Item.Label"),
                      QStringLiteral("TallyRoam: %1")
                          .arg(QString::fromUtf8(name.data(), static_cast<qsizetype>(name.size()))));
    properties.insert(QStringLiteral("org.freedesktop.Secret.Item.Attributes"),
                      QVariant::fromValue(attributes(name)));
    const SecretServiceSecret value{
        .session = session(),
        .parameters = {},
        .value = QByteArray(secret.data(), static_cast<qsizetype>(secret.size())),
        .contentType = QStringLiteral("application/octet-stream"),
    };
    const auto reply = call(connection_, defaultCollection, collectionInterface, QStringLiteral("CreateItem"),
                            {properties, QVariant::fromValue(value), replace});
    // A prompt path other than "/" means the service wants the user's consent first and has not
    // created the item.
    if (reply.arguments().size() != 2 ||
        qdbus_cast<QDBusObjectPath>(reply.arguments().at(1)).path() != noPrompt)
        lockedKeyring("The keyring asked to be unlocked.");
}

void SecretServiceStore::remove(std::string_view name) {
    checkName(name);
    std::lock_guard guard(lock_);
    // Goes through all unlocked matches, so duplicates are removed as well, and no match means
    // nothing to do. An item that needs a prompt ends the loop; those deleted before it stay
    // deleted.
    for (const auto& item : items(name)) {
        const auto reply = call(connection_, item.path(), itemInterface, QStringLiteral("Delete"), {});
        if (reply.arguments().size() != 1 ||
            qdbus_cast<QDBusObjectPath>(reply.arguments().at(0)).path() != noPrompt)
            lockedKeyring("The keyring asked to be unlocked.");
    }
}

// The keyring store and the check share one folder, so the check looks at the very lock file that
// add creates. Here only add creates it, before its search, and releasing the lock leaves the file
// in place; read and write leave no such trace.
SecretPlaces makeSecretPlaces(const std::filesystem::path& fileFolder, QDBusConnection connection) {
    return SecretPlaces{
        .files = std::make_shared<FileSecretStore>(fileFolder),
        .keyring = std::make_shared<SecretServiceStore>(std::move(connection), fileFolder),
        .keyringWasAsked =
            [lock = fileFolder / SecretServiceStore::lockFileName] {
                // A folder that cannot be looked into says nothing either way: count it as asked, so
                // that the caller waits for the keyring rather than making a second secret.
                std::error_code error;
                // Looks at the entry itself, so even a dangling link counts as present.
                return std::filesystem::symlink_status(lock, error).type() !=
                       std::filesystem::file_type::not_found;
            },
    };
}

}  // namespace roam::app
