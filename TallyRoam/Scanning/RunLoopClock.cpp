#include "TallyRoam/Scanning/RunLoopClock.hpp"

#include <QTimer>

namespace roam::app {

namespace {

class QtTimer final : public RunLoopTimer {
  public:
    QtTimer(RunLoopClock::Seconds interval, bool repeats, std::function<void()> action) {
        timer_.setTimerType(Qt::CoarseTimer);
        timer_.setSingleShot(!repeats);
        timer_.setInterval(std::chrono::duration_cast<std::chrono::milliseconds>(interval));
        QObject::connect(&timer_, &QTimer::timeout, &timer_, std::move(action));
        timer_.start();
    }

  private:
    QTimer timer_;
};

}  // namespace

std::unique_ptr<RunLoopTimer> SystemRunLoopClock::repeat(Seconds interval, Seconds tolerance,
                                                         std::function<void()> action) {
    // A coarse timer is late by at most 5 % of its interval; every tolerance of the loop is wider.
    Q_ASSERT(tolerance >= interval * 0.05);
    return std::make_unique<QtTimer>(interval, true, std::move(action));
}

std::unique_ptr<RunLoopTimer> SystemRunLoopClock::once(Seconds delay, std::function<void()> action) {
    return std::make_unique<QtTimer>(delay, false, std::move(action));
}

}  // namespace roam::app
