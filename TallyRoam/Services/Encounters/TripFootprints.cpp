/*
 * Decides when the hub is asked for a city's footprints and which answer may be shown. A refresh
 * starts the network monitor, whose online reports call the refresh again; once the hub book says
 * online, the fetch runs off the main thread. Two counters guard the hops between threads: raising
 * one turns a queued report or a fetch under way into a no-op, since neither can be called back.
 */
#include "RoamCore/Support/DayKey.hpp"
#include "TallyRoam/Model/AppModel.hpp"
#include "TallyRoam/Platform/OffMainThread.hpp"

#include "TallyRoam/Services/Encounters/TripFootprints.hpp"

#include <QPointer>

#include <utility>

namespace roam::app {

TripFootprints::TripFootprints(AppModel& model, Fetch fetch, MonitorFactory monitors, QObject* parent)
    : QObject(parent), model_(model), fetch_(std::move(fetch)), monitors_(std::move(monitors)) {
    // The hub withdrew footprints: the fetch under way and its answer go at once; the monitor stops
    // at the next refresh.
    footprintsAvailable_ = model_.hubBook().hubFootprintsAvailable;
    connect(&model_, &AppModel::hubBookChanged, this, [this] {
        const bool wasAvailable =
            std::exchange(footprintsAvailable_, model_.hubBook().hubFootprintsAvailable);
        if (footprintsAvailable_ || !wasAvailable)
            return;
        ++fetchGeneration_;
        if (footprints_) {
            footprints_.reset();
            emit footprintsChanged();
        }
    });
}

// None unless the pet is outbound to a city other than home, with the model unlocked and past
// onboarding. With tripCount 4 the key names trip 5. A change in any of the four fields makes a
// new key, so a new day alone permits another fetch.
std::optional<FootprintsAttempt> TripFootprints::attempt() const {
    if (model_.isLocked() || model_.onboarding() || !model_.state())
        return std::nullopt;
    const JourneyState& journey = *model_.state();
    if (journey.phase != JourneyPhase::outbound || journey.targetCityId == journey.homeCityId)
        return std::nullopt;
    return FootprintsAttempt{.cityID = journey.targetCityId,
                             .trip = journey.tripCount + 1,
                             .saveGeneration = model_.backgroundGeneration(),
                             .day = DayKey::string(model_.now(), Calendar::current())};
}

void TripFootprints::stopWatching() {
    if (monitor_) {
        // The raised counter disowns reports the old monitor has already queued. Without a monitor
        // nothing changes and no signal goes out, so refreshes may come here repeatedly.
        monitor_.reset();
        ++monitorGeneration_;
        model_.updateHubBook([&](HubBook& book) { book.footprintsOnline = false; });
        emit footprintsChanged();
    }
}

// lastAttempt_ stays, so the same key is not fetched again until forgetLastAttempt() clears it.
void TripFootprints::stop() {
    ++fetchGeneration_;
    footprints_.reset();
    stopWatching();
}

void TripFootprints::refreshIfNeeded() {
    const auto key = attempt();
    if (!model_.outsideServices() || !model_.encountersEnabled() ||
        !model_.hubBook().hubFootprintsAvailable || deletionRunning_ || !key || !fetch_)
        return stopWatching();
    if (monitors_ && !monitor_) {
        monitor_ = monitors_();
        const std::int64_t generation = ++monitorGeneration_;
        QPointer<TripFootprints> self(this);
        // Reports may come from any thread; they are handled on this object's.
        monitor_->start([self, generation](bool online) {
            // Posted to the application object, so the QPointer is tested only after the hop, not
            // on the reporting thread.
            QMetaObject::invokeMethod(
                QCoreApplication::instance(),
                [self, generation, online] {
                    if (!self || self->monitorGeneration_ != generation || !self->monitor_)
                        return;
                    self->model_.updateHubBook([&](HubBook& book) { book.footprintsOnline = online; });
                    emit self->footprintsChanged();
                    if (online)
                        self->refreshIfNeeded();
                },
                Qt::QueuedConnection);
        });
    }
    if (!model_.hubBook().footprintsOnline || lastAttempt_ == key)
        return;
    footprints_.reset();
    // Recorded before the fetch starts, so a refresh during it, or after it failed, finds the key
    // used and returns.
    lastAttempt_ = key;
    const std::int64_t generation = ++fetchGeneration_;
    runOffMainThread(
        this,
        [fetch = fetch_, cityID = key->cityID]() -> std::optional<Footprints> {
            try {
                return fetch(cityID);
            } catch (...) {
                return std::nullopt;  // no footprints for this key; not asked again
            }
        },
        [generation, key](TripFootprints& self, std::optional<Footprints> answer) {
            // The counter catches a newer fetch or a stop; the recomputed key catches a journey or
            // day that has moved on meanwhile.
            if (self.fetchGeneration_ != generation || self.attempt() != key)
                return;
            self.footprints_ = std::move(answer);
            emit self.footprintsChanged();
        });
}

std::optional<Footprints> TripFootprints::visible() const {
    if (!model_.outsideServices())  // no hub: the footprints handed in
        return snapshot_;
    if (!model_.encountersEnabled() || !model_.hubBook().hubFootprintsAvailable ||
        !model_.hubBook().footprintsOnline)
        return std::nullopt;
    const auto key = attempt();
    // Footprints of an earlier key stay hidden. Going offline hides them without dropping them, so
    // they show again once online if the key still matches.
    return key && key == lastAttempt_ ? footprints_ : std::nullopt;
}

}  // namespace roam::app
