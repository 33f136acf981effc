#pragma once

// One outside program run to its end under a watchdog. The program gets an argument list, never a shell;
// its path must be absolute. It runs in a process group of its own, so the watchdog and a cancellation
// stop everything it started: SIGTERM to the group, then SIGKILL once the grace period is over. When the
// program ends, whatever it left running in its group is killed and its output ends there. Standard
// input and standard error are the null device; standard output is dropped, collected in memory or
// copied into a file the caller opened, and in both latter cases capped while it streams.
//
//     ChildProcessRequest request{.executable = "/usr/bin/razizuzi", .arguments = {"usage", "--json"},
//                                 .output = ChildProcessRequest::Output::capture};
//     ChildProcessResult result = ChildProcess::run(request);   // result.status, result.output

#include <chrono>
#include <cstddef>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "TallyRoam/Platform/Cancellation.hpp"

namespace roam::app {

struct ChildProcessRequest {
    enum class Output { discard, capture, file };

    std::filesystem::path executable;                               // absolute
    std::vector<std::string> arguments;                             // without the program's own name
    std::optional<std::map<std::string, std::string>> environment;  // absent: this process's environment
    Output output = Output::discard;
    int outputDescriptor = -1;                 // Output::file: an open, writable descriptor; not closed here
    std::size_t outputCap = 64 * 1024 * 1024;  // bytes of standard output; more stops the child
    std::chrono::milliseconds timeout{120'000};
    std::chrono::milliseconds gracePeriod{2'000};  // between SIGTERM and SIGKILL; zero sends SIGKILL at once
    std::optional<Cancellation> cancellation;
    // Whether what the child leaves running in its process group is ended with it. A tool's leftover
    // would hold the output open; a daemon that forks to outlive its starter opts out.
    bool endsLeftoversAtExit = true;
};

struct ChildProcessResult {
    enum class Stop { none, watchdog };

    int status = 0;          // the exit status, or the number of the signal that ended the child
    bool signalled = false;  // whether `status` is a signal number
    Stop stoppedBy = Stop::none;
    std::string output;  // Output::capture only
};

namespace ChildProcess {

// Runs the program and waits for its end, reading its output up to it. Throws CancellationError when the
// cancellation was set before the launch (nothing is started) or while it ran (the child is stopped and
// reaped first); std::system_error with the errno of a failed launch or a failed copy of the output; and
// std::system_error EFBIG when the output passed its cap (the child is stopped first).
ChildProcessResult run(const ChildProcessRequest& request);

// An absolute path as it is; a bare name looked up in the folders of PATH (the first executable regular
// file wins); anything else (a relative path with a "/", an empty text) is refused. Absent when nothing
// fits.
std::optional<std::filesystem::path> resolveExecutable(const std::string& name);

// Whether the path names a regular file this process may execute.
bool isExecutableFile(const std::filesystem::path& path);

// This process's environment as a map.
std::map<std::string, std::string> currentEnvironment();

// Ends what the programs this process ran left running, also what they detached from their group (a
// daemon the usage tool forked off): every process of this user that inherited this run's mark, which
// each child gets in its environment (but a request that lets its leftovers live). SIGTERM first, SIGKILL
// to what is still there after the grace period. Answers how many there were. For the very end of the
// application.
std::size_t endLeftovers(std::chrono::milliseconds gracePeriod = std::chrono::milliseconds(500));

}  // namespace ChildProcess

}  // namespace roam::app
