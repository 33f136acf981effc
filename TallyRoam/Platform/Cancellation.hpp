#pragma once

#include <atomic>
#include <memory>
#include <stdexcept>

namespace roam::app {

// Thrown by a platform operation whose caller cancelled it.
class CancellationError : public std::runtime_error {
  public:
    CancellationError() : std::runtime_error("The operation was cancelled.") {}
};

// A flag a caller sets to ask a running operation to stop. Copies share one flag, so the caller keeps one
// copy and hands another to the worker thread. A waiting operation also gets a descriptor it can poll, so a
// cancellation wakes it at once instead of at its next tick.
class Cancellation {
  public:
    Cancellation();

    void cancel() const;
    bool isCancelled() const;
    // Readable once cancelled (an eventfd); valid for as long as any copy lives.
    int wakeDescriptor() const;
    // Throws CancellationError when cancelled.
    void check() const;

  private:
    struct State;
    std::shared_ptr<State> state_;
};

}  // namespace roam::app
