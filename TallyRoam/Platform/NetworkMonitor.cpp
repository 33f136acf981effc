#include "TallyRoam/Platform/NetworkMonitor.hpp"

#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QDBusServiceWatcher>
#include <QDBusVariant>
#include <QMetaObject>
#include <QPointer>

namespace roam::app {

namespace {

const QString managerInterface = QStringLiteral("org.freedesktop.NetworkManager");

}  // namespace

NetworkManagerMonitor::NetworkManagerMonitor(QDBusConnection bus, QObject* parent)
    : QObject(parent), bus_(std::move(bus)) {}

void NetworkManagerMonitor::start(std::function<void(bool online)> report) {
    report_ = std::move(report);
    if (!bus_.isConnected()) {
        tell(true);
        return;
    }
    // Only NetworkManager itself is heard: a signal of the same name from any other peer is not.
    bus_.connect(QString::fromLatin1(service), QString::fromLatin1(path), managerInterface,
                 QStringLiteral("StateChanged"), this, SLOT(onStateChanged(uint)));
    watcher_ = new QDBusServiceWatcher(
        QString::fromLatin1(service), bus_,
        QDBusServiceWatcher::WatchForRegistration | QDBusServiceWatcher::WatchForUnregistration, this);
    connect(watcher_, &QDBusServiceWatcher::serviceRegistered, this,
            &NetworkManagerMonitor::onServiceRegistered);
    connect(watcher_, &QDBusServiceWatcher::serviceUnregistered, this,
            &NetworkManagerMonitor::onServiceUnregistered);
    readState();
}

void NetworkManagerMonitor::readState() {
    QDBusMessage get = QDBusMessage::createMethodCall(QString::fromLatin1(service), QString::fromLatin1(path),
                                                      QStringLiteral("org.freedesktop.DBus.Properties"),
                                                      QStringLiteral("Get"));
    get << managerInterface << QStringLiteral("State");
    // Not auto-started: a system without NetworkManager answers at once that the name has no owner.
    get.setAutoStartService(false);
    const std::uint64_t read = ++reads_;
    auto* pending = new QDBusPendingCallWatcher(bus_.asyncCall(get, 5000), this);
    connect(pending, &QDBusPendingCallWatcher::finished, this, [this, read](QDBusPendingCallWatcher* call) {
        call->deleteLater();
        if (read != reads_)
            return;
        const QDBusPendingReply<QDBusVariant> reply = *call;
        bool known = false;
        const uint state = reply.isError() ? 0 : reply.value().variant().toUInt(&known);
        // No answer, or one that is not a state: nothing can tell, so the network counts as there.
        tell(!known || isOnline(state));
    });
}

void NetworkManagerMonitor::onStateChanged(uint state) {
    ++reads_;  // newer than any read still out
    tell(isOnline(state));
}

void NetworkManagerMonitor::onServiceRegistered() {
    readState();
}

void NetworkManagerMonitor::onServiceUnregistered() {
    ++reads_;
    tell(true);
}

void NetworkManagerMonitor::tell(bool online) {
    if (!report_)
        return;
    // Always later than the call that caused it, so start() returns before the first report.
    QMetaObject::invokeMethod(
        this, [this, online] { report_(online); }, Qt::QueuedConnection);
}

}  // namespace roam::app
