/*
 * Runs NetworkManagerMonitor against a fake NetworkManager on a private bus and records each
 * report it makes. The fake supplies the first state through its property, and later states are
 * sent as StateChanged signals. Tests wait for a number of reports and then compare the whole
 * list, so an additional or missing report shows. Without a usable bus the fixture's tests are
 * skipped.
 */
#include <gtest/gtest.h>

#include <QDBusMessage>
#include <optional>
#include <vector>

#include "../PrivateBus.hpp"
#include "../QtTestSupport.hpp"
#include "TallyRoam/Platform/NetworkMonitor.hpp"

namespace roam::app {

// NetworkManager's main object as the monitor reads it: the "State" property only.
class FakeNetworkManager : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.NetworkManager")
    Q_PROPERTY(uint State READ state)

  public:
    uint current = 70;
    uint state() const { return current; }
};

namespace {

using namespace std::chrono_literals;
using testsupport::waitUntil;

class NetworkMonitorTest : public ::testing::Test {
  protected:
    void SetUp() override {
        testsupport::ensureApplication();
        if (!bus.isRunning())
            GTEST_SKIP() << "no private D-Bus: " << bus.whyNot();
    }
    // NetworkManager on the bus, in `state`.
    QDBusConnection runManager(uint state) {
        // Set before the name appears on the bus, so a monitor started afterwards reads this state
        // first.
        manager.current = state;
        QDBusConnection connection = bus.connect("manager");
        EXPECT_TRUE(connection.registerService(NetworkManagerMonitor::service));
        EXPECT_TRUE(connection.registerObject(NetworkManagerMonitor::path, &manager,
                                              QDBusConnection::ExportAllProperties));
        return connection;
    }
    // Sends only the signal and leaves the fake's property alone, so a report that follows the new
    // state must come from the signal's argument.
    static void announce(QDBusConnection& from, uint state) {
        QDBusMessage message = QDBusMessage::createSignal(NetworkManagerMonitor::path,
                                                          QStringLiteral("org.freedesktop.NetworkManager"),
                                                          QStringLiteral("StateChanged"));
        message << state;
        from.send(message);
    }
    void start(NetworkManagerMonitor& monitor) {
        monitor.start([this](bool online) { reports.push_back(online); });
        EXPECT_TRUE(reports.empty());  // never from inside start()
    }
    // Accepts more reports than asked for; the caller compares the list to catch a surplus.
    bool reported(std::size_t count) {
        return waitUntil([&] { return reports.size() >= count; }, 10s);
    }

    testsupport::PrivateBus bus;
    FakeNetworkManager manager;
    std::vector<bool> reports;
};

// State 20 gives the first false, the signals 50 and 70 give false and true. Had the stranger's 70
// been heard, another true would stand among them.
TEST_F(NetworkMonitorTest, FollowsNetworkManagersStateAndHearsNoOtherPeer) {
    QDBusConnection connection = runManager(20);  // disconnected
    QDBusConnection stranger = bus.connect("stranger");
    NetworkManagerMonitor monitor(bus.connect("system"));
    start(monitor);
    ASSERT_TRUE(reported(1));
    EXPECT_EQ(reports, std::vector<bool>{false});

    // Let the match rule reach the bus before anything is sent.
    waitUntil([] { return false; }, 100ms);
    announce(stranger, 70);
    announce(connection, 50);  // local only: still no way out
    announce(connection, 70);
    ASSERT_TRUE(reported(3));
    // Gives a late report from the stranger time to arrive before the list is compared.
    waitUntil([] { return false; }, 100ms);
    EXPECT_EQ(reports, (std::vector<bool>{false, false, true}));  // the stranger's is not among them

    // NetworkManager stops: nothing can tell any more, so the network counts as there.
    connection.unregisterService(NetworkManagerMonitor::service);
    // The last report was already true, so only the count of four shows that losing the service
    // was reported.
    ASSERT_TRUE(reported(4));
    EXPECT_TRUE(reports.back());
}

TEST_F(NetworkMonitorTest, WithoutNetworkManagerTheNetworkCountsAsThere) {
    struct Case {
        const char* what;
        std::optional<QDBusConnection> bus;
    };
    // The second case names a connection that was never opened, which gives a disconnected handle.
    const Case cases[] = {{"no NetworkManager on the bus", bus.connect("system")},
                          {"no system bus", QDBusConnection(QStringLiteral("not connected"))}};
    for (const Case& c : cases) {
        reports.clear();
        NetworkManagerMonitor monitor(*c.bus);
        start(monitor);
        ASSERT_TRUE(reported(1)) << c.what;
        EXPECT_EQ(reports, std::vector<bool>{true}) << c.what;
    }
}

// The line runs between 50 and 60: a local connection is still offline, a site connection is
// online.
TEST(NetworkManagerStates, OnlyASiteOrTheInternetCanReachAServer) {
    struct Case {
        uint state;
        bool online;
    };
    // unknown, asleep, disconnected, disconnecting, connecting, local, site, global
    for (const Case& c : {Case{0, false}, Case{10, false}, Case{20, false}, Case{30, false}, Case{40, false},
                          Case{50, false}, Case{60, true}, Case{70, true}})
        EXPECT_EQ(NetworkManagerMonitor::isOnline(c.state), c.online) << c.state;
}

}  // namespace
}  // namespace roam::app

#include "NetworkMonitorTests.moc"
