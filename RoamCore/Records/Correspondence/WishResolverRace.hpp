#pragma once

// One remote resolution raced against a time-out: whichever ends first answers, exactly once, and
// the other is cancelled. A resolver may block for as long as it likes (a stalled network), so both
// racers run on threads of their own that outlive the caller's wait; each holds the race.
//
//     auto race = std::make_shared<WishResolverRace<WishResolveOutput>>();
//     std::promise<std::optional<WishResolveOutput>> answer;
//     race->start([&](auto value) { answer.set_value(std::move(value)); }, 10s,
//                 [](std::stop_token stop) { return askTheHub(stop); });
//     answer.get_future().get();   // the hub's answer, or nothing after ten seconds

#include <chrono>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <stop_token>
#include <system_error>
#include <thread>
#include <utility>
#include <vector>

namespace roam {

template <class T>
class WishResolverRace : public std::enable_shared_from_this<WishResolverRace<T>> {
  public:
    using Continuation = std::function<void(std::optional<T>)>;
    // Nothing for a failed operation; it should return early once `stop` is requested.
    using Operation = std::function<std::optional<T>(std::stop_token stop)>;

    // Runs the operation and the time-out. When the race already finished (the caller gave up
    // before it started), the continuation gets nothing at once.
    void start(Continuation continuation, std::chrono::steady_clock::duration timeout, Operation operation) {
        std::unique_lock guard(lock_);
        if (finished_) {
            guard.unlock();
            continuation(std::nullopt);
            return;
        }
        continuation_ = std::move(continuation);
        const std::shared_ptr<WishResolverRace> self = this->shared_from_this();
        try {
            std::jthread operationTask([self, operation = std::move(operation)](std::stop_token stop) {
                std::optional<T> value;
                try {
                    value = operation(stop);
                } catch (...) {
                    // A failed resolver is no answer.
                }
                self->finish(std::move(value));
            });
            tasks_.push_back(operationTask.get_stop_source());
            operationTask.detach();
            std::jthread timeoutTask([self, timeout](std::stop_token stop) {
                std::mutex sleeping;
                std::unique_lock wait(sleeping);
                std::condition_variable_any clock;
                // Ends early only when cancelled, and then without a word.
                if (!clock.wait_for(wait, stop, timeout, [] { return false; }) && !stop.stop_requested())
                    self->finish(std::nullopt);
            });
            tasks_.push_back(timeoutTask.get_stop_source());
            timeoutTask.detach();
        } catch (const std::system_error&) {
            // No thread to race on: answer nothing now rather than never.
            guard.unlock();
            finish(std::nullopt);
        }
    }

    // The first call answers the continuation and cancels both racers; later calls do nothing.
    void finish(std::optional<T> value) {
        Continuation continuation;
        std::vector<std::stop_source> tasks;
        {
            std::lock_guard guard(lock_);
            if (finished_)
                return;
            finished_ = true;
            continuation = std::exchange(continuation_, nullptr);
            tasks = std::exchange(tasks_, {});
        }
        for (std::stop_source& task : tasks)
            task.request_stop();
        if (continuation)
            continuation(std::move(value));
    }

    bool isFinished() const {
        std::lock_guard guard(lock_);
        return finished_;
    }

  private:
    mutable std::mutex lock_;
    Continuation continuation_;            // absent before start and after finish
    std::vector<std::stop_source> tasks_;  // operation first, time-out second
    bool finished_ = false;
};

}  // namespace roam
