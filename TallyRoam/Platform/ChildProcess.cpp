/*
 * Starts a program in a process group of its own, collects or forwards its output and stops it on
 * cancellation, timeout or too much output. One Run handles one child: launch spawns it, wait
 * loops over poll until it is reaped, and finish turns the recorded flags into a result or an
 * exception. A stop only sends the first signal; the same loop escalates and reaps later. Children
 * can also carry a mark in their environment, by which endLeftovers finds processes that outlived
 * their run.
 */
#include "TallyRoam/Platform/ChildProcess.hpp"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <random>
#include <string_view>
#include <system_error>
#include <thread>

extern char** environ;

namespace roam::app {

namespace {

using Clock = std::chrono::steady_clock;

// Background work should not slow the user's own programs down.
constexpr int childNiceness = 10;

// A code of zero would read as success in the exception, so EIO takes its place.
[[noreturn]] void throwErrno(int code, const char* what) {
    throw std::system_error(code != 0 ? code : EIO, std::generic_category(), what);
}

// Owns one descriptor, with -1 for none. Copying is ruled out because two owners would close the
// same number twice, the second time perhaps hitting a file opened since.
class Descriptor {
  public:
    explicit Descriptor(int fd = -1) : fd_(fd) {}
    ~Descriptor() { reset(); }
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;
    int get() const { return fd_; }
    // Without an argument this just closes; a negative readEnd_ is how the wait loop knows that
    // the output is over.
    void reset(int fd = -1) {
        if (fd_ >= 0)
            close(fd_);
        fd_ = fd;
    }

  private:
    int fd_;
};

// posix_spawn's attribute and file-action objects, destroyed on every path.
struct SpawnSetup {
    posix_spawnattr_t attributes;
    posix_spawn_file_actions_t actions;

