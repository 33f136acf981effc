/*
 * Carries quit signals from a signal handler into the Qt event loop: the handler writes the
 * signal's number as one byte to a socket pair, and a notifier on the other end has readPending
 * emit it as received. The handler reaches the socket through a process-wide atomic.
 */
#include "TallyRoam/Platform/QuitSignals.hpp"

#include <fcntl.h>
#include <signal.h>
#include <sys/socket.h>
#include <unistd.h>

#include <array>
#include <atomic>
#include <cerrno>
#include <stdexcept>

#include <QSocketNotifier>

namespace roam::app {

namespace {

constexpr std::array<int, 3> quitSignals{SIGTERM, SIGINT, SIGHUP};

// The write end for the handler; a handler may only call what is async-signal-safe.
std::atomic<int> writeEnd{-1};

// The socket does not block, so a full buffer drops the byte rather than hang the handler. errno
// is restored because the interrupted code may be about to read it.
void onSignal(int number) {
    const int saved = errno;
    const int descriptor = writeEnd.load();
    if (descriptor >= 0) {
        const unsigned char byte = static_cast<unsigned char>(number);
        [[maybe_unused]] const ssize_t written = ::write(descriptor, &byte, 1);
    }
    errno = saved;
}

}  // namespace

QuitSignals::QuitSignals(QObject* parent) : QObject(parent) {
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0, pipe_) != 0)
        throw std::runtime_error("Could not watch the quit signals");
    // Set before the handlers are installed, so the first signal already has somewhere to go.
    writeEnd.store(pipe_[1]);
    notifier_ = std::make_unique<QSocketNotifier>(pipe_[0], QSocketNotifier::Read);
    connect(notifier_.get(), &QSocketNotifier::activated, this, &QuitSignals::readPending);
    struct sigaction action {};
    action.sa_handler = onSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    for (const int number : quitSignals)
        ::sigaction(number, &action, nullptr);
}

// Handlers are removed before the sockets close; otherwise one could write to a descriptor number
// already reused.
QuitSignals::~QuitSignals() {
    struct sigaction action {};
    action.sa_handler = SIG_DFL;
    sigemptyset(&action.sa_mask);
    for (const int number : quitSignals)
        ::sigaction(number, &action, nullptr);
    writeEnd.store(-1);
    notifier_.reset();
    ::close(pipe_[0]);
    ::close(pipe_[1]);
}

void QuitSignals::readPending() {
    unsigned char bytes[16];
    for (;;) {
        const ssize_t count = ::read(pipe_[0], bytes, sizeof bytes);
        if (count <= 0)
            return;
        for (ssize_t i = 0; i < count; ++i)
            emit received(bytes[i]);
    }
}

}  // namespace roam::app
