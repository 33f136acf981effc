#pragma once

// The run loop's time: what the wall clock reads and the timers that fire on the main thread. The
// application uses Qt's coarse timers, whose slack (at most 5 % of the interval) stays within every
// tolerance the loop allows; a test hands in a clock it moves by hand, so a day runs in moments.

#include <chrono>
#include <functional>
#include <memory>

#include "RoamCore/Support/Instant.hpp"

namespace roam::app {

// A timer that fires until it is destroyed.
class RunLoopTimer {
  public:
    virtual ~RunLoopTimer() = default;
};

class RunLoopClock {
  public:
    using Seconds = std::chrono::duration<double>;

    virtual ~RunLoopClock() = default;
    virtual Instant now() = 0;
    // Fires `action` every `interval` on the main thread, at most `tolerance` late.
    virtual std::unique_ptr<RunLoopTimer> repeat(Seconds interval, Seconds tolerance, std::function<void()> action) = 0;
    // Fires `action` once, `delay` from now.
    virtual std::unique_ptr<RunLoopTimer> once(Seconds delay, std::function<void()> action) = 0;
};

class SystemRunLoopClock final : public RunLoopClock {
  public:
    Instant now() override { return Instant::now(); }
    std::unique_ptr<RunLoopTimer> repeat(Seconds interval, Seconds tolerance, std::function<void()> action) override;
    std::unique_ptr<RunLoopTimer> once(Seconds delay, std::function<void()> action) override;
};

}  // namespace roam::app
