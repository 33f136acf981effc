#pragma once

// What the tests of the running application's services share: a network that is simply there, and a
// few rounds of the event loop for the answers and deletions already posted.

#include <functional>
#include <memory>

#include "TallyRoam/Platform/NetworkMonitor.hpp"

#include <QCoreApplication>
#include <QEvent>
#include <QMetaObject>

namespace roam::app::testsupport {

// A network monitor that says online at once, so the hub's footprints never ask the desktop.
class OnlineMonitor final : public NetworkMonitor {
  public:
    void start(std::function<void(bool)> report) override {
        QMetaObject::invokeMethod(
            QCoreApplication::instance(), [report] { report(true); }, Qt::QueuedConnection);
    }
};

inline std::unique_ptr<NetworkMonitor> online() {
    return std::make_unique<OnlineMonitor>();
}

inline void settle() {
    for (int round = 0; round < 3; ++round) {
        QCoreApplication::processEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

}  // namespace roam::app::testsupport
