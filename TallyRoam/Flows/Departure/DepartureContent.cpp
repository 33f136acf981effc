/*
 * Claims the journey's pending trips and carries each through a chain of hub calls whose replies
 * come back to this object. The order is claim, save, refresh the configuration, ask for content,
 * perhaps ask again, then store, merge and record the entries. A shared task travels through the
 * callbacks with the generation it started under, and each reply compares that with the model
 * before going on. Every chain finishes in end, which emits tripEnded. The vehicle roster check
 * runs beside this with its own daily limit.
 */
#include "TallyRoam/Flows/Departure/DepartureContent.hpp"

#include <QPointer>
#include <QTimer>
#include <algorithm>
#include <chrono>

#include "TallyRoam/Flows/Common/HubTasks.hpp"

namespace roam::app {

DepartureContent::DepartureContent(AppModel& model, std::shared_ptr<HubClient> hub, AppModel::Clock clock)
    : model_(model), hub_(std::move(hub)), clock_(std::move(clock)) {}

std::vector<std::int64_t> DepartureContent::runningTrips() const {
    std::vector<std::int64_t> trips;
    for (const auto& [trip, task] : tasks_)
        trips.push_back(trip);
    return trips;
}

void DepartureContent::refreshVehiclesIfDue() {
    if (model_.isLocked() || !hub_ || !hub_->isConfigured() || !model_.cityContentEnabled() ||
        !model_.bundledCatalog())
        return;
    const Instant now = clock_();
    // With the last check at second 1000, a call at 87399 returns here and one at 87400 goes on.
    if (const std::optional<Instant>& last = model_.lastVehicleCheck();
        last && now.since(*last) < vehicleCheckInterval)
        return;
    // Set before the request goes out, so calls made while it is running are held back too.
    model_.setLastVehicleCheck(now);
    runHubCall<VehicleRoster>(
        this,
        [hub = hub_, folder = model_.dataDirectory(), bundled = *model_.bundledCatalog(), now] {
            return hub->refreshVehicles(folder, bundled, bundled.pets().palette().spriteSymbols(), now);
        },
        [this](HubCallOutcome<VehicleRoster> outcome) {
            // A refused or failed roster leaves the catalog's as it was.
            if (auto* roster = std::get_if<VehicleRoster>(&outcome);
                roster != nullptr && !model_.isLocked() && model_.cityContentEnabled() && model_.catalog())
                model_.applyVehicleRoster(std::move(*roster));
            emit vehicleCheckEnded();
        });
}

void DepartureContent::cancelAll() {
    // Callbacks still in flight share ownership of their task, so it outlives the cleared table;
    // they see the cancellation when they return and still emit tripEnded.
    for (const auto& [trip, task] : tasks_)
        task->cancellation.cancel();
    tasks_.clear();
}

FlowOutcome DepartureContent::beginDepartureContent() {
    if (model_.savesInMemory() || !takesChanges(model_) || !model_.state())
        return FlowOutcome::refused;
    // Asked after every saved scan, this nearly always finds each trip claimed: the journey, thousands
    // of letters after some years, is copied (and freed) on the main thread only when one is not.
    const auto& trips = model_.state()->remoteContentByTrip;
    // An empty entry list counts as claimed; only an absent one is pending.
    if (!trips ||
        std::ranges::all_of(*trips, [](const auto& trip) { return trip.second.entryIDs.has_value(); }))
        return FlowOutcome::unchanged;
    const FlowSnapshot before = FlowSnapshot::of(model_);
    JourneyState journey = *before.state;
    std::map<std::int64_t, TripContentSnapshot> pending;
    // The changes go into the copied journey, so the model's own stays as it was until commit
    // takes the whole.
    for (auto& [trip, snapshot] : *journey.remoteContentByTrip)
        if (!snapshot.entryIDs) {
            pending.emplace(trip, snapshot);
            snapshot.entryIDs = std::vector<std::string>{};  // claimed: never fetched a second time
        }
    if (pending.empty())
        return FlowOutcome::unchanged;
    // Fetching trips whose claim is not on disk could fetch them twice: the tasks start once it is
    // written. A claim that fails to save is put back, and its trips wait for the next call.
    return commit(model_, {.state = std::move(journey)},
                  [self = QPointer<DepartureContent>(this), pending = std::move(pending)](FlowOutcome saved) {
                      if (self && saved == FlowOutcome::done)
                          self->startTasks(pending);
                  });
}

void DepartureContent::startTasks(const std::map<std::int64_t, TripContentSnapshot>& pending) {
    // Returning here leaves the trips claimed with empty lists, so later calls do not pick them up
    // again.
    if (model_.isLocked() || !hub_ || !hub_->isConfigured() || !model_.cityContentEnabled() ||
        !model_.remoteContentStore() || !model_.bundledCatalog())
        return;
    const Instant now = clock_();
    for (const auto& [trip, snapshot] : pending) {
        // Generation, language and bundled catalog are fixed at the start, so a long wait cannot
        // mix values from before and after a change.
        auto task = std::make_shared<Task>(Task{.trip = trip,
                                                .cityID = snapshot.cityID,
                                                .generation = model_.backgroundGeneration(),
                                                .language = model_.language(),
                                                .startedAt = now,
                                                .bundled = model_.bundledCatalog(),
                                                .cancellation = Cancellation()});
        // A trip has one entry in the table; the task it replaces is cancelled first, since its
        // callbacks would otherwise go on to write entries for the same trip.
        if (const auto earlier = tasks_.find(trip); earlier != tasks_.end())
            earlier->second->cancellation.cancel();
        tasks_[trip] = task;
        runHubCall<bool>(
            this,
            [hub = hub_, startedAt = now] {
                hub->refreshConfig(startedAt);  // the next request goes by the refreshed configuration
                return true;
            },
            [this, task](HubCallOutcome<bool>) {
                // The refresh's outcome is ignored on purpose: even when it threw, the content is
                // asked for.
                if (!current(*task))
                    return end(*task);
                askForContent(task, false, {});
            });
    }
}

// Checked after each wait, because the model may have been locked, switched off or moved to
// another generation meanwhile.
bool DepartureContent::current(const Task& task) const {
    return !task.cancellation.isCancelled() && !model_.isLocked() && model_.cityContentEnabled() &&
           model_.backgroundGeneration() == task.generation;
}

void DepartureContent::askForContent(TaskPointer task, bool secondAsk,
                                     std::vector<std::string> firstEntries) {
    runHubCall<HubClient::CityContentResult>(
        this,
        [hub = hub_, city = task->cityID, language = task->language, enabled = model_.cityContentEnabled()] {
            return hub->cityContentResult(city, language, enabled);
        },
        [this, task, secondAsk, firstEntries = std::move(firstEntries)](
            HubCallOutcome<HubClient::CityContentResult> outcome) mutable {
            auto* answer = std::get_if<HubClient::CityContentResult>(&outcome);
            // A first ask that threw ends the trip without a retry. Past this point a first ask
            // has an answer, which the dereferences below rely on.
            if (!secondAsk && !answer)
                return end(*task);
            if (secondAsk) {
                // A second ask that fails leaves the first answer's (empty) entries.
                keep(task, answer ? answer->items : firstEntries);
                return;
            }
            // Entries are kept at once, and so is an empty answer when the hub is not generating.
            // Only an empty answer with generating set leads to the second ask, whose own answer
            // is final.
            if (!answer->items.empty() || !answer->generating)
                return keep(task, answer->items);
            // The hub is still writing the city's content: one more ask after the retry delay.
            const auto delay = std::chrono::milliseconds(
                static_cast<std::int64_t>(std::max(0.0, model_.lazyContentRetryDelay()) * 1000));
            // Passing this object as the timer's context drops the callback if the object is
            // destroyed during the delay.
            QTimer::singleShot(delay, Qt::PreciseTimer, this,
                               [this, task, entries = std::move(answer->items)]() mutable {
                                   if (!current(*task))
                                       return end(*task);
                                   askForContent(task, true, std::move(entries));
                               });
        });
}

void DepartureContent::keep(const TaskPointer& task, const std::vector<std::string>& entries) {
    RemoteContentStore* store = model_.remoteContentStore();
    // The first ask's reply comes here without a call to current, so cancellation and generation
    // are tested before anything reaches the store.
    if (task->cancellation.isCancelled() || model_.backgroundGeneration() != task->generation || !store)
        return end(*task);
    RemoteContentStore::Accepted accepted;
    try {
        accepted = store->accept(entries, task->cityID);
    } catch (const std::exception& error) {
        qWarning("The content delivered for %s could not be kept: %s", task->cityID.c_str(), error.what());
        return end(*task);
    }
    if (task->cancellation.isCancelled() || model_.backgroundGeneration() != task->generation ||
        model_.isLocked() || !model_.state() || !task->bundled)
        return end(*task);
    // The catalog takes the entries before the journey names their ids, so the journey does not
    // refer to stories the catalog has yet to receive.
    model_.applyRemoteContent(accepted.content, *task->bundled);

    // The journey is read afresh rather than carried from the claim, since letters may have been
    // added during the hub calls.
    const FlowSnapshot before = FlowSnapshot::of(model_);
    JourneyState journey = *before.state;
    // The trip's daily letters chose their stories already: the new entries stay out of this trip.
    const bool storiesChosen =
        std::any_of(journey.letters.begin(), journey.letters.end(), [&](const Letter& l) {
            return l.kind == Letter::Kind::daily && l.tripNumber == task->trip && l.storyId.has_value();
        });
    if (!storiesChosen && journey.remoteContentByTrip) {
        const auto snapshot = journey.remoteContentByTrip->find(task->trip);
        // The city must still match: a trip number whose snapshot now names another city keeps its
        // own entries.
        if (snapshot != journey.remoteContentByTrip->end() && snapshot->second.cityID == task->cityID)
            snapshot->second.entryIDs = accepted.ids;
    }
    // When nothing was accepted the claim's empty list stays equal, and no save is made.
    if (journey != *before.state)
        commit(model_, {.state = std::move(journey)});
    end(*task);
}

void DepartureContent::end(const Task& task) {
    if (model_.backgroundGeneration() == task.generation) {
        const auto stored = tasks_.find(task.trip);
        // Compared by address, not by trip number, so a replaced task that ends late does not
        // remove its successor.
        if (stored != tasks_.end() && stored->second.get() == &task)
            tasks_.erase(stored);
    }
    emit tripEnded(task.trip);
}

}  // namespace roam::app
