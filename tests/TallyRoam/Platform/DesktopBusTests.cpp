/*
 * Runs DBusNotifier and DBusSessionEvents against a private D-Bus on which the test itself owns
 * the desktop services' names. Notifications go from post() over the bus to
 * FakeNotificationServer, and the id it returns comes back in the `shown` signal. Session events
 * take the other direction, from hand-made bus signals to Qt signals. Replies and signals arrive
 * asynchronously, so the tests wait with waitUntil before they check.
 */
#include <gtest/gtest.h>

#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QStringList>
#include <QVariantMap>
#include <algorithm>

#include "../PrivateBus.hpp"
#include "../QtTestSupport.hpp"
#include "TallyRoam/Platform/Notifier.hpp"
#include "TallyRoam/Platform/SessionEvents.hpp"

namespace roam::app {

// A notification server on the private bus that records what it is asked to show.
class FakeNotificationServer : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.Notifications")

  public:
    // Set by a test before it posts. With "body-markup" in the list the body is expected escaped,
    // without it as plain text.
    QStringList capabilities;
    struct Shown {
        QString summary;
        QString body;
        // The id of the notification to take the place of, or 0 for a new one.
        uint replaces = 0;
    };
    std::vector<Shown> shown;

  public slots:
    // ExportAllSlots publishes these slots under their C++ names, so the capitals must match the
    // notification interface.
    QStringList GetCapabilities() { return capabilities; }
    // The parameter types make up the D-Bus signature of the call, so the unnamed ones have to
    // stay although their values are dropped.
    uint Notify(const QString&, uint replaces, const QString&, const QString& summary, const QString& body,
                const QStringList&, const QVariantMap&, int) {
        shown.push_back({summary, body, replaces});
        // A replacement keeps its id. A new entry's id comes from the count after the push, so the
        // first gets 101 and none gets 0, which would mean "replaces nothing".
        return replaces != 0 ? replaces : static_cast<uint>(shown.size() + 100);
    }
};

