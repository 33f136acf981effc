/*
 * Puts the timer interface on QTimer: the shared factory hands each caller its own timer, which
 * start() re-arms from scratch and which then needs a running event loop to fire.
 */
#include "TallyRoam/Views/Sprites/ViewTimers.hpp"

#include <QTimer>

namespace roam::app {

namespace {

class QtViewTimer final : public ViewTimer {
  public:
    void start(Schedule schedule, std::function<void()> fire) override {
        timer_.stop();
        // Connections add up: without this, a second start() would run the earlier callback as
        // well as the new one.
        QObject::disconnect(&timer_, nullptr, nullptr, nullptr);
        // Coarse timers may fire up to 5 % late, which lets the system merge our wake-ups with others.
        timer_.setTimerType(schedule.tolerance.count() > 0 ? Qt::CoarseTimer : Qt::PreciseTimer);
        timer_.setSingleShot(!schedule.repeats);
        QObject::connect(&timer_, &QTimer::timeout, std::move(fire));
        timer_.start(schedule.interval);
    }
    void stop() override { timer_.stop(); }
    // A single-shot timer reads false once it has fired; a repeating one stays true until stop().
    bool isActive() const override { return timer_.isActive(); }

  private:
    QTimer timer_;
};

class QtViewTimers final : public ViewTimers {
  public:
    std::unique_ptr<ViewTimer> make() override { return std::make_unique<QtViewTimer>(); }
};

}  // namespace

ViewTimers& ViewTimers::qt() {
    // Built on the first call and shared by every caller; it holds no state of its own.
    static QtViewTimers timers;
    return timers;
}

}  // namespace roam::app
