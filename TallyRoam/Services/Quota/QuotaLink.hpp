#pragma once

// The application model's way into the plan quotas: it owns the quota runtime for the model's life and
// lets the user interface link a source or read them all, but only while the model can act on the
// user's data (the saves unlocked, the first run over, the outside services there). It also gives the run
// loop its unprompted reads: one every ten minutes on its own timer, and whenever the run loop asks at
// its start and after a wake. A save store that locks stops every read.
//
//     QuotaLink quota(model);
//     quota.linkQuota(QuotaSource::claude, [] { /* the account shows the outcome */ });
//     quota.startTimer();

#include <chrono>
#include <functional>
#include <memory>

#include "TallyRoam/Model/AppModel.hpp"
#include "TallyRoam/Services/Quota/QuotaRuntime.hpp"

// After the core: Qt's keyword macros would otherwise rewrite the core's own names ("slots").
#include <QObject>

namespace roam::app {

class QuotaLink : public QObject {
    Q_OBJECT

  public:
    static constexpr std::chrono::milliseconds triggerInterval{600'000};

    // The runtime reads the model's user defaults and is disabled without the outside services; `options`
    // gives the rest (its defaults and disabled fields are ignored). The model outlives this.
    explicit QuotaLink(AppModel& model, QuotaRuntime::Options options = {}, QObject* parent = nullptr);

    QuotaRuntime& quotaRuntime() { return *runtime_; }

    // Links the source by reading it; `done` once that read ended, or at once when the model cannot act
    // or the runtime is disabled. The outcome shows in the runtime's account.
    void linkQuota(QuotaSource source, std::function<void()> done = {});
    // Reads every linked source that is due, expired ones included; `done` once all ended. `force` has
    // no effect.
    void loadQuotas(bool force, std::function<void()> done = {});
    // The run loop's unprompted reads: nothing when the model cannot act.
    void triggerQuotas();
    // Calls triggerQuotas every triggerInterval from now on.
    void startTimer();

  private:
    bool modelCanAct() const;
    void armTimer();

    AppModel& model_;
    QuotaRuntime::Schedule schedule_;
    std::unique_ptr<QuotaRuntime> runtime_;
    bool timerStarted_ = false;
};

}  // namespace roam::app