namespace {

using namespace std::chrono_literals;
using testsupport::waitUntil;

class DesktopBusTest : public ::testing::Test {
  protected:
    // GTEST_SKIP in SetUp also keeps the test body from running, so a machine where the bus did
    // not start reports a skip with the reason.
    void SetUp() override {
        testsupport::ensureApplication();
        if (!bus.isRunning())
            GTEST_SKIP() << "no private D-Bus: " << bus.whyNot();
    }
    testsupport::PrivateBus bus;
};

// Both posts carry the identifier "morning", and the test does not wait for the first reply before
// the second post. The notifier still has to pass the id the server gave the first one as
// `replaces` in the second call.
TEST_F(DesktopBusTest, NotificationsReachTheServerWithTheBodyEscapedForMarkup) {
    auto serverConnection = bus.connect("server");
    FakeNotificationServer server;
    server.capabilities = {"body", "body-markup"};
    ASSERT_TRUE(serverConnection.registerService("org.freedesktop.Notifications"));
    ASSERT_TRUE(serverConnection.registerObject("/org/freedesktop/Notifications", &server,
                                                QDBusConnection::ExportAllSlots));

    DBusNotifier notifier(bus.connect("client"));
    std::vector<uint> ids;
    QObject::connect(&notifier, &DBusNotifier::shown, [&](const QString&, uint id) { ids.push_back(id); });
    notifier.post({.identifier = "morning", .title = "A letter <b>", .body = "From Lisbon & <i>Porto</i>"});
    notifier.post({.identifier = "morning", .title = "Another letter", .body = "plain"});
    ASSERT_TRUE(waitUntil([&] { return ids.size() == 2; }, 3s));
    ASSERT_EQ(server.shown.size(), 2u);
    EXPECT_EQ(server.shown[0].summary, "A letter <b>");  // titles are never markup
    // When the characters are replaced one kind after another, the ampersand has to go first, or
    // the ampersands that escaping the brackets brings in would be escaped again.
    EXPECT_EQ(server.shown[0].body, "From Lisbon &amp; &lt;i&gt;Porto&lt;/i&gt;");
    EXPECT_EQ(server.shown[1].replaces, ids[0]);  // the same identifier replaces the earlier one
}

TEST_F(DesktopBusTest, PlainServersGetThePlainBodyAndAMissingServerIsNoError) {
    auto serverConnection = bus.connect("server");
    FakeNotificationServer server;
    server.capabilities = {"body"};
    ASSERT_TRUE(serverConnection.registerService("org.freedesktop.Notifications"));
    ASSERT_TRUE(serverConnection.registerObject("/org/freedesktop/Notifications", &server,
                                                QDBusConnection::ExportAllSlots));
    DBusNotifier notifier(bus.connect("client"));
    bool shown = false;
    QObject::connect(&notifier, &DBusNotifier::shown, [&] { shown = true; });
    // The ampersand is the character that shows the difference: escaping would change it.
    notifier.post({.identifier = "", .title = "t", .body = "a & b"});
    ASSERT_TRUE(waitUntil([&] { return shown; }, 3s));
    EXPECT_EQ(server.shown.at(0).body, "a & b");

    // The object stays registered but the name has no owner any more, so a call addressed to the
    // name has nobody to answer it. A second notifier is used so that nothing the first learnt
    // from the server affects the result.
    serverConnection.unregisterService("org.freedesktop.Notifications");
    DBusNotifier alone(bus.connect("alone"));
    bool failed = false;
    QObject::connect(&alone, &DBusNotifier::failed, [&] { failed = true; });
    alone.post({.identifier = "x", .title = "t", .body = "b"});
    EXPECT_TRUE(waitUntil([&] { return failed; }, 3s));
}

// Sends a signal with one Boolean argument. `connection` decides who the sender is, which lets the
// caller keep path, interface and name equal and vary only the origin.
void emitSignal(QDBusConnection& connection, const char* path, const char* interface, const char* name,
                bool value) {
    auto message = QDBusMessage::createSignal(path, interface, name);
    message << value;
    connection.send(message);
}

TEST_F(DesktopBusTest, SleepAndScreenLockArriveOnlyFromTheirOwners) {
    auto login = bus.connect("login");
    auto saver = bus.connect("saver");
    auto stranger = bus.connect("stranger");
    ASSERT_TRUE(login.registerService("org.freedesktop.login1"));
    ASSERT_TRUE(saver.registerService("org.freedesktop.ScreenSaver"));

    // The class takes a system and a session connection; here both lead to the same private bus.
    // The two names are registered beforehand, so that they have owners when the follows checks
    // run.
    DBusSessionEvents events(bus.connect("system"), bus.connect("session"));
    EXPECT_TRUE(events.followsSleep());
    EXPECT_TRUE(events.followsScreenLock());
    std::vector<std::string> seen;
    QObject::connect(&events, &SessionEvents::willSleep, [&] { seen.push_back("sleep"); });
    QObject::connect(&events, &SessionEvents::didWake, [&] { seen.push_back("wake"); });
    QObject::connect(&events, &SessionEvents::screenLocked, [&] { seen.push_back("locked"); });
    QObject::connect(&events, &SessionEvents::screenUnlocked, [&] { seen.push_back("unlocked"); });

    // Let the match rules reach the bus before anything is sent.
    waitUntil([] { return false; }, 100ms);
    // Equal to the login manager's own signal in all but the sender. If it were accepted, `seen`
    // would hold "sleep" twice.
    emitSignal(stranger, "/org/freedesktop/login1", "org.freedesktop.login1.Manager", "PrepareForSleep",
               true);
    emitSignal(login, "/org/freedesktop/login1", "org.freedesktop.login1.Manager", "PrepareForSleep", true);
    emitSignal(saver, "/org/freedesktop/ScreenSaver", "org.freedesktop.ScreenSaver", "ActiveChanged", true);
    emitSignal(saver, "/org/freedesktop/ScreenSaver", "org.freedesktop.ScreenSaver", "ActiveChanged", false);
    emitSignal(login, "/org/freedesktop/login1", "org.freedesktop.login1.Manager", "PrepareForSleep", false);
    ASSERT_TRUE(waitUntil([&] { return seen.size() >= 4; }, 3s));
    // Leaves time for an unwanted fifth event, which could otherwise arrive after the count
    // reached four and go unnoticed.
    waitUntil([] { return false; }, 100ms);
    // Each sender's signals keep their order; the two senders' relative order is the bus's.
    const auto position = [&](const std::string& event) {
        // An event that is not found gives end(), which lies after every found one; the comparison
        // of the full list below is what proves that all four arrived.
        return std::find(seen.begin(), seen.end(), event);
    };
    EXPECT_LT(position("sleep"), position("wake"));
    EXPECT_LT(position("locked"), position("unlocked"));
    // Sorting loses the order of arrival, so it comes after the order checks. The comparison then
    // holds however the two senders' signals were interleaved.
    std::sort(seen.begin(), seen.end());
    EXPECT_EQ(seen, (std::vector<std::string>{"locked", "sleep", "unlocked",
                                              "wake"}));  // the stranger's is not among them
}

}  // namespace
}  // namespace roam::app

#include "DesktopBusTests.moc"
