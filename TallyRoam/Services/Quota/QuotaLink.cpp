#include "TallyRoam/Services/Quota/QuotaLink.hpp"

#include <QPointer>
#include <QTimer>
#include <utility>

namespace roam::app {

QuotaLink::QuotaLink(AppModel& model, QuotaRuntime::Options options, QObject* parent)
    : QObject(parent), model_(model) {
    options.defaults = &model.defaults();
    options.disabled = !model.outsideServices();
    schedule_ = options.schedule;
    if (!schedule_)
        schedule_ = [this](std::chrono::milliseconds delay, std::function<void()> fire) {
            QTimer::singleShot(delay, this, std::move(fire));
        };
    runtime_ = std::make_unique<QuotaRuntime>(std::move(options));
    connect(&model, &AppModel::isLockedChanged, this, [this] {
        if (model_.isLocked())
            runtime_->stop();
    });
}

bool QuotaLink::modelCanAct() const {
    return !model_.isLocked() && !model_.onboarding() && model_.outsideServices();
}

void QuotaLink::linkQuota(QuotaSource source, std::function<void()> done) {
    if (!modelCanAct() || runtime_->disabled() || !runtime_->begin(source, true, done)) {
        if (done)
            done();
    }
}

void QuotaLink::loadQuotas(bool /*force*/, std::function<void()> done) {
    if (!modelCanAct()) {
        if (done)
            done();
        return;
    }
    runtime_->refresh(std::move(done));
}

void QuotaLink::triggerQuotas() {
    if (modelCanAct())
        runtime_->trigger();
}

void QuotaLink::startTimer() {
    if (std::exchange(timerStarted_, true))
        return;
    armTimer();
}

void QuotaLink::armTimer() {
    schedule_(triggerInterval, [self = QPointer<QuotaLink>(this)] {
        if (!self)
            return;
        self->triggerQuotas();
        self->armTimer();
    });
}

}  // namespace roam::app