    SpawnSetup() {
        posix_spawnattr_init(&attributes);
        posix_spawn_file_actions_init(&actions);
    }
    ~SpawnSetup() {
        posix_spawn_file_actions_destroy(&actions);
        posix_spawnattr_destroy(&attributes);
    }
    SpawnSetup(const SpawnSetup&) = delete;
    SpawnSetup& operator=(const SpawnSetup&) = delete;
};

constexpr std::string_view leftoverVariable = "TALLYROAM_STARTED_BY";

// "TALLYROAM_STARTED_BY=" with this process's id and a random number: unique to this run of it.
const std::string& leftoverMark() {
    static const std::string mark = [] {
        std::random_device random;
        return std::string(leftoverVariable) + "=" + std::to_string(getpid()) + "." +
               std::to_string(random()) + std::to_string(random());
    }();
    return mark;
}

// write may take only part of the data, so the rest is offered again from where it stopped. On
// failure errno is left for the caller to record.
bool writeAll(int fd, const char* data, std::size_t size) {
    while (size > 0) {
        const ssize_t written = write(fd, data, size);
        if (written < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        data += written;
        size -= static_cast<std::size_t>(written);
    }
    return true;
}

// Runs one child from spawn to reaping.
class Run {
  public:
    explicit Run(const ChildProcessRequest& request) : request_(request) {}

    ChildProcessResult operator()() {
        if (request_.cancellation && request_.cancellation->isCancelled())
            throw CancellationError();
        // posix_spawn would look up a relative path from the working folder; resolveExecutable
        // turns a bare name into an absolute path.
        if (!request_.executable.is_absolute())
            throwErrno(ENOENT, "the program's path is not absolute");
        launch();
        const auto started = Clock::now();
        watchdogAt_ = started + request_.timeout;
        wait();
        return finish();
    }

  private:
    void launch() {
        int pipeEnds[2] = {-1, -1};
        const bool piped = request_.output != ChildProcessRequest::Output::discard;
        if (piped) {
            if (pipe2(pipeEnds, O_CLOEXEC) != 0)
                throwErrno(errno, "pipe");
            readEnd_.reset(pipeEnds[0]);
        }
        // A local on purpose: this process's copy of the write end closes when launch returns. If
        // it stayed open, the read end would never report end of file.
        Descriptor writeEnd(pipeEnds[1]);

        SpawnSetup setup;
        sigset_t signals;
        // The child starts with no signal blocked and all at their default action, whatever this
        // process has set. An inherited block on SIGTERM would make the gentle stop useless.
        sigemptyset(&signals);
        posix_spawnattr_setsigmask(&setup.attributes, &signals);
        sigfillset(&signals);
        posix_spawnattr_setsigdefault(&setup.attributes, &signals);
        // Zero asks for a new group whose id is the child's own pid, which signalGroup relies on.
        posix_spawnattr_setpgroup(&setup.attributes, 0);
        posix_spawnattr_setflags(&setup.attributes,
                                 POSIX_SPAWN_SETPGROUP | POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);
        posix_spawn_file_actions_addopen(&setup.actions, 0, "/dev/null", O_RDONLY, 0);
        if (piped)
            posix_spawn_file_actions_adddup2(&setup.actions, writeEnd.get(), 1);
        else
            posix_spawn_file_actions_addopen(&setup.actions, 1, "/dev/null", O_WRONLY, 0);
        posix_spawn_file_actions_addopen(&setup.actions, 2, "/dev/null", O_WRONLY, 0);
        // Has to come last: it also closes the pipe's original write end, which the dup2 above
        // still needs.
        posix_spawn_file_actions_addclosefrom_np(&setup.actions, 3);

        const std::string program = request_.executable.string();
        std::vector<char*> argv;
        argv.push_back(const_cast<char*>(program.c_str()));
        for (const auto& argument : request_.arguments)
            argv.push_back(const_cast<char*>(argument.c_str()));
        argv.push_back(nullptr);

        // Whatever the child starts inherits the mark, so a process it detached from its group is still
        // known as this application's at the end (ChildProcess::endLeftovers).
        std::vector<std::string> environmentTexts;
        const std::string& mark = leftoverMark();
        // The equals sign is checked too, so a longer name such as TALLYROAM_STARTED_BY_X is kept.
        const auto marked = [&](std::string_view entry) {
            return entry.size() > leftoverVariable.size() && entry.starts_with(leftoverVariable) &&
                   entry[leftoverVariable.size()] == '=';
        };
        if (request_.environment) {
            for (const auto& [name, value] : *request_.environment)
                environmentTexts.push_back(name + "=" + value);
        } else {
            for (char** entry = environ; *entry != nullptr; ++entry)
                environmentTexts.emplace_back(*entry);
        }
        // A mark inherited from another run is dropped first, so the child carries this run's mark
        // or none.
        std::erase_if(environmentTexts, marked);
        if (request_.endsLeftoversAtExit)
            environmentTexts.push_back(mark);
        // Pointers are taken only after the last push_back, since growing the vector could move
        // the strings.
        std::vector<char*> envp;
        for (auto& text : environmentTexts)
            envp.push_back(text.data());
        envp.push_back(nullptr);
        char** environment = envp.data();

        pid_t pid = -1;
        // posix_spawn returns the error code itself, so errno is not consulted.
        const int failure =
            posix_spawn(&pid, program.c_str(), &setup.actions, &setup.attributes, argv.data(), environment);
        if (failure != 0)
            throwErrno(failure, "could not start the program");
        pid_ = pid;
        setpriority(PRIO_PROCESS, static_cast<id_t>(pid), childNiceness);
        // Through syscall: this glibc's <sys/pidfd.h> lacks C linkage. Without it (old kernels) the wait
        // polls.
        processDescriptor_.reset(static_cast<int>(syscall(SYS_pidfd_open, pid, 0)));
    }

    void signalGroup(int signal) const {
        // A negative pid addresses the whole group. Without the guard, a pid_ still at -1 would
        // turn into kill(1, signal) and aim at process 1.
        if (pid_ > 0)
            kill(-pid_, signal);
    }

    // Starts the stop of the whole group: SIGTERM now, SIGKILL after the grace period.
    void stop(Clock::time_point now) {
        // The first reason to stop wins: later calls neither repeat SIGTERM nor push killAt_ back.
        if (stopping_)
            return;
        stopping_ = true;
        if (request_.gracePeriod.count() <= 0) {
            signalGroup(SIGKILL);
            killAt_ = now;
            killed_ = true;
        } else {
            signalGroup(SIGTERM);
            killAt_ = now + request_.gracePeriod;
        }
    }

    void reapIfEnded() {
        if (reaped_)
            return;
        // Seen ended but not yet reaped, its pid (and so its group's id) cannot be taken by another
        // process: what it left running in its group is stopped now. A background process of the tool
        // would otherwise hold the output open until the watchdog, and our pipe for ever after.
        siginfo_t exited{};
        // With WNOHANG, waitid also returns 0 while the child is still running, leaving si_pid at
        // 0, so the pid is compared as well. WNOWAIT keeps the child unreaped for the waitpid
        // below.
        if (request_.endsLeftoversAtExit &&
            waitid(P_PID, static_cast<id_t>(pid_), &exited, WEXITED | WNOHANG | WNOWAIT) == 0 &&
            exited.si_pid == pid_)
            signalGroup(SIGKILL);
        int status = 0;
        const pid_t ended = waitpid(pid_, &status, WNOHANG);
        if (ended == pid_) {
            reaped_ = true;
            status_ = status;
        } else if (ended < 0 && errno != EINTR) {
            reaped_ = true;  // ECHILD: someone else reaped it; nothing to wait for
            status_ = 0;
            lostStatus_ = true;
        }
    }

    // Reads one chunk; false when nothing more is there for now (or ever).
    bool readOutput() {
        // End of file, a failure and an overflow each close readEnd_, which also takes it out of
        // the poll set. Only EAGAIN returns false with it still open.
        std::array<char, 64 * 1024> buffer;
        while (true) {
            const ssize_t count = read(readEnd_.get(), buffer.data(), buffer.size());
            if (count == 0) {
                readEnd_.reset();
                return false;
            }
            if (count < 0) {
                if (errno == EINTR)
                    continue;
                if (errno == EAGAIN)
                    return false;
                readFailure_ = errno;
                readEnd_.reset();
                return false;
            }
            const auto size = static_cast<std::size_t>(count);
            // The chunk that would pass the cap is dropped whole. With a cap of 100000 and 65536
            // bytes taken, a chunk of 40000 ends the reading, while one of 34464 just fits.
            if (outputSize_ + size > request_.outputCap) {
                overflowed_ = true;
                readEnd_.reset();
                return false;
            }
            outputSize_ += size;
            if (request_.output == ChildProcessRequest::Output::capture) {
                output_.append(buffer.data(), size);
            } else if (!writeAll(request_.outputDescriptor, buffer.data(), size)) {
                readFailure_ = errno;
                readEnd_.reset();
                return false;
            }
            return true;  // back to poll: the watchdog and a cancellation keep their turn
        }
    }

    // The child has ended, so everything it wrote is in the pipe already: that much is read, without
    // waiting for a writer it may have left behind.
    void drainOutput() {
        // The cap still applies here, so a child that ended by itself can yet make finish throw
        // for its last output.
        while (readEnd_.get() >= 0 && readOutput()) {
        }
        readEnd_.reset();
    }

    void wait() {
        // Non-blocking, because a plain read in drainOutput could wait as long as some descendant
        // holds the write end open.
        if (readEnd_.get() >= 0)
            fcntl(readEnd_.get(), F_SETFL, fcntl(readEnd_.get(), F_GETFL) | O_NONBLOCK);
        while (!reaped_) {
            const auto now = Clock::now();
            // Looked at before the watchdog: if both are due in one pass, the run counts as
            // cancelled and watchdogFired_ stays false.
            if (!stopping_ && request_.cancellation && request_.cancellation->isCancelled()) {
                cancelled_ = true;
                stop(now);
            }
            if (!stopping_ && now >= watchdogAt_) {
                watchdogFired_ = true;
                stop(now);
            }
            // Closing the read end does not by itself end a child that writes no more or ignores
            // the broken pipe, so it is stopped as well.
            if ((overflowed_ || readFailure_ != 0) && !stopping_)
                stop(now);
            if (stopping_ && !killed_ && now >= killAt_) {
                signalGroup(SIGKILL);
                killed_ = true;
            }
            reapIfEnded();
            if (reaped_) {
                drainOutput();
                break;
            }

            auto deadline = stopping_ ? killAt_ : watchdogAt_;
            // killAt_ has passed by now and would give almost no wait, so the loop would spin
            // until the child is reaped.
            if (killed_)
                deadline = now + std::chrono::milliseconds(50);
            std::array<pollfd, 3> watched{};
            nfds_t count = 0;
            // A pidfd becomes readable when its process ends, so the exit wakes poll at once.
            const bool useProcessDescriptor = processDescriptor_.get() >= 0 && !reaped_;
            if (useProcessDescriptor)
                watched[count++] = {processDescriptor_.get(), POLLIN, 0};
            if (readEnd_.get() >= 0)
                watched[count++] = {readEnd_.get(), POLLIN, 0};
            // Left out once stopping: a cancelled eventfd stays readable and would make each poll
            // return immediately.
            if (request_.cancellation && !stopping_)
                watched[count++] = {request_.cancellation->wakeDescriptor(), POLLIN, 0};
            // The cast rounds down, hence the extra millisecond: with 0.4 ms left, poll would
            // otherwise get 0 and spin up to the deadline.
            auto waitFor = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - now).count() + 1;
            if (!useProcessDescriptor && !reaped_)
                waitFor = std::min<long long>(waitFor, 10);  // no pidfd: look at the child now and then
            // poll takes a negative timeout as endless, and its argument is an int. A wait of ten
            // minutes simply becomes steps of one second.
            waitFor = std::max<long long>(0, std::min<long long>(waitFor, 1000));
            const int ready = poll(watched.data(), count, static_cast<int>(waitFor));
            if (ready < 0 && errno != EINTR)
                throwErrno(errno, "poll");
            // Any event counts, not only POLLIN: a closed write end may report just POLLHUP, and
            // the read has to meet the end of file to close readEnd_.
            if (readEnd_.get() >= 0 && ready > 0) {
                for (nfds_t i = 0; i < count; ++i)
                    if (watched[i].fd == readEnd_.get() && watched[i].revents != 0)
                        readOutput();
            }
        }
    }

    ChildProcessResult finish() {
        // The order sets which outcome is told: a cancellation hides an overflow, which hides a
        // read failure. A watchdog stop does not throw by itself; it returns the output read so
        // far.
        if (cancelled_)
            throw CancellationError();
        if (overflowed_)
            throwErrno(EFBIG, "the program's output passed its limit");
        if (readFailure_ != 0)
            throwErrno(readFailure_, "could not copy the program's output");
        ChildProcessResult result;
        if (!lostStatus_) {
            // The two cases share one number: death by SIGKILL gives 9 with signalled set, an exit
            // with code 9 gives 9 without it.
            if (WIFSIGNALED(status_)) {
                result.status = WTERMSIG(status_);
                result.signalled = true;
            } else {
                result.status = WEXITSTATUS(status_);
            }
        }
        if (watchdogFired_)
            result.stoppedBy = ChildProcessResult::Stop::watchdog;
        result.output = std::move(output_);
        return result;
    }

    // Only a reference, so the request has to outlive the run; ChildProcess::run finishes within
    // the caller's call.
    const ChildProcessRequest& request_;
    pid_t pid_ = -1;
    Descriptor readEnd_;
    Descriptor processDescriptor_;
    Clock::time_point watchdogAt_;
    // Meaningful only once stopping_ is set.
    Clock::time_point killAt_;
    bool stopping_ = false;
    bool killed_ = false;
    bool reaped_ = false;
    bool lostStatus_ = false;
    bool cancelled_ = false;
    bool watchdogFired_ = false;
    bool overflowed_ = false;
    int readFailure_ = 0;
    int status_ = 0;
    std::size_t outputSize_ = 0;
    std::string output_;
};

}  // namespace

namespace ChildProcess {

ChildProcessResult run(const ChildProcessRequest& request) {
    return Run(request)();
}

bool isExecutableFile(const std::filesystem::path& path) {
    struct stat info {};
    // The file type is tested because access grants X_OK on a searchable folder too.
    if (stat(path.c_str(), &info) != 0 || !S_ISREG(info.st_mode))
        return false;
    return access(path.c_str(), X_OK) == 0;
}

// An absolute path comes back unchecked, so a missing program shows only at the spawn. A bare name
// gives the first executable match in PATH, and a relative path with a slash gives none.
std::optional<std::filesystem::path> resolveExecutable(const std::string& name) {
    if (name.empty())
        return std::nullopt;
    const std::filesystem::path path(name);
    if (path.is_absolute())
        return path;
    if (name.find('/') != std::string::npos)
        return std::nullopt;
    const char* searchPath = std::getenv("PATH");
    if (searchPath == nullptr)
        return std::nullopt;
    std::string_view folders(searchPath);
    while (!folders.empty()) {
        const auto colon = folders.find(':');
        const auto folder = folders.substr(0, colon);
        // Moved on before the checks, so that continue cannot loop on one entry. For
        // "bin:/usr/bin", the first pass skips bin and the second tries /usr/bin.
        folders = colon == std::string_view::npos ? std::string_view{} : folders.substr(colon + 1);
        // An empty or relative entry would search the working folder: never.
        if (folder.empty() || folder.front() != '/')
            continue;
        auto candidate = std::filesystem::path(folder) / name;
        if (isExecutableFile(candidate))
            return candidate;
    }
    return std::nullopt;
}

// Sends SIGTERM to the marked processes, waits until none is left or the grace period is over,
// then sends SIGKILL to the rest. Returns how many the first scan found, not how many had to be
// killed.
std::size_t endLeftovers(std::chrono::milliseconds gracePeriod) {
    // Processes of this user whose environment carries this run's mark, read from /proc/<pid>/environ.
    const std::string& mark = leftoverMark();
    const auto carriesMark = [&](const std::filesystem::path& folder) {
        struct stat info {};
        // A process that ended since the listing fails here or yields no entries, and counts as
        // unmarked.
        if (stat(folder.c_str(), &info) != 0 || info.st_uid != geteuid())
            return false;
        std::ifstream file(folder / "environ", std::ios::binary);
        std::string entry;
        // Entries are NUL-separated; an environment is read no further than its first megabyte.
        std::size_t read = 0;
        while (read < 1024 * 1024 && std::getline(file, entry, '\0')) {
            read += entry.size() + 1;
            if (entry == mark)
                return true;
        }
        return false;
    };
    const auto marked = [&] {
        std::vector<pid_t> found;
        std::error_code error;
        for (const auto& entry : std::filesystem::directory_iterator("/proc", error)) {
            const std::string name = entry.path().filename().string();
            // Only the all-digit names in /proc are processes.
            if (name.empty() || name.find_first_not_of("0123456789") != std::string::npos)
                continue;
            const auto pid = static_cast<pid_t>(std::stol(name));
            if (pid != getpid() && carriesMark(entry.path()))
                found.push_back(pid);
        }
        return found;
    };
    const std::vector<pid_t> leftovers = marked();
    for (const pid_t pid : leftovers)
        kill(pid, SIGTERM);
    const auto until = Clock::now() + gracePeriod;
    // Each round scans afresh, so a marked process started after the first scan is waited for and
    // killed too, though not counted.
    while (!marked().empty() && Clock::now() < until)
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    for (const pid_t pid : marked())
        kill(pid, SIGKILL);
    return leftovers.size();
}

std::map<std::string, std::string> currentEnvironment() {
    std::map<std::string, std::string> result;
    for (char** entry = environ; entry != nullptr && *entry != nullptr; ++entry) {
        const std::string_view text(*entry);
        const auto equals = text.find('=');
        // The split is at the first equals sign, so "A=b=c" gives A the value "b=c". Entries with
        // no name or no equals sign are left out.
        if (equals == std::string_view::npos || equals == 0)
            continue;
        // emplace keeps the first of two entries with the same name.
        result.emplace(std::string(text.substr(0, equals)), std::string(text.substr(equals + 1)));
    }
    return result;
}

}  // namespace ChildProcess

}  // namespace roam::app
