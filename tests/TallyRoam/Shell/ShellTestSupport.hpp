#pragma once

// What the tests of the running application's services share: a network that is simply there, and a
// few rounds of the event loop for the answers and deletions already posted.

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>

#include "RoamCore/Aggregates/Journey/JourneyState.hpp"
#include "TallyRoam/Platform/NetworkMonitor.hpp"
#include "tests/TallyRoam/QtTestSupport.hpp"

#include <QCoreApplication>
#include <QDBusConnection>
#include <QEvent>
#include <QMetaObject>
#include <QProcessEnvironment>

namespace roam::app::testsupport {

// A network monitor that says online at once, so the hub's footprints never ask the desktop.
class OnlineMonitor final : public NetworkMonitor {
  public:
    void start(std::function<void(bool)> report) override {
        QMetaObject::invokeMethod(
            QCoreApplication::instance(), [report] { report(true); }, Qt::QueuedConnection);
    }
};

// A session bus that is not there, whatever the machine runs: an application a test starts keeps its
// secrets in the data folder and posts no notification to the user's desktop.
inline QDBusConnection noSessionBus() {
    return QDBusConnection(QStringLiteral("tallyroam-tests-no-session-bus"));
}

inline std::unique_ptr<NetworkMonitor> online() {
    return std::make_unique<OnlineMonitor>();
}

// The folders of a running shell, its own: the data folder (holding a journey from Shanghai unless the
// test writes another), the settings and a private runtime folder, named in this process's environment
// and in that of a copy started as a child.
class ShellFolders : public ::testing::Test {
  protected:
    void SetUp() override;
    // Writes `journey` (none: one from Shanghai) and its pet into the data folder.
    void writeJourney(std::optional<JourneyState> journey = std::nullopt) const;
    // The environment of a copy of the application run as the user would, on the offscreen platform.
    QProcessEnvironment environment() const;

    TemporaryFolder temporary;
    std::filesystem::path data = temporary.path() / "data";
    std::filesystem::path config = temporary.path() / "config";
    std::filesystem::path runtime = temporary.path() / "run";
    ScopedEnvironment dataVariable{"TALLY_ROAM_DATA_DIR", data.c_str()};
    ScopedEnvironment configVariable{"XDG_CONFIG_HOME", config.c_str()};
    ScopedEnvironment runtimeVariable{"XDG_RUNTIME_DIR", runtime.c_str()};
};

inline void settle() {
    for (int round = 0; round < 3; ++round) {
        QCoreApplication::processEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

}  // namespace roam::app::testsupport
