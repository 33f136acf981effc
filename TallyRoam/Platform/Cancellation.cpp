/*
 * Carries a stop request between threads in shared state: an atomic flag for code that checks now
 * and then, and an eventfd, written once the flag is set, that wakes code asleep in poll.
 */
#include "TallyRoam/Platform/Cancellation.hpp"

#include <sys/eventfd.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <system_error>

namespace roam::app {

struct Cancellation::State {
    std::atomic<bool> cancelled{false};
    int descriptor = -1;

    State() : descriptor(eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK)) {
        if (descriptor < 0)
            throw std::system_error(errno, std::generic_category(), "eventfd");
    }
    ~State() { close(descriptor); }
    State(const State&) = delete;
    State& operator=(const State&) = delete;
};

Cancellation::Cancellation() : state_(std::make_shared<State>()) {}

void Cancellation::cancel() const {
    // exchange returns the old value, so among repeated or concurrent calls only the first goes on
    // to write the descriptor.
    if (state_->cancelled.exchange(true))
        return;
    const std::uint64_t one = 1;
    // A full counter cannot happen with one write; a failure leaves the flag set, which pollers also read.
    [[maybe_unused]] const auto written = write(state_->descriptor, &one, sizeof one);
}

bool Cancellation::isCancelled() const {
    return state_->cancelled.load();
}

int Cancellation::wakeDescriptor() const {
    return state_->descriptor;
}

void Cancellation::check() const {
    if (isCancelled())
        throw CancellationError();
}

}  // namespace roam::app
