#pragma once

// Timers a test fires by hand: the views' animations run without waiting on the wall clock.

#include <memory>
#include <vector>

#include "TallyRoam/Views/Sprites/ViewTimers.hpp"

namespace roam::app::testsupport {

class ManualTimers final : public ViewTimers {
  public:
    class Timer final : public ViewTimer {
      public:
        void start(Schedule schedule, std::function<void()> fire) override {
            schedule_ = schedule;
            fire_ = std::move(fire);
            active_ = true;
        }
        void stop() override { active_ = false; }
        bool isActive() const override { return active_; }
        const Schedule& schedule() const { return schedule_; }
        // Runs the callback as the timer would; a one-shot timer is spent first.
        void fire() {
            if (!active_)
                return;
            if (!schedule_.repeats)
                active_ = false;
            auto fire = fire_;
            fire();
        }

      private:
        Schedule schedule_;
        std::function<void()> fire_;
        bool active_ = false;
    };

    std::unique_ptr<ViewTimer> make() override {
        auto timer = std::make_unique<Timer>();
        made.push_back(timer.get());
        return timer;
    }
    std::size_t active() const {
        std::size_t count = 0;
        for (const Timer* timer : made)
            count += timer->isActive() ? 1 : 0;
        return count;
    }
    std::vector<Timer*> made;  // owned by whoever asked for them
};

}  // namespace roam::app::testsupport
