/*
 * Fires timers by hand-moved time instead of waiting for real time. The handle given to the caller
 * owns the timer's entry while the clock keeps a weak reference, so destroying the handle cancels
 * the timer. Moving the time forward picks the earliest due entry, sets its next moment, runs its
 * action and then the settle step, and searches again, since either may have added or dropped
 * timers.
 */
#include "tests/TallyRoam/Scanning/SteppedClock.hpp"

#include <algorithm>
#include <limits>

namespace roam::app::testsupport {

namespace {

class Handle final : public RunLoopTimer {
  public:
    explicit Handle(std::shared_ptr<void> entry) : entry_(std::move(entry)) {}

  private:
    // Held as void because the entry type is private to the clock and cannot be named here.
    std::shared_ptr<void> entry_;
};

}  // namespace

std::unique_ptr<RunLoopTimer> SteppedClock::add(Entry entry) {
    // Replaces the 0 that both callers pass; the rising number settles ties between timers due at
    // the same moment.
    entry.order = made_++;
    auto shared = std::make_shared<Entry>(std::move(entry));
    entries_.push_back(shared);
    return std::make_unique<Handle>(shared);
}

std::unique_ptr<RunLoopTimer> SteppedClock::repeat(Seconds interval, Seconds tolerance, std::function<void()> action) {
    return add({.interval = interval.count(),
                .tolerance = tolerance.count(),
                .due = now_.advanced(interval.count()),
                .action = std::move(action),
                .order = 0});
}

std::unique_ptr<RunLoopTimer> SteppedClock::once(Seconds delay, std::function<void()> action) {
    return add({.interval = 0, .tolerance = 0, .due = now_.advanced(delay.count()), .action = std::move(action), .order = 0});
}

void SteppedClock::advanceTo(Instant to, const std::function<void()>& settle) {
    for (;;) {
        std::erase_if(entries_, [](const std::weak_ptr<Entry>& entry) { return entry.expired(); });
        std::shared_ptr<Entry> next;
        for (const auto& weak : entries_) {
            auto entry = weak.lock();
            // Due at or before the target counts. With timers of 60 and 30 seconds made in that
            // order at 0, a move to 60 fires the second at 30, then the first and the second at
            // 60.
            if (entry && !(to < entry->due) &&
                (!next || entry->due < next->due || (entry->due == next->due && entry->order < next->order)))
                next = entry;
        }
        if (!next)
            break;
        now_ = std::max(now_, next->due);
        // Copied, and the next moment set beforehand, because the action may destroy its own
        // timer.
        const std::function<void()> action = next->action;
        if (next->interval > 0)
            next->due = next->due.advanced(next->interval);
        else
            next->due = Instant{std::numeric_limits<double>::infinity()};
        // Lets go of the entry, so a handle destroyed inside the action expires it at once.
        next.reset();
        action();
        if (settle)
            settle();
    }
    // Covers the stretch after the last firing; settle runs here even when no timer fired.
    now_ = std::max(now_, to);
    if (settle)
        settle();
}

void SteppedClock::jumpTo(Instant to) {
    // Going from 100 to 1000 moves a timer due at 130 to 1030, still 30 seconds ahead.
    const double by = to.seconds - now_.seconds;
    now_ = to;
    // Timers count real time, not the wall clock: they keep their distance to the next firing.
    for (const auto& weak : entries_)
        if (auto entry = weak.lock(); entry && entry->due.seconds != std::numeric_limits<double>::infinity())
            entry->due = entry->due.advanced(by);
}

std::vector<std::pair<double, double>> SteppedClock::repeatingTimers() const {
    std::vector<std::shared_ptr<Entry>> alive;
    for (const auto& weak : entries_)
        if (auto entry = weak.lock(); entry && entry->interval > 0)
            alive.push_back(entry);
    std::sort(alive.begin(), alive.end(), [](const auto& a, const auto& b) { return a->order < b->order; });
    std::vector<std::pair<double, double>> result;
    for (const auto& entry : alive)
        result.emplace_back(entry->interval, entry->tolerance);
    return result;
}

}  // namespace roam::app::testsupport
