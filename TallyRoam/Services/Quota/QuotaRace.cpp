#include "TallyRoam/Services/Quota/QuotaRace.hpp"

#include <QCoreApplication>
#include <QThreadPool>
#include <QTimer>

namespace roam::app {

QuotaRace::QuotaRace(QObject* context, Continuation done) : context_(context), done_(std::move(done)) {}

std::shared_ptr<QuotaRace> QuotaRace::run(QObject* context, std::chrono::milliseconds timeout,
                                          Operation operation, Continuation done) {
    std::shared_ptr<QuotaRace> race(new QuotaRace(context, std::move(done)));
    auto* timer = new QTimer(context);
    timer->setSingleShot(true);
    timer->setTimerType(Qt::PreciseTimer);
    race->timer_ = timer;
    QObject::connect(timer, &QTimer::timeout, timer, [weak = std::weak_ptr<QuotaRace>(race)] {
        if (auto race = weak.lock())
            race->finish(QuotaOutcome::failure(QuotaFailure::unavailable(QuotaUnavailable::timedOut)));
    });
    timer->start(timeout);
    QThreadPool::globalInstance()->start(
        [race, operation = std::move(operation)] { race->finish(operation(race->cancellation_)); });
    return race;
}

void QuotaRace::cancel() {
    finish(QuotaOutcome::cancelled());
}

bool QuotaRace::isDecided() const {
    std::lock_guard guard(lock_);
    return result_.has_value();
}

void QuotaRace::finish(QuotaOutcome outcome) {
    Continuation done;
    {
        std::lock_guard guard(lock_);
        if (result_)
            return;
        result_ = outcome;
        done = std::move(done_);
        done_ = nullptr;
    }
    // The operation stops if it is the loser; as the winner it has already returned.
    cancellation_.cancel();
    // Back on the caller's thread, by way of the application object so that a context destroyed
    // meanwhile is seen there rather than touched from this thread.
    QMetaObject::invokeMethod(
        QCoreApplication::instance(),
        [self = shared_from_this(), context = context_, outcome = std::move(outcome),
         done = std::move(done)] {
            if (self->timer_)
                self->timer_->deleteLater();
            if (context && done)
                done(outcome);
        },
        Qt::QueuedConnection);
}

}  // namespace roam::app
