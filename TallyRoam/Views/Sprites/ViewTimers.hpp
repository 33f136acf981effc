#pragma once

// The timers behind every animation of the pixel views, behind one small interface so tests step
// them by hand instead of waiting: the application uses Qt's timers, a test fires them itself.
//
//     auto timer = timers.make();
//     timer->start({.interval = 400ms, .tolerance = 100ms, .repeats = true}, [this] { tick(); });

#include <chrono>
#include <functional>
#include <memory>

namespace roam::app {

class ViewTimer {
  public:
    struct Schedule {
        std::chrono::milliseconds interval{0};
        std::chrono::milliseconds tolerance{0};  // how late it may fire, so wake-ups can be merged
        bool repeats = false;
    };
    virtual ~ViewTimer() = default;
    // Replaces whatever was scheduled.
    virtual void start(Schedule schedule, std::function<void()> fire) = 0;
    virtual void stop() = 0;
    virtual bool isActive() const = 0;
};

class ViewTimers {
  public:
    virtual ~ViewTimers() = default;
    virtual std::unique_ptr<ViewTimer> make() = 0;
    // Qt's timers on the main thread; coarse when a tolerance is allowed.
    static ViewTimers& qt();
};

}  // namespace roam::app
