#pragma once

// What the benchmarks of the application's windows share: a run-loop clock that moves only when the
// benchmark moves it, the main thread's own CPU time for a piece of work and for what it leaves the
// event loop and the workers, and the middle and ends of a series of rounds.

#include <time.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "RoamCore/Support/Instant.hpp"
#include "TallyRoam/Model/AppModel.hpp"
#include "TallyRoam/Scanning/RunLoop.hpp"
#include "TallyRoam/Scanning/RunLoopClock.hpp"
#include "TallyRoam/Scanning/ScanWork.hpp"
#include "TallyRoam/Scanning/UsageSource.hpp"
#include "bench/BenchSupport.hpp"

#include <QAbstractEventDispatcher>
#include <QCoreApplication>
#include <QEvent>
#include <QEventLoop>
#include <QTimer>

namespace bench {

// Time moves only when the benchmark moves it; the scan and the tick are started by hand.
class StillClock final : public roam::app::RunLoopClock {
  public:
    explicit StillClock(roam::Instant now) : now_(now) {}
    roam::Instant now() override { return now_; }
    std::unique_ptr<roam::app::RunLoopTimer> repeat(Seconds, Seconds, std::function<void()>) override {
        return std::make_unique<roam::app::RunLoopTimer>();
    }
    std::unique_ptr<roam::app::RunLoopTimer> once(Seconds, std::function<void()>) override {
        return std::make_unique<roam::app::RunLoopTimer>();
    }
    roam::Instant now_;
};

// A usage tool that reports one model's day of `tokens` (read at each scan, so a benchmark can grow it)
// and no hours: the scans a benchmark starts by hand read what it sets.
inline roam::app::UsageReaders steadyUsage(const std::int64_t& tokens) {
    return {.daily =
                [&tokens](const std::optional<std::string>&, const std::string& until) {
                    roam::DayDetail day{.date = until, .rows = {}, .activeMs = 0};
                    day.rows.push_back({.client = "claude",
                                        .model = "model-a",
                                        .tokens = {.input = tokens, .output = tokens / 10}});
                    return roam::app::UsageSource::DailyReport{.days = {day}, .refused = {}};
                },
            .hours = [](const std::string&, const std::string&) { return std::vector<roam::HourUsage>{}; }};
}

// The work a call leaves for the event loop (zero-time timers, deferred deletions) runs on the main
// thread too, so it counts.
inline void settle() {
    QCoreApplication::processEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// Everything the event loop has ready, pass after pass until one finds nothing left: work a view spreads
// over later turns of the loop (a list laid out in batches, a deferred relayout) counts with the work
// that asked for it.
inline void drain() {
    for (int pass = 0; pass < 1000; ++pass) {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        if (!QAbstractEventDispatcher::instance()->processEvents(QEventLoop::AllEvents))
            break;
    }
}

// Seconds of CPU time the calling thread has used.
inline double threadSeconds() {
    timespec at{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &at);
    return static_cast<double>(at.tv_sec) + static_cast<double>(at.tv_nsec) * 1e-9;
}

// Seconds of the main thread's own time (not the wall clock's) that `work` takes: what the window's
// user waits for, whatever other threads do meanwhile.
inline double mainThreadSeconds(const std::function<void()>& work) {
    const double start = threadSeconds();
    work();
    return threadSeconds() - start;
}

// The main thread's time for `work` and everything it leaves for the main thread until the run loop's
// worker and the model's save worker are done and their replies are handled. Waiting is not counted,
// and the main thread is woken only by what the workers post, as in the application's own event loop:
// woken by a timer every few milliseconds, it would be charged a little for each wake-up, and their
// number grows with the time a worker takes (a bigger journey to save, a busy machine), not with
// anything the main thread does.
inline double mainThreadSecondsSettled(const std::function<bool()>& idle, const std::function<void()>& work) {
    double spent = mainThreadSeconds([&] {
        work();
        settle();
    });
    while (!idle()) {
        // A worker counts itself done just after it posts: a moment's nap outside the event loop first.
        for (int nap = 0; nap < 20 && !idle(); ++nap)
            std::this_thread::sleep_for(std::chrono::microseconds(50));
        if (idle())
            break;
        spent += mainThreadSeconds([&] {
            // Every worker posts when it is done; the timer only keeps one that did not from holding
            // the wait for ever.
            QTimer wake;
            wake.setSingleShot(true);
            wake.start(1000);
            QAbstractEventDispatcher::instance()->processEvents(QEventLoop::WaitForMoreEvents);
            settle();
        });
    }
    return spent + mainThreadSeconds(drain);
}

inline double mainThreadSecondsSettled(const roam::app::RunLoop& loop, const roam::app::AppModel& model,
                                       const std::function<void()>& work) {
    return mainThreadSecondsSettled([&] { return loop.isIdle() && model.savesIdle(); }, work);
}

// Seconds on the steady clock.
inline double wallSeconds() {
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

// The main thread's time for one turn of the event loop of at most 10 ms: what it handles in that time.
inline double loopSlice() {
    return mainThreadSeconds([] {
        QEventLoop loop;
        QTimer::singleShot(10, &loop, &QEventLoop::quit);
        loop.exec();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    });
}

// The main thread's time per second while nothing is asked of it (the views' own timers), over
// `span` seconds of the event loop.
inline double idleRate(double span) {
    const double start = wallSeconds();
    double spent = 0;
    while (wallSeconds() - start < span)
        spent += loopSlice();
    return spent / (wallSeconds() - start);
}

// What the running application's main thread spends on `work`, as it is measured from outside: `work`
// and everything it sets off (as `mainThreadSecondsSettled` counts it), then the event loop's turns
// until the main thread has been quiet for `quiet` seconds (no more than its idle rate, measured first
// over twice that), so that timers, paints and the workers' later replies count too; less the idle rate
// over the span.
inline double mainThreadSecondsUntilQuiet(const std::function<bool()>& idle,
                                          const std::function<void()>& work, double quiet = 0.5) {
    const double rate = idleRate(2 * quiet);
    constexpr double allowance = 0.001;  // s over the idle rate a quiet span may hold
    const double start = wallSeconds();
    double spent = mainThreadSecondsSettled(idle, work);
    struct Slice {
        double cpu;
        double end;
    };
    std::vector<Slice> slices;
    double windowCPU = 0;
    std::size_t windowStart = 0;
    double quietFrom = wallSeconds();
    for (;;) {
        slices.push_back({.cpu = loopSlice(), .end = wallSeconds()});
        windowCPU += slices.back().cpu;
        while (windowStart < slices.size() && slices.back().end - slices[windowStart].end > quiet) {
            windowCPU -= slices[windowStart].cpu;
            quietFrom = slices[windowStart].end;
            ++windowStart;
        }
        if (slices.back().end - quietFrom >= quiet && windowCPU <= rate * quiet + allowance)
            break;
        if (slices.back().end - start > 30)
            break;  // never quiet: what it spent so far
    }
    for (std::size_t at = 0; at < windowStart; ++at)
        spent += slices[at].cpu;
    return std::max(0.0, spent - rate * (quietFrom - start));
}

// The middle of the rounds' figures (the mean of the middle two for an even count).
inline double median(std::vector<double> samples) {
    if (samples.empty())
        return notMeasured;
    std::ranges::sort(samples);
    const std::size_t middle = samples.size() / 2;
    return samples.size() % 2 == 1 ? samples[middle] : (samples[middle - 1] + samples[middle]) / 2;
}

// The fastest, middle and slowest of a series of rounds.
struct Spread {
    double min = notMeasured;
    double median = notMeasured;
    double max = notMeasured;
    bool measured() const { return min < notMeasured; }
};
inline Spread spread(const std::vector<double>& samples) {
    if (samples.empty())
        return {};
    const auto [least, most] = std::ranges::minmax(samples);
    return {.min = least, .median = bench::median(samples), .max = most};
}

}  // namespace bench
