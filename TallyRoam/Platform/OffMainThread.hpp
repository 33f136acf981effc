#pragma once

// Slow work off the main thread, its result back on it: `work` runs on the global thread pool, then
// `done(receiver, result)` runs on the main thread, unless the receiver is gone by then.
//
//     runOffMainThread(this, [query] { return fetch(query); },
//                      [](Reader& self, Answer answer) { self.apply(answer); });
//
// The result is posted through the application object, so the receiver's guard is read on the main
// thread only and a receiver destroyed in between is never touched.

#include <QCoreApplication>
#include <QMetaObject>
#include <QPointer>
#include <QThreadPool>
#include <utility>

namespace roam::app {

template <class Receiver, class Work, class Done>
void runOffMainThread(Receiver* receiver, Work work, Done done) {
    QPointer<Receiver> guard(receiver);
    QThreadPool::globalInstance()->start([guard, work = std::move(work), done = std::move(done)]() mutable {
        auto result = work();
        QMetaObject::invokeMethod(
            QCoreApplication::instance(),
            [guard, result = std::move(result), done = std::move(done)]() mutable {
                if (guard)
                    done(*guard, std::move(result));
            },
            Qt::QueuedConnection);
    });
}

}  // namespace roam::app
