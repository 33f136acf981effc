/*
 * Lets the user pick up the day's road clue, move the start on the first day and send the pet off
 * early. Each change copies the journey out of a snapshot, alters the copy through the engine or
 * the journey itself and hands it to `commit`, so a refused step leaves the model's journey
 * untouched. Work that depends on the save sits in the callback given to `commit` and runs only
 * for `done`. A departure then passes control to the letter flows, which read the departed journey
 * back from the model.
 */
#include "TallyRoam/Flows/Journey/JourneyFlows.hpp"

#include <QTimer>
#include <vector>

#include "RoamCore/Display/Letters/LetterComposer.hpp"
#include "RoamCore/Engines/Journey/HomeAndMailbox.hpp"
#include "RoamCore/Engines/Journey/TravelFuel.hpp"
#include "RoamCore/Records/Letters/LetterLocalization.hpp"
#include "RoamCore/Rules/Correspondence/WishEngine.hpp"
#include "RoamCore/Rules/Road/RevisitStories.hpp"
#include "RoamCore/Support/Calendar.hpp"
#include "RoamCore/Support/DayKey.hpp"
#include "TallyRoam/Localization/L10n.hpp"

namespace roam::app {

JourneyFlows::Hooks JourneyFlows::Hooks::of(AppModel& model) {
    // The model outlives the flows it is given to, and its services live as long as the model.
    ModelServices* services = &model.services();
    // The lambdas hold a pointer to the services, not a copy of their functions, so a service
    // filled in after the hooks were made is still reached.
    return {.cancelDepartureContent = [services] { services->cancelDepartureContent(); },
            .beginDepartureContent = [services] { services->beginDepartureContent(); },
            .refreshTripFootprints = [services] { services->refreshTripFootprints(); },
            .enrichLatest = [services] { services->enrichLatest(); },
            .beginEncounterWork =
                [services](const JourneyState& previous) { services->beginEncounterWork(previous); }};
}

// The key follows the model's `now`, not `clock_`, so the clue and the start rule stay on the day
// the model shows until that time is moved on.
std::string JourneyFlows::today() const {
    return DayKey::string(model_.now(), Calendar::current());
}

std::optional<std::string> JourneyFlows::roadClueText() const {
    if (!model_.state())
        return std::nullopt;
    // A day without an entry and an entry without a clue both end as no text.
    const auto day = model_.state()->days.find(today());
    const RoadClue* clue = day == model_.state()->days.end() ? nullptr : day->second.roadClue();
    if (clue == nullptr)
        return std::nullopt;
    return LetterComposer::localized(clue->texts, L10n(model_.language()));
}

bool JourneyFlows::roadClueWaiting() const {
    return !model_.isLocked() && model_.state() && model_.state()->roadClueWaiting(today());
}

bool JourneyFlows::roadClueFound() const {
    if (!model_.state())
        return false;
    const auto day = model_.state()->days.find(today());
    return day != model_.state()->days.end() && day->second.roadClueFoundAt.has_value();
}

// Both the day looked up and the time recorded come from `at`, so the model's `now` plays no part
// here.
FlowOutcome JourneyFlows::pickUpRoadClue(Instant at) {
    if (model_.savesInMemory() || !takesChanges(model_) || !model_.state())
        return FlowOutcome::refused;
    const FlowSnapshot before = FlowSnapshot::of(model_);
    JourneyState journey = *before.state;
    // A false result drops the altered copy, and nothing is saved.
    if (!journey.findRoadClue(DayKey::string(at, Calendar::current()), at))
        return FlowOutcome::notFound;
    return commit(model_, {.state = std::move(journey)});
}

// Compares day keys, so the start can move until the model's day changes, whatever the hour the
// journey began.
bool JourneyFlows::canChangeStart() const {
    return !model_.isLocked() && model_.state() && model_.state()->startDate == today();
}

FlowOutcome JourneyFlows::setStart(const std::string& cityId) {
    if (!takesChanges(model_) || !canChangeStart() || !model_.catalog())
        return FlowOutcome::refused;
    const std::optional<City> city = model_.catalog()->find(cityId);
    if (!city || city->status != "active")
        return FlowOutcome::notFound;
    if (cityId == model_.state()->homeCityId)
        return FlowOutcome::unchanged;
    const FlowSnapshot before = FlowSnapshot::of(model_);
    JourneyState journey = *before.state;
    // The engine may throw with the copy half changed; that copy is local and is discarded.
    try {
        JourneyEngine::setStart(journey, cityId, clock_(), Calendar::current(), *model_.catalog());
    } catch (...) {
        // The day step refused the move; the journey is as it was.
        model_.setLastError(std::current_exception());
        return FlowOutcome::unchanged;
    }
    // Work for the old start (departure content, enrichment) must not land on the new journey.
    model_.raiseBackgroundGeneration();
    if (hooks_.cancelDepartureContent)
        hooks_.cancelDepartureContent();
    model_.updateEnrichmentBook([&](EnrichmentBook& book) { book.enrichAttempts = {}; });
    // The callback holds its own copies of the hook and the clock because a view may make these
    // flows on the spot and drop them before the save ends. The model outlives them, so a
    // reference is enough.
    const FlowOutcome outcome =
        commit(model_, {.state = std::move(journey)},
               [&model = model_, begin = hooks_.beginDepartureContent, clock = clock_](FlowOutcome saved) {
                   if (saved != FlowOutcome::done)
                       return;
                   // The new start's content is claimed over the saved move, so that a failed write of
                   // the claim cannot take the move back with it.
                   if (begin)
                       begin();
                   if (LocalMetricsRecorder* metrics = model.localMetrics())
                       metrics->update(clock(), [](DailyMetrics& day) {
                           day.outboundUsefulDays.reset();
                           day.longHaul.reset();
                       });
               });
    if (hooks_.refreshTripFootprints)
        hooks_.refreshTripFootprints();
    // A zero timer runs the hook from the event loop after this call has returned, and the model
    // as context cancels it if the model is destroyed first.
    if (hooks_.enrichLatest)
        QTimer::singleShot(0, &model_, hooks_.enrichLatest);
    return outcome;
}

bool JourneyFlows::canDepartNow() const {
    return takesChanges(model_) && !model_.scanBook().scanOwner && model_.state() &&
           model_.state()->phase == JourneyState::Phase::pending;
}

FlowOutcome JourneyFlows::departNow() {
    if (!canDepartNow() || !model_.catalog())
        return FlowOutcome::refused;
    const Instant now = clock_();
    model_.setNow(now);
    const FlowSnapshot before = FlowSnapshot::of(model_);
    JourneyState journey = *before.state;
    // Observations are gathered here and reach the metrics only after the save, so a departure
    // that was not kept is not counted.
    std::vector<OutboundObservation> outbound;
    // Without a care record the pet departs with no wish to aim for and no revisit stories
    // unlocked.
    const std::optional<WishTarget> wish =
        before.care ? std::optional<WishTarget>(WishEngine::target(*before.care)) : std::nullopt;
    const std::set<std::string> revisits =
        before.care ? RevisitStories::unlockedCities(*before.care, model_.catalog()->stories())
                    : std::set<std::string>{};
    JourneyEngine::departNow(
        journey, now, Calendar::current(), *model_.catalog(), {}, wish, revisits,
        [&](const OutboundObservation& observation) { outbound.push_back(observation); });
    // Must be read before `journey` is moved into `commit`. With 120 km before and 128 after it is
    // true; with 120 on both sides the scan book stays as it is.
    const bool moved = journey.totalKm > before.state->totalKm;
    // The departure is saved on its own and the mail it brings after it (the letters read the departed
    // journey from the model); both writes leave the main thread, in this order.
    const FlowOutcome outcome =
        commit(model_, {.state = std::move(journey)},
               [&model = model_, encounters = hooks_.beginEncounterWork, departedFrom = *before.state,
                outbound = std::move(outbound), now](FlowOutcome saved) {
                   if (saved != FlowOutcome::done)
                       return;
                   if (LocalMetricsRecorder* metrics = model.localMetrics())
                       metrics->recordOutbound(outbound, {}, now);
                   if (encounters)
                       encounters(departedFrom);
               });
    if (outcome != FlowOutcome::done)
        return outcome;
    // Runs only after `commit` returned `done`, since the mail step takes the journey from the
    // model and would otherwise work on the one before departure.
    letters_.processLetters({.persistChanges = true, .weeklyMail = false});
    if (moved) {
        model_.updateScanBook([&](ScanBook& book) {
            book.isMoving = true;
            book.lastMovement = now;
        });
    }
    return outcome;
}

}  // namespace roam::app
