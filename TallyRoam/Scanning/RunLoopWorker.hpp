#pragma once

// The run loop's worker thread, shared by the scan and dashboard loading: one thread, so the usage tool
// never runs twice at once, and the flag that stops its child process when the loop goes away.

#include <QMetaObject>
#include <QObject>
#include <QThreadPool>
#include <chrono>
#include <utility>

#include "TallyRoam/Platform/Cancellation.hpp"

namespace roam::app {

struct RunLoopWorker {
    QThreadPool pool;
    Cancellation cancellation;
};

// Runs `work` on the worker and hands its result, with the seconds it took, to `then` on the thread of
// `context`. The loop waits for its worker before it goes away, and an event posted to an object that
// is gone is dropped, so `then` never meets a loop that no longer exists.
template <class Work, class Then>
void runOnWorker(RunLoopWorker& worker, QObject* context, Work work, Then then) {
    worker.pool.start([context, work = std::move(work), then = std::move(then)]() mutable {
        const auto start = std::chrono::steady_clock::now();
        auto result = work();
        const double took = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        QMetaObject::invokeMethod(
            context,
            [then = std::move(then), result = std::move(result), took]() mutable { then(std::move(result), took); },
            Qt::QueuedConnection);
    });
}

}  // namespace roam::app
