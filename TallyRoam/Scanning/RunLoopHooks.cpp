/*
 * Each hook tests the loop pointer at the moment of the call and forwards to the loop's method of
 * the same name; a call made while none is attached is dropped, not queued.
 */
#include "TallyRoam/Scanning/RunLoopHooks.hpp"

#include "TallyRoam/Scanning/RunLoop.hpp"

namespace roam::app {

void RunLoopHooks::startRunLoop() {
    if (loop_ != nullptr)
        loop_->start();
}

void RunLoopHooks::stopRunLoop() {
    if (loop_ != nullptr)
        loop_->stop();
}

void RunLoopHooks::forgetRun() {
    if (loop_ != nullptr)
        loop_->forgetRun();
}

void RunLoopHooks::scheduleDashboardRefresh() {
    if (loop_ != nullptr)
        loop_->scheduleDashboardRefresh();
}

void RunLoopHooks::updateDashboardToday(const std::string& dayKey) {
    if (loop_ != nullptr)
        loop_->updateDashboardToday(dayKey);
}

}  // namespace roam::app
