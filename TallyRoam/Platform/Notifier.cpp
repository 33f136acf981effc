/*
 * Sends desktop notifications over D-Bus without waiting for an answer: post first makes sure the
 * server's capabilities are known, then send issues the Notify call, whose reply handler records
 * the server's id and sends what was queued meanwhile. Per identifier one call at most is on its
 * way, so a newer notification can replace the one before. Clicks come back as ActionInvoked and
 * are matched against the recorded ids. DBusNotifier keeps its state without a lock, so post
 * belongs on the thread the object lives on; RecordingNotifier takes a mutex instead.
 */
#include "TallyRoam/Platform/Notifier.hpp"

#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QVariantMap>

namespace roam::app {

namespace {

const QString service = QStringLiteral("org.freedesktop.Notifications");
const QString path = QStringLiteral("/org/freedesktop/Notifications");
const QString interface = QStringLiteral("org.freedesktop.Notifications");

// How long the server may take to answer; past it the notification is given up, never waited on.
constexpr int callTimeoutMilliseconds = 5000;

}  // namespace

void RecordingNotifier::post(const DesktopNotification& notification) {
    std::lock_guard guard(lock_);
    posted_.push_back(notification);
}

std::vector<DesktopNotification> RecordingNotifier::posted() const {
    std::lock_guard guard(lock_);
    return posted_;
}

// The slot is given as text and matched at run time: renaming actionInvoked or changing its
// parameters would still compile, but clicks would stop arriving.
DBusNotifier::DBusNotifier(QDBusConnection connection, QString applicationName, QObject* parent)
    : QObject(parent), connection_(std::move(connection)), applicationName_(std::move(applicationName)) {
    // Only signals sent by the owner of the notification service's name reach us.
    connection_.connect(service, path, interface, QStringLiteral("ActionInvoked"), this,
                        SLOT(actionInvoked(uint, QString)));
}

void DBusNotifier::actionInvoked(uint serverID, const QString& action) {
    if (action != QLatin1String("default"))
        return;
    // Only the latest id of an identifier is stored, so a click on an id since superseded matches
    // nothing. Notifications without an identifier are never stored and cannot be activated.
    for (const auto& [identifier, id] : serverIDs_)
        if (id == serverID && clickable_.contains(identifier)) {
            emit activated(QString::fromStdString(identifier));
            return;
        }
}

QString DBusNotifier::bodyText(const std::string& body, bool serverReadsMarkup) {
    const QString text = QString::fromStdString(body);
    return serverReadsMarkup ? text.toHtmlEscaped() : text;
}

void DBusNotifier::post(const DesktopNotification& notification) {
    withCapabilities([this, notification] { send(notification); });
}

// Runs then at once when the capabilities are known, else keeps it until they are. Three posts
// before the answer make one GetCapabilities call and, after it, three sends in the order posted.
void DBusNotifier::withCapabilities(std::function<void()> then) {
    if (readsMarkup_) {
        then();
        return;
    }
    waiting_.push_back(std::move(then));
    if (waiting_.size() > 1)
        return;  // the question is already on its way
    const auto message =
        QDBusMessage::createMethodCall(service, path, interface, QStringLiteral("GetCapabilities"));
    auto* watcher =
        new QDBusPendingCallWatcher(connection_.asyncCall(message, callTimeoutMilliseconds), this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this, [this](QDBusPendingCallWatcher* call) {
        call->deleteLater();
        const QDBusPendingReply<QStringList> reply = *call;
        // Without an answer, assume markup: escaping text that is shown plain costs less than the reverse.
        readsMarkup_ = reply.isError() || reply.value().contains(QStringLiteral("body-markup"));
        auto waiting = std::move(waiting_);
        waiting_.clear();
        for (auto& next : waiting)
            next();
    });
}

void DBusNotifier::send(const DesktopNotification& notification) {
    // One notification of an identifier on its way at a time: the next must know the server's id to
    // replace it. Only the latest one waiting is kept.
    if (!notification.identifier.empty()) {
        // With A, B and C posted quickly under one identifier, A is sent, B is queued and C
        // overwrites B. When A's reply brings id 7, C goes out replacing 7 and B is never shown.
        if (inFlight_.contains(notification.identifier)) {
            queued_.insert_or_assign(notification.identifier, notification);
            return;
        }
        inFlight_.insert(notification.identifier);
    }
    const QString identifier = QString::fromStdString(notification.identifier);
    const auto previous = serverIDs_.find(notification.identifier);
    // Zero asks the server for a new notification instead of a replacement.
    const uint replaces = previous != serverIDs_.end() ? previous->second : 0;
    auto message = QDBusMessage::createMethodCall(service, path, interface, QStringLiteral("Notify"));
    message << applicationName_ << replaces << QString() << QString::fromStdString(notification.title)
            << bodyText(notification.body, readsMarkup_.value_or(true))
            << (notification.opensOnClick ? QStringList{QStringLiteral("default"), QString()} : QStringList())
            << QVariantMap()
            << static_cast<int>(-1);
    auto* watcher =
        new QDBusPendingCallWatcher(connection_.asyncCall(message, callTimeoutMilliseconds), this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this,
            [this, identifier, key = notification.identifier,
             opensOnClick = notification.opensOnClick](QDBusPendingCallWatcher* call) {
                call->deleteLater();
                const QDBusPendingReply<uint> reply = *call;
                if (reply.isError()) {
                    emit failed(identifier, reply.error().message());
                } else {
                    if (!key.empty())
                        serverIDs_[key] = reply.value();
                    // A replacement that does not open on click also takes back the clickability
                    // of the one before it.
                    if (!key.empty() && opensOnClick)
                        clickable_.insert(key);
                    else
                        clickable_.erase(key);
                    emit shown(identifier, reply.value());
                }
                // Cleared after a failure too, or the identifier would stay blocked; and before
                // send, which would otherwise queue the waiting notification again.
                inFlight_.erase(key);
                if (const auto next = queued_.find(key); next != queued_.end()) {
                    // Copied, because erasing the entry destroys the notification that next points
                    // to.
                    const DesktopNotification waiting = next->second;
                    queued_.erase(next);
                    send(waiting);
                }
            });
}

}  // namespace roam::app
