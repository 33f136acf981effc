#pragma once

// Sleep, wake and the screen lock, as signals the application can follow without knowing where they come
// from. On the desktop they come from logind's PrepareForSleep on the system bus and the screen saver's
// ActiveChanged on the session bus; tests emit them from the base class directly.

#include <QDBusConnection>
#include <QObject>

namespace roam::app {

class SessionEvents : public QObject {
    Q_OBJECT

  public:
    using QObject::QObject;

  signals:
    void willSleep();
    void didWake();
    void screenLocked();
    void screenUnlocked();
};

class DBusSessionEvents final : public SessionEvents {
    Q_OBJECT

  public:
    // Only the owners of the well-known names are heard: any other peer on the bus may send a signal
    // with the same interface and name.
    DBusSessionEvents(QDBusConnection systemBus = QDBusConnection::systemBus(),
                      QDBusConnection sessionBus = QDBusConnection::sessionBus(), QObject* parent = nullptr);

    // Whether the sleep and the screen-lock signals could be subscribed to.
    bool followsSleep() const { return followsSleep_; }
    bool followsScreenLock() const { return followsScreenLock_; }

  private slots:
    void onPrepareForSleep(bool sleeping);
    void onScreenSaverActive(bool active);

  private:
    bool followsSleep_ = false;
    bool followsScreenLock_ = false;
};

}  // namespace roam::app
