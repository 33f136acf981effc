#pragma once

// Desktop notifications. The application posts through the Notifier interface; on the desktop it goes to
// org.freedesktop.Notifications on the session bus, in tests to a recording fake. The body is escaped
// when the notification server reads it as markup, so text from letters or the hub shows as typed.

#include <QDBusConnection>
#include <QObject>
#include <QString>
#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace roam::app {

struct DesktopNotification {
    std::string identifier;  // a later notification with the same identifier replaces this one
    std::string title;
    std::string body;
    bool opensOnClick = false;  // offers the server's default action; a click is reported as `activated`

    bool operator==(const DesktopNotification&) const = default;
};

class Notifier {
  public:
    virtual ~Notifier() = default;
    // Never blocks and never throws: a desktop without a notification server just shows nothing.
    virtual void post(const DesktopNotification& notification) = 0;
};

class RecordingNotifier final : public Notifier {
  public:
    void post(const DesktopNotification& notification) override;
    std::vector<DesktopNotification> posted() const;

  private:
    mutable std::mutex lock_;
    std::vector<DesktopNotification> posted_;
};

class DBusNotifier final : public QObject, public Notifier {
    Q_OBJECT

  public:
    explicit DBusNotifier(QDBusConnection connection = QDBusConnection::sessionBus(),
                          QString applicationName = QStringLiteral("TallyRoam"), QObject* parent = nullptr);

    void post(const DesktopNotification& notification) override;

    // The text as the server should get it: "&", "<", ">", quotes escaped when it reads markup.
    static QString bodyText(const std::string& body, bool serverReadsMarkup);

  signals:
    // The server's id for the notification, once it has been shown.
    void shown(const QString& identifier, uint serverID);
    void failed(const QString& identifier, const QString& reason);
    // The user clicked one of our notifications that opens on click.
    void activated(const QString& identifier);

  private:
    Q_SLOT void actionInvoked(uint serverID, const QString& action);
    void withCapabilities(std::function<void()> then);
    void send(const DesktopNotification& notification);

    QDBusConnection connection_;
    QString applicationName_;
    std::optional<bool> readsMarkup_;  // learnt once from the server's capabilities
    std::vector<std::function<void()>> waiting_;
    std::map<std::string, uint> serverIDs_;
    std::set<std::string> inFlight_;
    std::set<std::string> clickable_;
    std::map<std::string, DesktopNotification> queued_;
};

}  // namespace roam::app
