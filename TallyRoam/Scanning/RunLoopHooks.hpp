#pragma once

// The model's hooks into the run loop. The model is built before the loop that runs it, so these do
// nothing until `attach` names the loop; the shell's services derive from this class (or hand these five
// calls to one) and fill in the rest of the model's services.
//
//     auto hooks = std::make_shared<RunLoopHooks>();
//     AppModel model({..., .services = hooks});
//     RunLoop loop({.model = &model, ...});
//     hooks->attach(&loop);

#include <string>

#include "TallyRoam/Model/ModelServices.hpp"

namespace roam::app {

class RunLoop;

class RunLoopHooks : public ModelServices {
  public:
    // None: the hooks do nothing again. The loop outlives its attachment.
    void attach(RunLoop* loop) { loop_ = loop; }
    RunLoop* loop() const { return loop_; }

    void startRunLoop() override;
    void stopRunLoop() override;
    void forgetRun() override;
    void scheduleDashboardRefresh() override;
    void updateDashboardToday(const std::string& dayKey) override;

  private:
    RunLoop* loop_ = nullptr;
};

}  // namespace roam::app
