// What a program the application ran leaves behind, even a process it detached into a session of its own
// (out of reach of its group's end), ends with the application; a program that is meant to outlive its
// starter (a daemon asked for so) is left alone.

#include <gtest/gtest.h>

#include <signal.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>

#include "TallyRoam/Platform/ChildProcess.hpp"
#include "tests/TallyRoam/QtTestSupport.hpp"
#include "tests/TallyRoam/TestPrograms.hpp"

namespace roam::app {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

// Runs a shell that starts a sleeper in a session of its own, which writes its id to `pidFile`, and ends.
pid_t detachedSleeper(const fs::path& pidFile, bool endsLeftovers) {
    ChildProcessRequest request;
    request.executable = "/bin/sh";
    // The shell waits until the sleeper has left its group, so the group's end at the shell's cannot
    // reach it.
    request.arguments = {"-c",
                         "setsid sh -c 'echo $$ > \"$0.new\"; mv \"$0.new\" \"$0\"; exec sleep 300' \"$0\" "
                         "</dev/null >/dev/null 2>&1 & n=0; while [ ! -s \"$0\" ] && [ $n -lt 3000 ]; do "
                         "sleep 0.01; n=$((n+1)); done",
                         pidFile.string()};
    request.timeout = 30s;
    request.endsLeftoversAtExit = endsLeftovers;
    EXPECT_EQ(ChildProcess::run(request).status, 0);
    pid_t pid = 0;
    EXPECT_TRUE(testsupport::waitUntil(
        [&] {
            std::ifstream in(pidFile);
            return static_cast<bool>(in >> pid) && pid > 0;
        },
        30s));
    return pid;
}

TEST(ChildProcessLeftovers, WhatAProgramDetachedEndsWithTheApplicationButADaemonAskedForStays) {
    testsupport::ensureApplication();
    if (!fs::exists("/usr/bin/setsid") && !fs::exists("/bin/setsid"))
        GTEST_SKIP() << "no setsid on this machine";
    testsupport::TemporaryFolder folder;
    const pid_t leftover = detachedSleeper(folder.path() / "leftover.pid", true);
    const pid_t daemon = detachedSleeper(folder.path() / "daemon.pid", false);
    ASSERT_GT(leftover, 0);
    ASSERT_GT(daemon, 0);
    ASSERT_TRUE(test::isRunning(leftover)) << "the group's end reached it: nothing to show";
    ASSERT_TRUE(test::isRunning(daemon));

    EXPECT_GE(ChildProcess::endLeftovers(), 1u);
    EXPECT_TRUE(testsupport::waitUntil([&] { return !test::isRunning(leftover); }, 30s));
    EXPECT_TRUE(test::isRunning(daemon));
    if (daemon > 0)
        ::kill(daemon, SIGKILL);
}

}  // namespace
}  // namespace roam::app
