#pragma once

// Whether the network can be used, as the system's connection manager tells it. On the desktop that is
// NetworkManager on the system bus: its "State" once at the start, then each "StateChanged". Where it
// is not running (a minimal system, a container, no system bus) nothing can tell, so the monitor
// reports online once and the caller's own time-outs cover a dead link.
//
//     NetworkManagerMonitor monitor;
//     monitor.start([](bool online) { … });   // the first report comes later, on this thread

#include <QDBusConnection>
#include <QObject>
#include <cstdint>
#include <functional>

class QDBusServiceWatcher;

namespace roam::app {

class NetworkMonitor {
  public:
    virtual ~NetworkMonitor() = default;
    // The first report comes after start() has returned.
    virtual void start(std::function<void(bool online)> report) = 0;
};

class NetworkManagerMonitor final : public QObject, public NetworkMonitor {
    Q_OBJECT

  public:
    static constexpr const char* service = "org.freedesktop.NetworkManager";
    static constexpr const char* path = "/org/freedesktop/NetworkManager";

    explicit NetworkManagerMonitor(QDBusConnection bus = QDBusConnection::systemBus(),
                                   QObject* parent = nullptr);

    void start(std::function<void(bool online)> report) override;

    // NetworkManager's states: 60 (a site, no route beyond) and 70 (the internet) can reach a server;
    // below that (asleep, disconnected, connecting, local only) nothing can.
    static bool isOnline(std::uint32_t state) { return state >= 60; }

  private slots:
    void onStateChanged(uint state);
    void onServiceRegistered();
    void onServiceUnregistered();

  private:
    void readState();
    void tell(bool online);

    QDBusConnection bus_;
    QDBusServiceWatcher* watcher_ = nullptr;
    std::function<void(bool)> report_;
    std::uint64_t reads_ = 0;  // a state read that a later one overtook is ignored
};

}  // namespace roam::app
