#pragma once

// The background tasks of the correspondence flows, at most one per key ("stray-participation",
// "stray-claim", "stray-forward", "stray-receipts", "pen-pals"; "delete" is the encounter services'
// removal of the user's hub records: no correspondence task starts while it is registered, and the
// removal itself goes out only once every task in flight has ended). A task's hub call runs
// on the thread pool; its result comes back on the main thread, and not at all once the receiver is
// gone.
//
//     if (auto cancellation = tasks.start("stray-claim"))
//         runHubCall<StrayClaimResult>(this, [=] { return hub->claimStrayLetter(claim, *cancellation); },
//                                      [this](HubCallOutcome<StrayClaimResult> outcome) { … });

#include <QObject>
#include <QPointer>
#include <QThreadPool>
#include <exception>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <variant>

#include "TallyRoam/Platform/Cancellation.hpp"
#include "TallyRoam/Platform/OffMainThread.hpp"

namespace roam::app {

class HubTaskTable {
  public:
    bool isRunning(const std::string& key) const { return tasks_.contains(key); }
    // Registers the task and gives its cancellation; nothing when one runs under the key.
    std::optional<Cancellation> start(const std::string& key);
    // Whether a task runs under any key but `key`.
    bool isRunningBesides(const std::string& key) const;
    // The task has ended, on whatever path; the observer hears of it.
    void finish(const std::string& key);
    // Asks the task to stop; it stays registered until it ends by itself.
    void cancel(const std::string& key);
    // Told the key of every task that has ended (the record deletion waits for them).
    void observeEnds(std::function<void(const std::string&)> ended) { ended_ = std::move(ended); }

  private:
    std::map<std::string, Cancellation> tasks_;
    std::function<void(const std::string&)> ended_;
};

// The result of a hub call, or what it threw.
template <class T>
using HubCallOutcome = std::variant<T, std::exception_ptr>;

template <class T>
void runHubCall(QObject* receiver, std::function<T()> call, std::function<void(HubCallOutcome<T>)> done) {
    runOffMainThread(
        receiver,
        [call = std::move(call)]() -> HubCallOutcome<T> {
            try {
                return call();
            } catch (...) {
                return std::current_exception();
            }
        },
        [done = std::move(done)](QObject&, HubCallOutcome<T> outcome) { done(std::move(outcome)); });
}

}  // namespace roam::app
