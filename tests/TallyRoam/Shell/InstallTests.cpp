/*
 * Installs the build into a temporary prefix with cmake, then checks the files there, the link
 * handler entry, the icon sizes and that the installed program starts. External programs go
 * through one helper that returns an exit status and the merged output. The install has to succeed
 * first, because the later checks read what it wrote. The validators at the end run only where
 * they are found.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "tests/TallyRoam/QtTestSupport.hpp"
#include "tests/TallyRoam/TestPrograms.hpp"

// After the core: Qt's keyword macros would otherwise rewrite the core's own names.
#include <QFile>
#include <QImage>
#include <QProcess>
#include <QStandardPaths>

namespace roam::app {
namespace {

using namespace std::chrono_literals;
namespace fs = std::filesystem;

// A status of -1 means no usable exit code: the program didn't start, ran out of time or crashed.
// Expecting 0 or 1 therefore fails in those cases too.
struct Finished {
    int status = -1;
    QString output;
};

Finished run(const QString& program, const QStringList& arguments, const QProcessEnvironment& environment = {}) {
    QProcess process;
    if (!environment.isEmpty())
        process.setProcessEnvironment(environment);
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start(program, arguments);
    // False covers a failed start as well as the two-minute limit. The second wait lets a killed
    // child end before the QProcess is destroyed.
    if (!process.waitForFinished(120'000)) {
        process.kill();
        process.waitForFinished();
        return {};
    }
    return {process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1,
            QString::fromUtf8(process.readAll())};
}

TEST(Install, ACleanInstallHoldsTheLauncherTheLinkHandlerTheIconsAndTheSoftwareCentreEntry) {
    testsupport::ensureApplication();
    testsupport::TemporaryFolder prefix;
    // Two levels above the application path: /b/bin/app gives /b, which cmake needs as its build
    // tree.
    const fs::path build = fs::path(test::applicationPath()).parent_path().parent_path();
    const Finished install = run("cmake", {"--install", QString::fromStdString(build.string()), "--prefix",
                                      QString::fromStdString(prefix.path().string())});
    ASSERT_EQ(install.status, 0) << install.output.toStdString();

    const fs::path share = prefix.path() / "share";
    const fs::path desktop = share / "applications" / "zaza.quon.pikkapak.desktop";
    const fs::path metainfo = share / "metainfo" / "zaza.quon.pikkapak.metainfo.xml";
    ASSERT_TRUE(fs::is_regular_file(prefix.path() / "bin" / "tallyroam"));
    ASSERT_TRUE(fs::is_regular_file(desktop));
    ASSERT_TRUE(fs::is_regular_file(metainfo));
    QFile entry(QString::fromStdString(desktop.string()));
    ASSERT_TRUE(entry.open(QIODevice::ReadOnly));
    const QString text = QString::fromUtf8(entry.readAll());
    EXPECT_TRUE(text.contains("MimeType=x-scheme-handler/pikkapak;"));
    EXPECT_TRUE(text.contains("Exec=tallyroam %u"));
    for (const int size : {16, 32, 48, 64, 128, 256}) {
        const std::string folder = std::to_string(size) + "x" + std::to_string(size);
        // A missing or unreadable file gives a null image of size 0 x 0, so this one comparison
        // covers both presence and pixel size.
        const QImage icon(QString::fromStdString((share / "icons" / "hicolor" / folder / "apps" / "zaza.quon.pikkapak.png").string()));
        EXPECT_EQ(icon.size(), QSize(size, size)) << folder;
    }
    EXPECT_TRUE(fs::is_regular_file(share / "tallyroam" / "Resources" / "l10n" / "en.json"));
    EXPECT_FALSE(fs::exists(share / "tallyroam" / "Resources" / "Desktop"));

    // The installed program finds its own resources: its words come from the installed tables.
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert("QT_QPA_PLATFORM", "offscreen");
    // Data and settings go under the temporary prefix, apart from the user's own.
    environment.insert("TALLY_ROAM_DATA_DIR", QString::fromStdString((prefix.path() / "data").string()));
    environment.insert("XDG_CONFIG_HOME", QString::fromStdString((prefix.path() / "config").string()));
    // "--language" stands where the folder belongs, so the program is expected to refuse with
    // status 1 and say why in English. A crash would show as -1.
    const Finished snapshot = run(QString::fromStdString((prefix.path() / "bin" / "tallyroam").string()),
                             {"--snapshot", "--language", "en"}, environment);
    EXPECT_EQ(snapshot.status, 1);
    EXPECT_TRUE(snapshot.output.contains("Name the output folder right after --snapshot.")) << snapshot.output.toStdString();

    // The desktop's own checkers, where Debian ships them.
    for (const auto& [tool, arguments] :
         std::vector<std::pair<QString, QStringList>>{{"desktop-file-validate", {QString::fromStdString(desktop.string())}},
                                                      {"appstreamcli", {"validate", "--no-net", QString::fromStdString(metainfo.string())}}}) {
        // Without the tool its check is skipped and the test can still pass.
        if (QStandardPaths::findExecutable(tool).isEmpty())
            continue;
        const Finished check = run(tool, arguments);
        EXPECT_EQ(check.status, 0) << tool.toStdString() << ": " << check.output.toStdString();
    }
}

}  // namespace
}  // namespace roam::app
