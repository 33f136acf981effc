/*
 * Keeps the user's stray-letter choice in step with the hub's record of it. User actions write
 * joining or leaving to the model under a rising version; sync sends that pending choice, and
 * answered turns it into joined or off once the hub agrees, or raises the version and tries again.
 * The back-off in retry_ holds sync until its time has passed, and record clears it for a new
 * choice. The other stray-letter work is started and stopped through the hooks.
 */
#include "TallyRoam/Flows/Hub/StrayLetterParticipationFlow.hpp"

#include <algorithm>

namespace roam::app {

namespace {
using State = StrayLetterChoice::State;

// Hooks may be left empty, and calling an empty std::function throws.
void call(const std::function<void()>& hook) {
    if (hook)
        hook();
}
}  // namespace

StrayLetterParticipationFlow::StrayLetterParticipationFlow(AppModel& model, const CorrespondenceFacts& facts,
                                                           std::shared_ptr<HubClient> hub,
                                                           HubTaskTable& tasks,
                                                           std::function<Instant()> clock, Hooks hooks)
    : model_(model),
      facts_(facts),
      hub_(std::move(hub)),
      tasks_(tasks),
      clock_(std::move(clock)),
      hooks_(std::move(hooks)) {}

// Joining already counts here, before the hub has agreed; canUseHubStrayLetters waits for joined.
bool StrayLetterParticipationFlow::participating() const {
    const auto& choice = model_.strayLetterChoice();
    return choice && (choice->state == State::joining || choice->state == State::joined);
}

// An unknown hub switch counts as off, and a running delete task closes the gate. Available
// snapshot encounters open it even with no configured hub.
bool StrayLetterParticipationFlow::canUseHubStrayLetters() const {
    const auto& choice = model_.strayLetterChoice();
    return model_.outsideServices() && !model_.isLocked() && !model_.onboarding() &&
           model_.encountersEnabled() &&
           (facts_.snapshotEncountersAvailable || (hub_->isConfigured() && facts_.hubEncountersAvailable)) &&
           hubStrayLettersEnabled_.value_or(false) && choice && choice->state == State::joined &&
           !tasks_.isRunning(deleteTaskKey);
}

// The model writes the user default, and nothing with its saves in memory.
void StrayLetterParticipationFlow::setChoice(std::optional<StrayLetterChoice> choice) {
    model_.setStrayLetterChoice(choice);
    emit changed();
}

// A new choice takes the next version: the first gets 1, one after version 4 gets 5, and at
// maxVersion it stays there. Clearing the back-off lets it go out without serving the wait of the
// choice it replaces.
void StrayLetterParticipationFlow::record(State state) {
    const auto& choice = model_.strayLetterChoice();
    const std::int64_t version = choice ? std::min(choice->version + 1, maxVersion) : 1;
    setChoice(StrayLetterChoice{state, version});
    retry_.reset();
}

void StrayLetterParticipationFlow::showConsentIfNeeded() {
    if (model_.outsideServices() && !model_.isLocked() && !model_.onboarding() && hub_->isConfigured() &&
        model_.encountersEnabled() && !model_.strayLetterChoice()) {
        showingConsent_ = true;
        emit changed();
    }
}

void StrayLetterParticipationFlow::setParticipating(bool participating) {
    if (!model_.outsideServices())
        return;
    showingConsent_ = false;
    if (participating) {
        if (!model_.encountersEnabled()) {
            emit changed();
            return;
        }
        if (!this->participating())
            record(State::joining);
    } else {
        // Recorded before endParticipation, which would store off while the hub's switch is
        // unknown; leaving makes the following sync tell the hub.
        if (!model_.strayLetterChoice() && hub_->isConfigured())
            record(State::leaving);
        endParticipation();
    }
    sync(true);
    if (facts_.mainWindowPresented)
        call(hooks_.beginExchanges);
}

// A recorded leaving or off keeps its version, so repeated calls do not raise it. With no choice
// yet, off is enough when the hub's switch was never read. The withdraw hook runs in every case.
void StrayLetterParticipationFlow::endParticipation() {
    showingConsent_ = false;
    if (participating())
        record(State::leaving);
    else if (!model_.strayLetterChoice())
        record(hubStrayLettersEnabled_.has_value() ? State::leaving : State::off);
    call(hooks_.withdraw);
    emit changed();
}

void StrayLetterParticipationFlow::configurationRefreshed(const HubConfig& config) {
    hubStrayLettersEnabled_ = config.strayLettersEnabled;
    sync(true);
}

void StrayLetterParticipationFlow::sync(bool allowImmediateRetry) {
    // One request at a time: a choice made meanwhile is noticed when the answer arrives.
    if (!model_.outsideServices() || !hub_->isConfigured() || tasks_.isRunning(deleteTaskKey) ||
        tasks_.isRunning(taskKey))
        return;
    if (retry_ && clock_().seconds < retry_->after.seconds)
        return;
    const std::optional<StrayLetterChoice> choice = model_.strayLetterChoice();
    if (!choice)
        return;
    bool joins = false;
    switch (choice->state) {
        case State::joining:
            // Joining waits until the hub has stated its switch, even as false; leaving needs
            // neither condition.
            if (!model_.encountersEnabled() || !hubStrayLettersEnabled_.has_value())
                return;
            joins = true;
            break;
        case State::leaving:
            joins = false;
            break;
        case State::joined:
        case State::off:
            return;
    }
    const std::optional<Cancellation> cancellation = tasks_.start(taskKey);
    // A copy, since the model's choice may change before the answer is handled.
    const StrayLetterChoice captured = *choice;
    runHubCall<StrayParticipationResult>(
        this,
        [hub = hub_, joins, version = captured.version, cancellation] {
            return hub->setStrayLetterParticipation(joins, version, cancellation);
        },
        [this, captured, joins, allowImmediateRetry](HubCallOutcome<StrayParticipationResult> outcome) {
            // Must come before the outcome is handled, because sync returns at once while this
            // task is running.
            tasks_.finish(taskKey);
            if (const auto* result = std::get_if<StrayParticipationResult>(&outcome)) {
                answered(captured, joins, allowImmediateRetry, *result);
                return;
            }
            // Any failure: the same choice waits its back-off, a changed one is sent at once.
            const auto& now = model_.strayLetterChoice();
            if (!now)
                return;
            if (*now == captured)
                scheduleRetry();
            else
                sync(true);
        });
}

void StrayLetterParticipationFlow::answered(const StrayLetterChoice& captured, bool joins,
                                            bool allowImmediateRetry,
                                            const StrayParticipationResult& result) {
    if (result.status == StrayParticipationResult::Status::disabled)
        call(hooks_.settleClaimLocally);
    const std::optional<StrayLetterChoice> choice = model_.strayLetterChoice();
    if (!choice)
        return;
    // The higher version wins: if 3 was sent and the hub answers 5, the agreed choice is stored
    // with 5.
    const std::int64_t agreed = std::max(choice->version, result.choiceVersion);
    if (*choice != captured) {
        // Changed while the request was out: keep the new choice, above the hub's version.
        if (choice->version < result.choiceVersion)
            setChoice(StrayLetterChoice{choice->state, result.choiceVersion});
        sync(true);
        return;
    }
    if (result.participating == joins) {
        setChoice(StrayLetterChoice{joins ? State::joined : State::off, agreed});
        retry_.reset();
        if (facts_.mainWindowPresented)
            call(hooks_.beginExchanges);
        return;
    }
    // The hub holds another choice: outbid its version and say ours again.
    const std::int64_t raised = std::min(agreed + 1, maxVersion);
    setChoice(StrayLetterChoice{captured.state, raised});
    // One immediate resend at most, since sync(false) makes a second disagreement wait. With
    // versions 3 here and 5 at the hub, 6 is sent; at maxVersion nothing can be raised, so it
    // waits too.
    if (allowImmediateRetry && raised > agreed)
        sync(false);
    else
        scheduleRetry();
}

// Successive waits are 30, 60, 120, 240, 480 and then 900 seconds, as 960 is capped.
void StrayLetterParticipationFlow::scheduleRetry() {
    const double delay = retry_ ? std::min(retry_->delay * 2, longestRetryDelay) : firstRetryDelay;
    retry_ = Retry{clock_().advanced(delay), delay};
    emit changed();
}

}  // namespace roam::app
