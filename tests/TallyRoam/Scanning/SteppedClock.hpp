#pragma once

// A run-loop clock that a test moves by hand: the timers fire in time order as it passes their moments,
// and after each firing the test's settle step runs (typically: wait until the scan it set off is done),
// so a day of timers passes in moments and in the order the real loop would see it.

#include <functional>
#include <memory>
#include <vector>

#include "TallyRoam/Scanning/RunLoopClock.hpp"

namespace roam::app::testsupport {

class SteppedClock final : public RunLoopClock {
  public:
    explicit SteppedClock(Instant start) : now_(start) {}

    Instant now() override { return now_; }
    std::unique_ptr<RunLoopTimer> repeat(Seconds interval, Seconds tolerance, std::function<void()> action) override;
    std::unique_ptr<RunLoopTimer> once(Seconds delay, std::function<void()> action) override;

    // Moves the time to `to`, firing every timer due on the way; `settle` runs after each firing.
    void advanceTo(Instant to, const std::function<void()>& settle = {});
    void advance(double seconds, const std::function<void()>& settle = {}) {
        advanceTo(now_.advanced(seconds), settle);
    }
    // Sets the time without firing anything: the wall clock jumped.
    void jumpTo(Instant to);

    // The intervals and tolerances of the repeating timers alive now, in the order they were made.
    std::vector<std::pair<double, double>> repeatingTimers() const;

  private:
    struct Entry {
        double interval = 0;  // 0: fires once
        double tolerance = 0;
        Instant due;
        std::function<void()> action;
        std::uint64_t order = 0;
    };
    std::unique_ptr<RunLoopTimer> add(Entry entry);

    Instant now_;
    std::uint64_t made_ = 0;
    std::vector<std::weak_ptr<Entry>> entries_;
};

}  // namespace roam::app::testsupport
