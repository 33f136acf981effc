/*
 * Registers the prepared transit passage with the hub, asks about the other open ones, and writes
 * what the answers settle into the journey. begin() works on a copy of the journey, collects the
 * passages that are due into a Pass and saves any change; step() then takes them one after
 * another, and send() calls the hub on a worker thread and returns to step() until finish() ends
 * the pass. running_ keeps a second pass from starting meanwhile, and the generations stored in
 * the Pass let late replies be recognised and dropped.
 */
#include "RoamCore/Records/Pets/PetForm.hpp"
#include "RoamCore/Rules/Encounters/TransitPassages.hpp"
#include "RoamCore/Support/DayKey.hpp"
#include "TallyRoam/Localization/L10n.hpp"
#include "TallyRoam/Model/AppModel.hpp"
#include "TallyRoam/Platform/OffMainThread.hpp"

#include "TallyRoam/Services/Encounters/TransitEncounterWork.hpp"

// After the core: Qt's keyword macros would otherwise rewrite the core's own names ("slots").
#include <QPointer>

namespace roam::app {

namespace TransitEncounters {

// Turns the hub's answer into what to record. A result without a record leaves the passage's
// status alone, so an unusable paired or courier answer is simply asked for again once the retry
// time has passed.
Outcome outcome(const PassageResponse& answer, const std::optional<std::set<std::string>>& palette) {
    using Status = TransitPassage::Status;
    switch (answer.status) {
        case PassageResponse::Status::waiting:
            return {.record = Status::waiting, .waitStatusInterval = true};
        case PassageResponse::Status::paired:
            if (!answer.partner || !answer.partner->appearance.isAcceptable())
                return {};
            return {.record = Status::paired,
                    .partner = answer.partner->appearance,
                    .sameRide = answer.sameRide.value_or(false)};
        case PassageResponse::Status::courier:
            // Only a route courier belongs on the road, and only one drawn in the local palette.
            if (!answer.courier || answer.courier->tier != CourierSnapshot::Tier::route || !palette ||
                !answer.courier->isValid(*palette))
                return {};
            // A courier is recorded as paired too; which of partner and courier is filled tells
            // the two apart.
            return {.record = Status::paired, .courier = answer.courier};
        case PassageResponse::Status::missed:
            return {.record = Status::missed};
        // Nothing is recorded, so the passage stays as it is and is asked about again after
        // statusRetry.
        case PassageResponse::Status::disabled:
            return {.waitStatusInterval = true};
    }
    return {};
}

// Decides whether a refusal ends the passage. A 404 always does; 400 and 409 do so only when the
// passage is not carried over, so a 409 for a carried one gives nothing and it is tried again
// later. An empty status matches none of these.
std::optional<TransitPassage::Status> outcome(std::optional<int> httpStatus, bool carriedOver) {
    if (httpStatus == 404 || (!carriedOver && (httpStatus == 400 || httpStatus == 409)))
        return TransitPassage::Status::abandoned;
    return std::nullopt;
}

// The days are compared as strings, so day keys must sort in date order. A carried-over passage is
// only ever asked about by status: step() never registers it.
bool isCarriedOver(const TransitPassage& passage, const std::string& today) {
    return passage.status == TransitPassage::Status::pendingRegistration && passage.day < today &&
           (passage.courierTerrain || passage.vehicleId);
}

}  // namespace TransitEncounters

TransitEncounterWork::TransitEncounterWork(AppModel& model, std::shared_ptr<TransitHub> hub, QObject* parent)
    : QObject(parent), model_(model), hub_(std::move(hub)) {}

// Checked when a pass starts and again through passCurrent(), so a pass already under way also
// stops at its next check once one of these conditions fails.
bool TransitEncounterWork::gate() const {
    return model_.outsideServices() && !model_.isLocked() && !model_.onboarding() &&
           model_.encountersEnabled() && model_.hubBook().hubTransitEncountersEnabled && !deletionRunning_ &&
           model_.catalog() && model_.catalog()->transitEncounters() && hub_;
}

// False once the pass is cancelled, the gate has closed or either generation has moved on since
// begin() recorded it.
bool TransitEncounterWork::passCurrent(const Pass& pass) const {
    return running_ && !running_->isCancelled() && gate() &&
           model_.backgroundGeneration() == pass.generation &&
           model_.hubBook().encounterGeneration == pass.encounterGeneration;
}

// Read in begin() and again in step(): if it turns false between the two, a passage with a
// vehicleId is asked about by status instead of registered.
bool TransitEncounterWork::canMatchSameRide() const {
    return model_.encountersEnabled() && model_.sameRideEnabled() && model_.hubBook().hubSameRideEnabled;
}

// The state must be loaded, which begin() checks before calling this.
EncounterAppearance TransitEncounterWork::ownAppearance() const {
    const PetForm form = model_.care()
                             ? currentPetForm(static_cast<std::int64_t>(model_.care()->companionDays.size()))
                             : PetForm::hatchling;
    return {.species = model_.state()->pet.rawValue, .stage = std::string(enumText(form))};
}

void TransitEncounterWork::begin() {
    if (!gate() || running_ || !model_.state() || !model_.catalog())
        return;
    const Instant now = model_.now();
    const Calendar calendar = Calendar::current();
    const std::string today = DayKey::string(now, calendar);
    JourneyState copy = *model_.state();
    // Expiry comes first, so a passage it closes is not collected as open below.
    TransitPassages::expireTransitPassages(copy, today, now);
    const auto prepared = TransitPassages::prepareTransitPassage(
        copy,
        {.at = now,
         .appearance = ownAppearance(),
         .routeCouriersEnabled = model_.hubBook().hubRouteCouriersEnabled,
         .sameRideEnabled = canMatchSameRide()},
        *model_.catalog(), calendar);
    std::vector<TransitPassage> active;
    for (const auto& passage : copy.transitPassages.value_or(std::vector<TransitPassage>{}))
        if (passage.isOpen())
            active.push_back(passage);
    // Retry times of passages that are no longer open are dropped; otherwise the map would keep
    // growing.
    std::erase_if(retryAfter_, [&](const auto& entry) {
        return std::none_of(active.begin(), active.end(),
                            [&](const TransitPassage& p) { return p.passageId == entry.first; });
    });
    // The prepared id marks the one passage step() may register.
    Pass pass{.prepared = prepared ? std::optional(prepared->passageId) : std::nullopt,
              .generation = model_.backgroundGeneration(),
              .encounterGeneration = model_.hubBook().encounterGeneration};
    // A passage without a retry time is due at once, and so is one whose retry time is exactly
    // now.
    for (const auto& passage : active) {
        const auto retry = retryAfter_.find(passage.passageId);
        if (retry == retryAfter_.end() || now.seconds >= retry->second.seconds)
            pass.due.push_back(passage);
    }
    // An unchanged journey needs no save, so the pass starts directly, or not at all when nothing
    // is due.
    if (copy == *model_.state()) {
        if (pass.due.empty())
            return;
        // Must be set before step(), because passCurrent() fails while it is empty.
        running_ = Cancellation();
        return step(std::move(pass));
    }
    // Nothing goes to the hub before the journey is written; the pass is held while it is.
    running_ = Cancellation();
    model_.change({.state = std::move(copy)},
                  [self = QPointer<TransitEncounterWork>(this), pass = std::move(pass)](bool saved) mutable {
                      // The pointer is null when this object was deleted while the save ran.
                      if (!self)
                          return;
                      if (!saved || pass.due.empty())
                          return self->running_.reset();
                      self->step(std::move(pass));
                  });
}

// The pass is cleared before the signal goes out, so a slot that calls begin() directly can start
// a new one.
void TransitEncounterWork::finish() {
    running_.reset();
    emit taskEnded();
}

// Handles one due passage and moves the index past it, so each is tried at most once in a pass.
void TransitEncounterWork::step(Pass pass) {
    if (!passCurrent(pass) || pass.next >= pass.due.size())
        return finish();
    const TransitPassage passage = pass.due[pass.next++];
    const Instant now = model_.now();
    const std::string today = DayKey::string(now, Calendar::current());
    const bool carried = TransitEncounters::isCarriedOver(passage, today);
    // A pending passage that is not carried over goes on only when both its day and the journey's
    // open day are today. It is skipped before a retry time is set, so the next pass may consider
    // it again at once.
    if (passage.status == TransitPassage::Status::pendingRegistration && !carried &&
        !(passage.day == today && model_.state() && model_.state()->openDate == today))
        return step(std::move(pass));

    bool registering =
        !carried && pass.prepared == passage.passageId && (!passage.vehicleId || canMatchSameRide());
    // Set before the request leaves, so that a failed or dropped request also waits its time
    // instead of being repeated by the next pass.
    retryAfter_[passage.passageId] =
        now.advanced(registering ? TransitEncounters::registrationRetry : TransitEncounters::statusRetry);
    if (registering) {
        // The passage must still be today's: prepared again on a copy that is thrown away.
        JourneyState probe = *model_.state();
        const auto again = TransitPassages::prepareTransitPassage(
            probe, {.at = now, .appearance = passage.appearance}, *model_.catalog(), Calendar::current());
        // Without the same passage coming back, for instance after the day has changed, the hub is
        // only asked for the status.
        if (!again || again->passageId != passage.passageId) {
            registering = false;
        } else {
            // A registration goes out only over a journey on disk.
            model_.change({}, [self = QPointer<TransitEncounterWork>(this), pass, passage, carried,
                               now](bool saved) mutable {
                if (!self)
                    return;
                // After a failed save nothing is sent for this passage and the next one follows;
                // if the pass is no longer current, step() ends it.
                if (!saved || !self->passCurrent(pass))
                    return self->step(std::move(pass));
                self->send(std::move(pass), passage, carried, now, true);
            });
            return;
        }
    }
    send(std::move(pass), passage, carried, now, registering);
}

void TransitEncounterWork::send(Pass pass, const TransitPassage& passage, bool carried, Instant now,
                                bool registering) {
    struct Reply {
        std::optional<PassageResponse> answer;
        std::optional<int> httpStatus;
    };
    // The worker holds its own share of the hub and a copy of the passage and touches no model
    // state; the second lambda does that with the reply.
    runOffMainThread(
        this,
        [hub = hub_, passage, registering]() {
            Reply reply;
            try {
                reply.answer =
                    registering ? hub->registerPassage(passage) : hub->passageStatus(passage.passageId);
            } catch (const TransitHubError& error) {
                // An error without a status leaves the reply as empty as a transport failure does.
                reply.httpStatus = error.httpStatus();
            } catch (...) {
                // A transport failure or a time-out: tried again at the retry time.
            }
            return reply;
        },
        [pass, passage, carried, now](TransitEncounterWork& self, Reply reply) mutable {
            // The answer is dropped unsaved, and the passage keeps its status for a later pass.
            if (!self.passCurrent(pass))
                return self.finish();
            if (reply.answer) {
                std::optional<std::set<std::string>> palette;
                if (self.model_.catalog())
                    palette = self.model_.catalog()->pets().palette().spriteSymbols();
                const auto outcome = TransitEncounters::outcome(*reply.answer, palette);
                // Replaces the registrationRetry that step() set for a registration; the interval
                // still counts from before the request.
                if (outcome.waitStatusInterval)
                    self.retryAfter_[passage.passageId] = now.advanced(TransitEncounters::statusRetry);
                if (outcome.record)
                    self.save(passage, *outcome.record, outcome);
            } else if (const auto status = TransitEncounters::outcome(reply.httpStatus, carried)) {
                self.save(passage, *status, {});
            }
            // Runs whatever the reply was, so one failed passage does not hold up the rest.
            self.step(std::move(pass));
        });
}

void TransitEncounterWork::save(const TransitPassage& passage, TransitPassage::Status status,
                                const TransitEncounters::Outcome& outcome) {
    if (!model_.state() || !model_.catalog())
        return;
    // value_or returns a temporary, which this const reference keeps alive until the end of the
    // function.
    const auto& passages = model_.state()->transitPassages.value_or(std::vector<TransitPassage>{});
    // A passage expired, abandoned or settled meanwhile keeps what happened to it.
    if (std::none_of(passages.begin(), passages.end(), [&](const TransitPassage& p) {
            return p.passageId == passage.passageId && p.status == passage.status;
        }))
        return;
    LocalizedText traveler;
    // The text is built for each language under its raw value; without a partner the map stays
    // empty.
    if (outcome.partner)
        for (const Language language : allLanguages)
            traveler[std::string(rawValue(language))] = L10n(language).strayTraveler(*outcome.partner);
    JourneyState copy = *model_.state();
    const bool changed = TransitPassages::recordTransitPassageResult(copy,
                                                                     {.id = passage.passageId,
                                                                      .status = status,
                                                                      .at = model_.now(),
                                                                      .partner = outcome.partner,
                                                                      .courier = outcome.courier,
                                                                      .sameRide = outcome.sameRide,
                                                                      .traveler = traveler},
                                                                     *model_.catalog(), model_.deliveryTime(),
                                                                     Calendar::current());
    // A result that alters nothing causes no write.
    if (changed)
        model_.change({.state = std::move(copy)});
}

// Only marks the pass. running_ stays set until the pending save or reply comes back and clears
// it, and until then begin() starts nothing new.
void TransitEncounterWork::cancel() {
    if (running_)
        running_->cancel();
}

// Cancelling first means a reply still on its way is dropped rather than saved over the abandoned
// passages. The journey is written only if abandoning changed it.
void TransitEncounterWork::abandon() {
    cancel();
    retryAfter_.clear();
    if (!model_.state())
        return;
    JourneyState copy = *model_.state();
    TransitPassages::abandonTransitPassages(copy);
    if (copy != *model_.state())
        model_.change({.state = std::move(copy)});
}

}  // namespace roam::app
