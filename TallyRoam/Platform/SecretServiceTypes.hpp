#pragma once

// The secret service's own D-Bus types, shared by the store and the service double in its tests.

#include <QByteArray>
#include <QDBusArgument>
#include <QDBusObjectPath>
#include <QMap>
#include <QMetaType>
#include <QString>

namespace roam::app {

// A secret as it travels: (oayays) — the session, the session's parameters, the value, its content type.
struct SecretServiceSecret {
    QDBusObjectPath session;
    QByteArray parameters;
    QByteArray value;
    QString contentType;
};

using SecretServiceSecrets = QMap<QDBusObjectPath, SecretServiceSecret>;

QDBusArgument& operator<<(QDBusArgument& argument, const SecretServiceSecret& secret);
const QDBusArgument& operator>>(const QDBusArgument& argument, SecretServiceSecret& secret);

// Registers the types with Qt D-Bus; safe to call more than once.
void registerSecretServiceTypes();

}  // namespace roam::app

Q_DECLARE_METATYPE(roam::app::SecretServiceSecret)
