#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "TallyRoam/Model/AppModel.hpp"
#include "TallyRoam/Shell/Application.hpp"
#include "tests/TallyRoam/Model/ModelFixture.hpp"
#include "tests/TallyRoam/QtTestSupport.hpp"
#include "tests/TallyRoam/Shell/ShellTestSupport.hpp"
#include "tests/TallyRoam/TestPrograms.hpp"

// After the core: Qt's keyword macros would otherwise rewrite the core's own names.
#include <QApplication>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTest>
#include <QTimer>

namespace roam::app {
namespace {

using namespace std::chrono_literals;
namespace fs = std::filesystem;
using testsupport::waitUntil;

// A started application over a data folder with a journey, its main window shown.
class Quitting : public testsupport::ShellFolders {
  protected:
    void SetUp() override {
        ShellFolders::SetUp();
        writeJourney();
    }

    // Runs the event loop until it ends or `limit` passes: the loop's exit status, or none when only
    // the limit ended it.
    static std::optional<int> runUntilQuit(std::chrono::milliseconds limit) {
        bool timedOut = false;
        QTimer watchdog;
        watchdog.setSingleShot(true);
        QObject::connect(&watchdog, &QTimer::timeout, [&] {
            timedOut = true;
            QCoreApplication::exit(99);
        });
        watchdog.start(limit);
        const int status = QApplication::exec();
        if (timedOut)
            return std::nullopt;
        return status;
    }
};

// Quit ends the event loop with the main window open: the window, which only hides when it closes,
// no longer keeps the process running. From the status menu and from the window's Ctrl+Q alike.
TEST_F(Quitting, QuitEndsTheApplicationWithTheMainWindowOpen) {
    struct Case {
        const char* name;
        std::function<void(Application&)> quit;
    };
    const std::vector<Case> cases{
        {"the status menu's Quit", [](Application& application) { application.perform(StatusAction::quit); }},
        {"Ctrl+Q in the main window",
         [](Application& application) {
             MainWindowHost* window = application.mainWindow();
             window->activateWindow();
             EXPECT_TRUE(QTest::qWaitForWindowActive(window));
             QTest::keyClick(window, Qt::Key_Q, Qt::ControlModifier);
         }},
    };
    for (const Case& each : cases) {
        SCOPED_TRACE(each.name);
        Application application(
            {.content = {}, .trayAvailable = [] { return true; }, .sessionBus = testsupport::noSessionBus()});
        ASSERT_EQ(application.start({"tallyroam"}), std::nullopt);
        application.perform(StatusAction::openMain);
        ASSERT_NE(application.mainWindow(), nullptr);
        ASSERT_TRUE(application.mainWindow()->isVisible());
        QTimer::singleShot(0, [&] { each.quit(application); });
        EXPECT_EQ(runUntilQuit(10s), std::optional<int>(0)) << "the application kept running";
    }
}

// The process ids of the running children of `parent`.
std::vector<pid_t> childrenOf(pid_t parent) {
    std::vector<pid_t> children;
    for (const fs::directory_entry& entry : fs::directory_iterator("/proc")) {
        const std::string name = entry.path().filename().string();
        if (name.find_first_not_of("0123456789") != std::string::npos)
            continue;
        std::ifstream stat(entry.path() / "stat");
        std::string line;
        if (!std::getline(stat, line))
            continue;
        // pid (comm) state ppid …: the name may hold spaces, so read after its closing parenthesis.
        const std::size_t close = line.rfind(')');
        if (close == std::string::npos)
            continue;
        char state = 0;
        long ppid = 0;
        if (std::sscanf(line.c_str() + close + 1, " %c %ld", &state, &ppid) == 2 && ppid == parent &&
            state != 'Z')
            children.push_back(static_cast<pid_t>(std::stol(name)));
    }
    return children;
}

// SIGTERM and SIGINT, as a logout or a terminal sends them, quit as the menu does: the process ends
// normally and takes the usage tool it was running with it, instead of leaving it behind as an orphan.
TEST_F(Quitting, TerminationSignalsQuitAndEndTheUsageTool) {
    for (const int signal : {SIGTERM, SIGINT}) {
        SCOPED_TRACE(signal == SIGTERM ? "SIGTERM" : "SIGINT");
        QProcess process;
        QProcessEnvironment environment = ShellFolders::environment();
        environment.insert("HOME", QString::fromStdString(temporary.path().string()));
        environment.insert("TALLY_ROAM_RAZIZUZI", QString::fromUtf8(RAZIZUZI_DOUBLE_PATH));
        environment.insert("RAZIZUZI_DOUBLE_MODE", "sleep");  // the scan's tool is still running
        process.setProcessEnvironment(environment);
        process.start(QString::fromUtf8(test::applicationPath()), {});
        ASSERT_TRUE(process.waitForStarted());
        const pid_t pid = static_cast<pid_t>(process.processId());
        std::vector<pid_t> tools;
        ASSERT_TRUE(waitUntil(
            [&] {
                tools = childrenOf(pid);
                return !tools.empty();
            },
            30s))
            << "the application never ran its usage tool";
        ASSERT_EQ(::kill(pid, signal), 0);
        ASSERT_TRUE(waitUntil([&] { return process.state() == QProcess::NotRunning; }, 30s))
            << "the application did not end on the signal";
        EXPECT_EQ(process.exitStatus(), QProcess::NormalExit) << "it ended by the signal's default action";
        EXPECT_EQ(process.exitCode(), 0);
        for (const pid_t tool : tools)
            EXPECT_TRUE(waitUntil([&] { return !test::isRunning(tool); }, 10s))
                << "the usage tool " << tool << " was left running";
    }
}

// A process the usage tool detached into a session of its own is out of reach of the end of the tool's
// group; it ends with the application all the same.
TEST_F(Quitting, WhatTheUsageToolDetachedEndsWithTheApplication) {
    const fs::path detached = temporary.path() / "detached.pids";
    QProcess process;
    QProcessEnvironment environment = ShellFolders::environment();
    environment.insert("HOME", QString::fromStdString(temporary.path().string()));
    environment.insert("TALLY_ROAM_RAZIZUZI", QString::fromUtf8(RAZIZUZI_DOUBLE_PATH));
    environment.insert("RAZIZUZI_DOUBLE_MODE", "detach-answer");
    environment.insert("RAZIZUZI_DOUBLE_DETACHED", QString::fromStdString(detached.string()));
    process.setProcessEnvironment(environment);
    process.start(QString::fromUtf8(test::applicationPath()), {});
    ASSERT_TRUE(process.waitForStarted());
    const auto left = [&] {
        std::vector<pid_t> pids;
        std::ifstream in(detached);
        for (pid_t pid = 0; in >> pid;)
            pids.push_back(pid);
        return pids;
    };
    ASSERT_TRUE(waitUntil([&] { return !left().empty(); }, 30s)) << "the usage tool never ran";
    // The scan's read is done with the tool, and what it left still runs.
    ASSERT_TRUE(waitUntil([&] { return childrenOf(static_cast<pid_t>(process.processId())).empty(); }, 30s));
    const std::vector<pid_t> pids = left();
    for (const pid_t pid : pids)
        ASSERT_TRUE(test::isRunning(pid)) << "the group's end reached " << pid << ": nothing to show";
    ASSERT_EQ(::kill(static_cast<pid_t>(process.processId()), SIGTERM), 0);
    ASSERT_TRUE(waitUntil([&] { return process.state() == QProcess::NotRunning; }, 30s));
    EXPECT_EQ(process.exitCode(), 0);
    for (const pid_t pid : left()) {  // also what later reads left
        EXPECT_TRUE(waitUntil([&] { return !test::isRunning(pid); }, 5s))
            << "the detached process " << pid << " outlived the application";
        ::kill(pid, SIGKILL);
    }
}

}  // namespace
}  // namespace roam::app
