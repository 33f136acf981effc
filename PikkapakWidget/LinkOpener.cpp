/*
 * Decides who receives a link: the desktop's registered handler, the application beside this
 * program, or the desktop's opener as a last resort. An asynchronous xdg-mime query makes the
 * choice, and it can end in three ways: it finishes, it fails to start, or it runs out of time.
 * Each ending schedules the query's deletion and passes the link on once.
 */
#include "PikkapakWidget/LinkOpener.hpp"

#include <QCoreApplication>
#include <QDesktopServices>
#include <QProcess>
#include <QTimer>
#include <QUrl>

namespace roam::widget::LinkOpener {

namespace fs = std::filesystem;

namespace {

constexpr int queryMilliseconds = 3000;  // xdg-mime reads a few small files

// The status call follows symbolic links, so a link to a program counts. One execute bit of the
// three is enough, and an error such as a missing file means no.
bool isProgram(const fs::path& path) {
    std::error_code error;
    const fs::file_status status = fs::status(path, error);
    return !error && fs::is_regular_file(status) &&
           (status.permissions() &
            (fs::perms::owner_exec | fs::perms::group_exec | fs::perms::others_exec)) != fs::perms::none;
}

void openWithout(const std::string& url) {
    const std::optional<fs::path> application =
        applicationBeside(fs::path(QCoreApplication::applicationDirPath().toStdString()));
    if (application &&
        QProcess::startDetached(QString::fromStdString(application->string()), {QString::fromStdString(url)}))
        return;
    // Nothing beside us either: the desktop's opener is the last resort.
    QDesktopServices::openUrl(QUrl(QString::fromStdString(url)));
}

}  // namespace

std::optional<fs::path> applicationBeside(const fs::path& folder) {
    // The first match wins. Normalising only tidies the text: "/b/Widget/../TallyRoam/tallyroam"
    // becomes "/b/TallyRoam/tallyroam".
    for (const fs::path& candidate : {folder / "tallyroam", folder / ".." / "TallyRoam" / "tallyroam"})
        if (isProgram(candidate))
            return candidate.lexically_normal();
    return std::nullopt;
}

void open(const std::string& url, QObject* owner) {
    auto* query = new QProcess(owner);
    query->setProgram(QStringLiteral("xdg-mime"));
    query->setArguments(
        {QStringLiteral("query"), QStringLiteral("default"), QStringLiteral("x-scheme-handler/pikkapak")});
    query->setProcessChannelMode(QProcess::SeparateChannels);
    query->setStandardInputFile(QProcess::nullDevice());
    QObject::connect(query, &QProcess::finished, owner, [query, url](int code, QProcess::ExitStatus status) {
        // A clean exit is not enough: with no handler registered the query can succeed and print
        // nothing, so the output must hold some text too.
        const bool handled = status == QProcess::NormalExit && code == 0 &&
                             !query->readAllStandardOutput().trimmed().isEmpty();
        // Deleted later, not at once, because this runs inside a signal of the query itself.
        query->deleteLater();
        if (handled)
            QDesktopServices::openUrl(QUrl(QString::fromStdString(url)));
        else
            openWithout(url);
    });
    QObject::connect(query, &QProcess::errorOccurred, owner, [query, url](QProcess::ProcessError error) {
        if (error != QProcess::FailedToStart)
            return;  // a crash or a read error ends in `finished`
        query->deleteLater();
        openWithout(url);  // no xdg-utils: no registered handler either
    });
    // Started only after both handlers are connected, so an immediate failure to start is not
    // missed.
    query->start();
    // A query that hangs is given up on: no handler is assumed.
    QTimer::singleShot(queryMilliseconds, query, [query, url] {
        if (query->state() == QProcess::NotRunning)
            return;
        // Must come before the kill, which would otherwise raise `finished` and open the link a
        // second time.
        QObject::disconnect(query, nullptr, nullptr, nullptr);
        query->kill();
        query->deleteLater();
        openWithout(url);
    });
}

}  // namespace roam::widget::LinkOpener
