/*
 * Turns D-Bus signals about sleep and the screen lock into the Qt signals of the base class. The
 * constructor subscribes on each bus that is connected and records whether that worked; afterwards
 * two slots translate each Boolean into one of a pair of signals.
 */
#include "TallyRoam/Platform/SessionEvents.hpp"

#include <QString>

namespace roam::app {

DBusSessionEvents::DBusSessionEvents(QDBusConnection systemBus, QDBusConnection sessionBus, QObject* parent)
    : SessionEvents(parent) {
    // The slots are named by text, so renaming one or changing its parameter compiles but makes
    // the subscription fail at run time.
    if (systemBus.isConnected())
        followsSleep_ = systemBus.connect(
            QStringLiteral("org.freedesktop.login1"), QStringLiteral("/org/freedesktop/login1"),
            QStringLiteral("org.freedesktop.login1.Manager"), QStringLiteral("PrepareForSleep"), this,
            SLOT(onPrepareForSleep(bool)));
    if (sessionBus.isConnected()) {
        const bool freedesktop = sessionBus.connect(
            QStringLiteral("org.freedesktop.ScreenSaver"), QStringLiteral("/org/freedesktop/ScreenSaver"),
            QStringLiteral("org.freedesktop.ScreenSaver"), QStringLiteral("ActiveChanged"), this,
            SLOT(onScreenSaverActive(bool)));
        const bool gnome = sessionBus.connect(
            QStringLiteral("org.gnome.ScreenSaver"), QStringLiteral("/org/gnome/ScreenSaver"),
            QStringLiteral("org.gnome.ScreenSaver"), QStringLiteral("ActiveChanged"), this,
            SLOT(onScreenSaverActive(bool)));
        // Desktops differ in which of the two names they offer, so one successful subscription is
        // enough.
        followsScreenLock_ = freedesktop || gnome;
    }
}

void DBusSessionEvents::onPrepareForSleep(bool sleeping) {
    if (sleeping)
        emit willSleep();
    else
        emit didWake();
}

void DBusSessionEvents::onScreenSaverActive(bool active) {
    if (active)
        emit screenLocked();
    else
        emit screenUnlocked();
}

}  // namespace roam::app
