/*
 * Holds the dashboard's input and publishes the presentation that answers the latest request. A
 * request is built from a selection, then `select` answers it from recent presentations or
 * computes it on a worker and posts the result back to the store's thread. The input version, the
 * day and a running request number decide whether a finished result is still wanted. New input or
 * a new day makes older requests and results stale, so the caller has to build a fresh request and
 * select again.
 */
#include "TallyRoam/Services/Dashboard/DashboardStore.hpp"

#include <utility>

#include "RoamCore/Support/DayKey.hpp"
#include "TallyRoam/Services/Dashboard/DashboardCache.hpp"

#include <QMetaObject>
#include <QThread>
#include <QThreadPool>

namespace roam::app {

DashboardStore::DashboardStore(std::string today, Compute compute, DashboardMeasurementCounters* counters,
                               QObject* parent)
    : QObject(parent),
      today_(std::move(today)),
      compute_(std::move(compute)),
      counters_(counters),
      workers_(std::make_unique<QThreadPool>()) {
    // A computation handed in replaces the default one, and `cache_` then stays null.
    if (!compute_) {
        cache_ = std::make_shared<DashboardCache>(counters_);
        // The worker holds the cache by value of the pointer, so a computation outliving the store is safe.
        compute_ = [cache = cache_](const DashboardInput& input, const DashboardRequest& request) {
            return cache->result(input, request);
        };
    }
    // Below the user's own work: the dashboard never competes with what the user is doing.
    workers_->setThreadPriority(QThread::LowPriority);
    workers_->setObjectName(QStringLiteral("roam.dashboard"));
}

DashboardStore::~DashboardStore() {
    waitForWorkers();
}

// Waits for the computations only. Their results are posted as queued calls, so they are published
// once the store's thread runs its event loop, not by the time this returns.
void DashboardStore::waitForWorkers() {
    workers_->waitForDone();
}

void DashboardStore::invalidate() {
    // Raising the number below makes the ticket of each computation under way stale. The shown
    // result is left alone, so the old figures stay visible until the next one is published.
    cached_.clear();
    ++requestNumber_;
}

void DashboardStore::update(std::optional<std::vector<DayDetail>> days, std::vector<HourUsage> hours,
                            std::optional<Instant> updatedAt) {
    // Taken even when the data turns out equal, so the next `select`, even one answered from
    // `cached_`, shows the newer time.
    inputUpdatedAt_ = updatedAt;
    // Equal data keeps the version, and with it the cached presentations and the computations
    // under way.
    if (days && input_ && input_->days == *days && input_->hours == hours)
        return;
    if (days) {
        // A new object instead of a change to the old one: workers may still be reading the
        // previous input through their own pointer, without a lock.
        input_ = std::make_shared<const DashboardInput>(DashboardInput{std::move(*days), std::move(hours)});
    } else {
        input_.reset();
    }
    // Raised before the signal, so a listener that builds a request at once gets the new version.
    ++version_;
    invalidate();
    emit versionChanged();
    if (!input_) {
        // Without input there is nothing to show; the change is announced only if something was
        // shown before.
        const bool had = result_.has_value();
        result_.reset();
        updatedAt_.reset();
        if (had)
            emit resultChanged();
    }
}

void DashboardStore::updateToday(const std::string& dayKey) {
    if (dayKey == today_)
        return;
    today_ = dayKey;
    invalidate();
    emit todayChanged();
}

DashboardRequest DashboardStore::request(const DashboardSelection& selection, std::int64_t seriesLimit,
                                         const Calendar& calendar) const {
    DashboardRequest request{.version = version_,
                             .today = today_,
                             .filter = {.client = selection.client, .model = selection.model},
                             .metric = selection.metric,
                             .seriesLimit = std::max<std::int64_t>(seriesLimit, 0),
                             .calendar = calendar};
    if (selection.day) {
        request.start = *selection.day;
        request.end = *selection.day;
        return request;
    }
    request.end = today_;
    // The whole history gives no number, which leaves the start absent.
    if (const std::optional<int> back = daysBack(selection.period)) {
        // Counting in ordinals carries the range across month ends: on 31 March a month goes 29
        // days back to 2 March, thirty days in all.
        const std::optional<std::int64_t> ordinal = DayKey::ordinal(today_, calendar);
        // The store's day is always a key made from a date; a foreign one starts the range at itself.
        request.start = ordinal ? DayKey::string(*ordinal - *back, calendar) : today_;
    }
    return request;
}

DashboardRefresh DashboardStore::refresh(const DashboardSelection& selection, std::int64_t seriesLimit,
                                         const Calendar& calendar) const {
    DashboardSelection keyed = selection;
    // No request depends on this switch, so it is cleared; selections that differ only in it give
    // equal refresh values.
    keyed.showModels = false;
    return {.version = version_,
            .today = today_,
            .selection = keyed,
            .seriesLimit = seriesLimit,
            .calendar = calendar};
}

void DashboardStore::publish(const DashboardRequest& request, DashboardPresentation presentation,
                             std::optional<Instant> stamp) {
    // The insert copies the presentation, so it has to come before the move on the next line.
    cached_.insert(presentation, request);
    result_ = std::move(presentation);
    updatedAt_ = stamp;
    emit resultChanged();
}

void DashboardStore::select(const DashboardRequest& request) {
    if (!input_)
        return;
    // The request was built before the input or the day changed. Computing it now would file new
    // data under an old version.
    if (request.version != version_ || request.today != today_)
        return;
    // Taken before the lookup, so that a hit also outdates computations started earlier; otherwise
    // one of them could finish later and replace the result shown here.
    const std::int64_t ticket = ++requestNumber_;
    latestRequest_ = request;
    if (const DashboardPresentation* hit = cached_.value(request)) {
        // Copied, because the pointer is valid only until the next insert or clear.
        result_ = *hit;
        updatedAt_ = inputUpdatedAt_;
        emit resultChanged();
        return;
    }
    // Captured together with the input, since `inputUpdatedAt_` may move on while the worker
    // computes.
    const std::optional<Instant> stamp = inputUpdatedAt_;
    // The destructor waits for every worker, so the store outlives each post; an event still queued when
    // the store goes is dropped with it.
    workers_->start([this, ticket, request, stamp, input = input_, compute = compute_] {
        // Once started a computation runs to its end; the ticket decides whether anyone sees it.
        auto presentation = std::make_shared<DashboardPresentation>(compute(*input, request));
        // The queued call brings the result to the store's thread, where the members are compared
        // and changed without a lock.
        QMetaObject::invokeMethod(
            this,
            [this, ticket, request, stamp, presentation] {
                // If one request takes ticket 5 and the next takes 6, a late result for 5 no
                // longer matches and is dropped, without entering `cached_` either.
                if (ticket != requestNumber_ || latestRequest_ != request || request.version != version_ ||
                    request.today != today_)
                    return;
                publish(request, std::move(*presentation), stamp);
            },
            Qt::QueuedConnection);
    });
}

// Computes on the calling thread and returns only when the result is published, bypassing both the
// workers and `compute_`. The presentation also lands in `cached_`, so a following `select` with
// an equal request is answered at once.
void DashboardStore::restore(const DashboardSelection& selection, std::int64_t seriesLimit,
                             const Calendar& calendar) {
    if (!input_)
        return;
    // The local variable hides the method of the same name, hence the explicit `this`.
    const DashboardRequest request = this->request(selection, seriesLimit, calendar);
    publish(request, DashboardPresentation::compose(*input_, request, counters_), inputUpdatedAt_);
}

}  // namespace roam::app
