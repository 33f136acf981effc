#pragma once

// One quota read under a hard time limit: the read runs on a worker thread against a timer on the
// caller's thread, and whichever ends first decides. The loser is cancelled and the answer goes to the
// caller at once, however long the losing work takes to notice (a child being killed, a connection being
// torn down); whatever the loser brings back later is dropped.
//
//     auto race = QuotaRace::run(this, 20s, fetch, [this](QuotaOutcome outcome) { apply(outcome); });
//     race->cancel();   // done gets QuotaOutcome::cancelled()
//
// The time limit counts on the monotonic clock of Qt's timers, which stands still while the machine
// sleeps; a read caught by a sleep is cancelled by the read that the wake starts.

#include <QObject>
#include <QPointer>
#include <chrono>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>

#include "TallyRoam/Platform/Cancellation.hpp"
#include "TallyRoam/Services/Quota/QuotaOutcome.hpp"

class QTimer;

namespace roam::app {

class QuotaRace : public std::enable_shared_from_this<QuotaRace> {
  public:
    // Runs on a worker thread; ends soon after the cancellation is set, and never throws.
    using Operation = std::function<QuotaOutcome(const Cancellation&)>;
    using Continuation = std::function<void(QuotaOutcome)>;

    // Starts the race; call on the main thread, where `context` lives. `done` is called exactly once, there,
    // with the winner's outcome: the operation's own, failure(unavailable(timedOut)) after `timeout`, or
    // cancelled. Nothing is called once `context` is gone.
    static std::shared_ptr<QuotaRace> run(QObject* context, std::chrono::milliseconds timeout,
                                          Operation operation, Continuation done);

    // The caller gives up: the race ends with cancelled, unless it was decided before.
    void cancel();
    // The race's outcome is decided (done may still be on its way to the caller's thread).
    bool isDecided() const;

  private:
    QuotaRace(QObject* context, Continuation done);
    // The first call wins; later outcomes are dropped. Callable from any thread.
    void finish(QuotaOutcome outcome);

    QPointer<QObject> context_;
    Cancellation cancellation_;  // the operation's; set when the operation loses
    mutable std::mutex lock_;    // guards the two fields below, never held while other code runs
    std::optional<QuotaOutcome> result_;
    Continuation done_;
    QPointer<QTimer> timer_;  // touched on the caller's thread only
};

}  // namespace roam::app
