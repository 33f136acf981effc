#pragma once

// A private D-Bus session bus for one test: a dbus-daemon of its own, stopped with the object, that
// starts no service the machine has installed (only what a test registers answers). Tests skip with a
// message where no daemon can start.

#include <sys/types.h>

#include <QDBusConnection>
#include <QString>
#include <optional>
#include <string>
#include <vector>

#include "tests/TallyRoam/QtTestSupport.hpp"

namespace roam::app::testsupport {

class PrivateBus {
  public:
    PrivateBus();
    ~PrivateBus();
    PrivateBus(const PrivateBus&) = delete;
    PrivateBus& operator=(const PrivateBus&) = delete;

    bool isRunning() const { return pid_ > 0; }
    const std::string& whyNot() const { return whyNot_; }
    // The bus's address, for a child process's DBUS_SESSION_BUS_ADDRESS.
    const std::string& address() const { return address_; }
    // A new connection to the bus under its own name; each is a separate peer.
    QDBusConnection connect(const QString& name) const;

  private:
    TemporaryFolder folder_;  // the bus's configuration
    std::string address_;
    pid_t pid_ = -1;
    std::string whyNot_;
    int serial_ = 0;                      // this bus among the process's, for its connections' names
    mutable std::vector<QString> names_;  // its connections, closed with it
};

}  // namespace roam::app::testsupport
