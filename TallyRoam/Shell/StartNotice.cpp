#include "TallyRoam/Shell/StartNotice.hpp"

#include "TallyRoam/Platform/QuitSignals.hpp"

#include <QEventLoop>
#include <QGuiApplication>
#include <QMessageBox>
#include <QTimer>

namespace roam::app {

namespace {

// The notification server's answer is waited for no longer than this (its calls time out at five seconds).
constexpr int notificationWaitMilliseconds = 6000;

bool platformShowsWindows() {
    const QString platform = QGuiApplication::platformName();
    return platform != QLatin1String("offscreen") && platform != QLatin1String("minimal");
}

// Through the session bus, and back once the server has shown it or refused, or the wait is over.
void notifyOnTheDesktop(const DesktopNotification& notification, const QuitSignals* quit) {
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected())
        return;
    DBusNotifier notifier(bus);
    QEventLoop waiting;
    QObject::connect(&notifier, &DBusNotifier::shown, &waiting, &QEventLoop::quit);
    QObject::connect(&notifier, &DBusNotifier::failed, &waiting, &QEventLoop::quit);
    QTimer::singleShot(notificationWaitMilliseconds, &waiting, &QEventLoop::quit);
    if (quit != nullptr)
        QObject::connect(quit, &QuitSignals::received, &waiting, &QEventLoop::quit);
    notifier.post(notification);
    waiting.exec();
}

}  // namespace

void showStartNotice(const StartNotice& notice, const StartNoticeOptions& options, const QuitSignals* quit) {
    std::string text = notice.text;
    while (!text.empty() && (text.back() == '\n' || text.back() == ' '))
        text.pop_back();
    const bool windows = options.windowsShow ? options.windowsShow() : platformShowsWindows();
    if (!windows) {
        const DesktopNotification notification{
            .identifier = "start-notice", .title = notice.title, .body = text};
        if (options.notify)
            options.notify(notification);
        else
            notifyOnTheDesktop(notification, quit);
        return;
    }
    QMessageBox box(QMessageBox::Warning, QString::fromStdString(notice.title), QString::fromStdString(text),
                    QMessageBox::Ok);
    box.setObjectName(QStringLiteral("startNotice"));
    box.setTextFormat(Qt::PlainText);  // a folder's name shows as typed
    // The start took the quit signals from its first step: left open, the window would keep them for as
    // long as nobody closes it.
    if (quit != nullptr)
        QObject::connect(quit, &QuitSignals::received, &box, &QMessageBox::reject);
    if (options.present)
        options.present(box);
    else
        box.exec();
}

}  // namespace roam::app
