/*
 * Marshals a secret to and from its D-Bus structure and makes the types known to Qt D-Bus, which
 * must happen before they travel in a message.
 */
#include "TallyRoam/Platform/SecretServiceTypes.hpp"

#include <QDBusMetaType>
#include <mutex>

namespace roam::app {

// The order of the four fields is the wire format: the reader below must take them in the same
// sequence.
QDBusArgument& operator<<(QDBusArgument& argument, const SecretServiceSecret& secret) {
    argument.beginStructure();
    argument << secret.session << secret.parameters << secret.value << secret.contentType;
    argument.endStructure();
    return argument;
}

const QDBusArgument& operator>>(const QDBusArgument& argument, SecretServiceSecret& secret) {
    argument.beginStructure();
    argument >> secret.session >> secret.parameters >> secret.value >> secret.contentType;
    argument.endStructure();
    return argument;
}

void registerSecretServiceTypes() {
    static std::once_flag once;
    std::call_once(once, [] {
        qDBusRegisterMetaType<SecretServiceSecret>();
        qDBusRegisterMetaType<SecretServiceSecrets>();
        qDBusRegisterMetaType<QMap<QString, QString>>();
        qDBusRegisterMetaType<QList<QDBusObjectPath>>();
    });
}

}  // namespace roam::app
