/*
 * Keeps the pen-pal state in the saved journey in step with the hub. User actions edit a copy of
 * that state, save it and call beginSync, which runs one chain at a time: send a waiting end, send
 * a waiting card, read the inbox, merge it, acknowledge the stored cards and, if any was accepted,
 * read once more. Steps that change the state go on only after their save, and the chain closes in
 * endSync, which frees the task key. The generation and Cancellation taken at the start travel
 * along, so that a hub reply arriving too late is dropped.
 */
#include "TallyRoam/Flows/Hub/PenPalFlow.hpp"

#include <algorithm>
#include <set>

#include "RoamCore/Engines/Journey/HomeAndMailbox.hpp"
#include "RoamCore/Rules/Correspondence/Mailbox.hpp"

namespace roam::app {

namespace {
using Case = PenPalPendingCard::Target::Case;
}  // namespace

// The anchor made last hangs itself under the model as a child object; that is the link by which
// of() finds this flow from the model alone.
PenPalFlow::PenPalFlow(AppModel& model, const CorrespondenceFacts& facts,
                       const StrayLetterParticipationFlow& participation, const StrayLetterClaimFlow& claims,
                       std::shared_ptr<HubClient> hub, HubTaskTable& tasks, std::function<Instant()> clock)
    : model_(model),
      facts_(facts),
      participation_(participation),
      claims_(claims),
      hub_(std::move(hub)),
      tasks_(tasks),
      clock_(std::move(clock)),
      anchor_(new PenPalFlowAnchor(model, *this)) {}

// The anchor belongs to the model's children, so it has to be deleted here, or it would stay there
// after the flow is gone.
PenPalFlow::~PenPalFlow() {
    delete anchor_.data();
}

PenPalFlow* PenPalFlow::of(const AppModel& model) {
    // The newest anchor wins: a flow made again for the same model stands in for the old one.
    const auto anchors = model.findChildren<PenPalFlowAnchor*>(QString(), Qt::FindDirectChildrenOnly);
    for (auto it = anchors.rbegin(); it != anchors.rend(); ++it)
        if (PenPalFlow* flow = (*it)->flow())
            return flow;
    return nullptr;
}

PenPalFlowAnchor::PenPalFlowAnchor(AppModel& model, PenPalFlow& flow) : QObject(&model), flow_(&flow) {}

// Hands out a copy, empty both without a journey and in a journey with no pen pals yet. Changing
// the copy has no effect until it is passed to save.
std::optional<PenPalState> PenPalFlow::pals() const {
    return model_.state() ? model_.state()->penPals : std::nullopt;
}

// A hub switch that has not been read counts as off. penPalHubEnabled_ blocks only while it is
// false, which a disabled write reply or a disabled inbox makes it; reading the inbox does not
// depend on it, so a later enabled inbox opens writing again.
bool PenPalFlow::canWritePenPals() const {
    return participation_.canUseHubStrayLetters() && facts_.hubPenPalsEnabled.value_or(false) &&
           penPalHubEnabled_ != false && model_.catalog() && model_.catalog()->hasPenPalContent();
}

// Reading is allowed more widely than writing: with an active relationship the inbox is still read
// when the hub's pen-pal switch is off, so cards and the end of that relationship can arrive.
// Encounters must be on and the choice must be joined in either case.
bool PenPalFlow::canPullPenPals() const {
    const auto& choice = model_.strayLetterChoice();
    const auto state = pals();
    return model_.encountersEnabled() && choice && choice->state == StrayLetterChoice::State::joined &&
           model_.catalog() && model_.catalog()->hasPenPalContent() &&
           ((state && state->activeRelationship()) ||
            (participation_.canUseHubStrayLetters() && facts_.hubPenPalsEnabled.value_or(false)));
}

// An invitation needs an inbox merged in the present background generation, since older state
// might miss a relationship the hub already knows. It also needs an empty desk: no active
// relationship, no waiting card and no waiting end. After a failed sync this stays false until the
// next one succeeds.
bool PenPalFlow::canInvitePenPal() const {
    const auto state = pals();
    return canWritePenPals() && syncedGeneration_ == model_.backgroundGeneration() &&
           (!state || (!state->activeRelationship() && !state->pendingCard && !state->pendingEnd));
}

bool PenPalFlow::canMatchSameRide() const {
    return model_.encountersEnabled() && model_.sameRideEnabled() && facts_.hubSameRideEnabled;
}

bool PenPalFlow::canStartPenPal(const StrayLetter& letter, std::optional<Instant> at) const {
    const Instant now = at.value_or(clock_());
    // The window is open at its end. If startWindow were 600 seconds, a letter forwarded at second
    // 1000 could be answered at 1599 but no longer at 1600.
    if (!canInvitePenPal() || !letter.letterId || !letter.hubForwardedAt ||
        !(now.seconds < letter.hubForwardedAt->advanced(startWindow).seconds))
        return false;
    const auto state = pals();
    if (!state)
        return true;
    // A letter can start one relationship at most. Ended relationships count too, because they
    // keep their sourceLetterId.
    const auto& unavailable = state->unavailableLetterIds;
    return std::find(unavailable.begin(), unavailable.end(), *letter.letterId) == unavailable.end() &&
           std::none_of(state->relations.begin(), state->relations.end(),
                        [&](const PenPalRelationship& r) { return r.sourceLetterId == letter.letterId; });
}

// Three sources must agree before a ride can start a pen pal: an unexpired invitation from the
// last merged inbox, a paired passage with a vehicle in the journey, and a card with a ride photo
// that has been read. After that the passage must not have been used or refused before.
bool PenPalFlow::canStartPenPalFromPassage(const Uuid& passageId, std::optional<Instant> at) const {
    const auto& journey = model_.state();
    if (!canMatchSameRide() || !canInvitePenPal() || !journey)
        return false;
    const Instant now = at.value_or(clock_());
    if (std::none_of(rideInvitations_.begin(), rideInvitations_.end(), [&](const RideInvitation& invitation) {
            return invitation.passageId == passageId && now.seconds < invitation.expiresAt.seconds;
        }))
        return false;
    const auto& passages = journey->transitPassages;
    if (!passages || std::none_of(passages->begin(), passages->end(), [&](const TransitPassage& passage) {
            return passage.passageId == passageId && passage.status == TransitPassage::Status::paired &&
                   passage.vehicleId;
        }))
        return false;
    // The ride card carries the passage's own id, which is how a card inside a letter is matched
    // to the passage.
    const auto readRideCard = [&](const Letter& letter) {
        return letter.transitEncounterCards &&
               std::any_of(letter.transitEncounterCards->begin(), letter.transitEncounterCards->end(),
                           [&](const TransitEncounterCard& card) {
                               return card.id == passageId && card.isRead() && card.sameRidePhoto;
                           });
    };
    // Only letters delivered by now are searched, so a card still on its way cannot open the
    // invitation.
    const auto delivered = JourneyEngine::deliveredLetters(*journey, now);
    if (std::none_of(delivered.begin(), delivered.end(), readRideCard))
        return false;
    const auto& state = journey->penPals;
    if (!state)
        return true;
    // The list is optional; an absent one means that no passage has been refused.
    const auto& unavailable = state->unavailablePassageIds;
    return !(unavailable &&
             std::find(unavailable->begin(), unavailable->end(), passageId) != unavailable->end()) &&
           std::none_of(state->relations.begin(), state->relations.end(),
                        [&](const PenPalRelationship& r) { return r.sourcePassageId == passageId; });
}

// Asks canWritePenPals and not canInvitePenPal, because a reply belongs to a relationship that
// exists and need not wait for a merged inbox in this generation.
bool PenPalFlow::canReplyToPenPal(const Uuid& relationshipId, std::optional<Instant> at) const {
    const auto state = pals();
    return canWritePenPals() && state && state->canSend(relationshipId, at.value_or(clock_()));
}

// The return value tells only that the save was taken up; how it went reaches the callback. On
// false the callback is not called, so a sync step that passes one must finish by itself in that
// case.
bool PenPalFlow::save(PenPalState pals, std::function<void(bool)> saved) {
    if (!model_.state())
        return false;
    JourneyState journey = *model_.state();
    journey.penPals = std::move(pals);
    model_.setNow(clock_());
    // A failed write puts the journey back to what the files hold, old pen-pal state and all.
    model_.change({.state = std::move(journey)},
                  [self = QPointer<PenPalFlow>(this), saved = std::move(saved)](bool written) {
                      // When the flow is gone the result is dropped. The sync's callbacks capture
                      // a bare this and depend on not being run then.
                      if (!self)
                          return;
                      // Sent after a failed write as well, since the journey has then gone back to
                      // its old content and views must follow.
                      emit self->changed();
                      if (saved)
                          saved(written);
                  });
    return true;
}

bool PenPalFlow::queueCard(PenPalCategory category, const PenPalPendingCard::Target& target,
                           const EncounterAppearance& pet) {
    if (!model_.state())
        return false;
    // The rules are checked again at the flow's own clock, because the view's earlier answer may
    // have expired. A letter is looked up in the journey by its id, so the stored letter decides
    // and not a copy held by the view.
    switch (target.kind) {
        case Case::letter: {
            const auto& letters = model_.state()->strayLetters;
            if (!letters)
                return false;
            const auto letter = std::find_if(letters->begin(), letters->end(),
                                             [&](const StrayLetter& l) { return l.letterId == target.id; });
            if (letter == letters->end() || !canStartPenPal(*letter))
                return false;
            break;
        }
        case Case::passage:
            if (!canStartPenPalFromPassage(target.id))
                return false;
            break;
        case Case::relationship:
            if (!canReplyToPenPal(target.id))
                return false;
            break;
    }
    PenPalState state = pals().value_or(PenPalState{});
    // The fresh id marks this one card: when the hub replies, sendCard compares ids to see whether
    // the card it sent is still the one waiting.
    state.pendingCard = PenPalPendingCard{.id = Uuid::random(),
                                          .target = target,
                                          .category = category,
                                          .cityId = model_.state()->currentCityId,
                                          .appearance = pet};
    if (!save(std::move(state)))
        return false;
    // Notices about an earlier busy invitation or failed reply end here, once the new card has
    // replaced them.
    model_.updateHubBook([&](HubBook& book) {
        book.penPalBusyInvitation = std::nullopt;
        book.penPalReplyFailedFor = std::nullopt;
    });
    // Forgetting the last attempt lifts the interval, so the card need not wait for it. If a sync
    // is already running, beginSync returns at once and the card stays pending in the journey.
    lastSyncAttempt_.reset();
    beginSync();
    return true;
}

// The relationship ends on this side at once, while pendingEnd remembers that the hub must still
// be told. sendEnd clears that note after the hub's answer. An unknown or already ended
// relationship changes nothing.
void PenPalFlow::endPenPal(const Uuid& relationshipId) {
    auto state = pals();
    if (!state)
        return;
    const auto relationship =
        std::find_if(state->relations.begin(), state->relations.end(),
                     [&](const auto& r) { return r.id == relationshipId && !r.endedAt; });
    if (relationship == state->relations.end())
        return;
    relationship->endedAt = clock_();
    relationship->yourTurn = false;
    // A card still waiting must not go out to a relationship that has just ended.
    state->pendingCard.reset();
    state->pendingEnd = relationshipId;
    model_.updateHubBook([&](HubBook& book) { book.penPalReplyFailedFor = std::nullopt; });
    if (save(std::move(*state))) {
        lastSyncAttempt_.reset();
        beginSync();
    }
}

void PenPalFlow::cancelPendingRideInvitation() {
    auto state = pals();
    if (!state || !state->pendingCard || state->pendingCard->target.kind != Case::passage)
        return;
    // The card may be on its way already. Cancelling makes current() false for that sync, so its
    // reply is not merged.
    tasks_.cancel(taskKey);
    state->pendingCard.reset();
    save(std::move(*state));
}

void PenPalFlow::markCardRead(const Uuid& cardId) {
    if (model_.isLocked() || !model_.state())
        return;
    JourneyState journey = *model_.state();
    // Saves and signals only when the mailbox reports a change to the copy, so marking the same
    // card again costs nothing if it reports none.
    if (Mailbox::markPenPalCardRead(journey, cardId, clock_())) {
        model_.change({.state = std::move(journey)});
        emit changed();
    }
}

void PenPalFlow::closeForWithdrawal() {
    // What is held in memory is cleared first and in any case, even when there is nothing to close
    // in the journey. Without a synced generation canInvitePenPal stays false until another inbox
    // has been merged.
    syncedGeneration_.reset();
    rideInvitations_.clear();
    model_.updateHubBook([&](HubBook& book) { book.penPalBusyInvitation = std::nullopt; });
    lastSyncAttempt_.reset();
    tasks_.cancel(taskKey);
    auto state = pals();
    if (!state || (!state->activeRelationship() && !state->pendingCard))
        return;
    // Closes the open relationship on this side only. Unlike endPenPal it sets no pendingEnd, so
    // no end call goes out for it; an end that was already waiting is left in place.
    const auto open = std::find_if(state->relations.begin(), state->relations.end(),
                                   [](const auto& r) { return !r.endedAt; });
    if (open != state->relations.end()) {
        open->endedAt = clock_();
        open->yourTurn = false;
    }
    state->pendingCard.reset();
    save(std::move(*state));
}

// ---- the sync ------------------------------------------------------------------------------------------

bool PenPalFlow::current(std::int64_t generation, const Cancellation& cancellation) const {
    // A sync holds this question against each hub reply before using it. A cancelled task, locked
    // saves, a new background generation or a running delete task each make the reply stale.
    return !cancellation.isCancelled() && !model_.isLocked() && model_.backgroundGeneration() == generation &&
           !tasks_.isRunning(StrayLetterParticipationFlow::deleteTaskKey);
}

void PenPalFlow::beginSync() {
    // Triggers may come at any time; when a sync cannot run or is running already, the call does
    // nothing and does not count as an attempt.
    if (!model_.outsideServices() || model_.isLocked() || model_.onboarding() || !hub_->isConfigured() ||
        tasks_.isRunning(StrayLetterParticipationFlow::deleteTaskKey) || tasks_.isRunning(taskKey) ||
        !model_.state())
        return;
    if (!model_.sameRideEnabled())
        cancelPendingRideInvitation();
    const auto state = pals();
    // A waiting end is sent even when the inbox may no longer be read, for example after
    // encounters were switched off. The chain then stops in sendCard.
    const bool endWaits = state && state->pendingEnd;
    if (!canPullPenPals() && !endWaits)
        return;
    // Waiting work, or no merged inbox in this generation, selects busyInterval; otherwise
    // restInterval applies. A queued card therefore keeps the busy interval until it has been
    // dealt with.
    const bool waiting =
        endWaits || (state && state->pendingCard) || syncedGeneration_ != model_.backgroundGeneration();
    const double interval = waiting ? busyInterval : restInterval;
    const Instant now = clock_();
    if (lastSyncAttempt_ && now.since(*lastSyncAttempt_) < interval)
        return;
    // Stamped before anything is sent, so that a hub call that fails also counts and the next
    // trigger does not repeat it straight away.
    lastSyncAttempt_ = now;
    const std::int64_t generation = model_.backgroundGeneration();
    if (!endWaits && !(state && state->pendingCard))
        return startSync(generation);
    // What waits goes out only once it is on disk, so that the hub never hears of a card or an end
    // that a crash would make this side forget; a failed write lets the next trigger try again.
    model_.change({}, [self = QPointer<PenPalFlow>(this), generation](bool saved) {
        if (!self)
            return;
        if (saved)
            self->startSync(generation);
        else
            self->lastSyncAttempt_.reset();
    });
}

void PenPalFlow::startSync(std::int64_t generation) {
    // Asked again: the save took a moment, and the sync of an earlier save may have started.
    if (model_.isLocked() || model_.backgroundGeneration() != generation || tasks_.isRunning(taskKey) ||
        tasks_.isRunning(StrayLetterParticipationFlow::deleteTaskKey))
        return;
    // Has a value here: start refuses only a key in the table, and the check above has just ruled
    // that out.
    const std::optional<Cancellation> cancellation = tasks_.start(taskKey);
    sendEnd(generation, *cancellation);
}

bool PenPalFlow::isSyncing() const {
    return tasks_.isRunning(taskKey);
}

// Called with failed set when a hub call threw. Stopping for a stale reply or an unwritten save is
// not counted as failure.
void PenPalFlow::endSync(std::int64_t generation, Cancellation cancellation, bool failed) {
    // A failed sync that is still current makes the next one due after the short interval.
    if (failed && current(generation, cancellation))
        syncedGeneration_.reset();
    // Every path through the chain has to arrive here. A key left in the table would make
    // beginSync refuse from then on.
    tasks_.finish(taskKey);
    emit changed();
}

void PenPalFlow::sendEnd(std::int64_t generation, Cancellation cancellation) {
    if (!current(generation, cancellation))
        return endSync(generation, cancellation, false);
    const auto state = pals();
    if (!state || !state->pendingEnd)
        return sendCard(generation, cancellation);
    const Uuid end = *state->pendingEnd;
    // The call works on copies of the hub pointer, the id and the cancellation; the flow's own
    // state is read again when the reply comes.
    runHubCall<bool>(
        this,
        [hub = hub_, end, cancellation] {
            hub->endPenPal(end, cancellation);
            return true;
        },
        [this, generation, cancellation, end](HubCallOutcome<bool> outcome) {
            // pendingEnd is still saved, so the next sync sends the same end again.
            if (std::holds_alternative<std::exception_ptr>(outcome))
                return endSync(generation, cancellation, true);
            auto state = pals();
            // The waiting end may have changed while the call ran. Only the end that was sent may
            // be cleared, or another one would be forgotten untold.
            if (!current(generation, cancellation) || !state || state->pendingEnd != end)
                return endSync(generation, cancellation, false);
            state->pendingEnd.reset();
            const bool taken = save(std::move(*state), [this, generation, cancellation](bool saved) {
                if (!saved)
                    return endSync(generation, cancellation, false);
                sendCard(generation, cancellation);
            });
            // save did not take the state and will not call back, so the sync has to be closed
            // here.
            if (!taken)
                endSync(generation, cancellation, false);
        });
}

void PenPalFlow::sendCard(std::int64_t generation, Cancellation cancellation) {
    if (!canPullPenPals())
        return endSync(generation, cancellation, false);
    const auto state = pals();
    // With nothing to send, or while writing is closed, the sync goes on to the inbox. A card that
    // may not go out now stays pending for a later sync.
    if (!canWritePenPals() || !state || !state->pendingCard ||
        (state->pendingCard->target.kind == Case::passage && !canMatchSameRide()))
        return readInbox(generation, cancellation, true);
    const PenPalPendingCard card = *state->pendingCard;
    runHubCall<PenPalWriteResult>(
        this,
        [hub = hub_, card, cancellation]() -> PenPalWriteResult {
            try {
                return hub->sendPenPalCard(card, cancellation);
            } catch (const HubClientError& error) {
                // A card the hub cannot take counts as an invitation it is too busy for.
                if (error == HubClientError::httpStatusError(400))
                    return PenPalWriteResult{.status = PenPalWriteStatus::busy, .relationship = {}};
                // Other errors reach the reply as a failure. The card stays pending and is sent
                // again later under the same id.
                throw;
            }
        },
        [this, generation, cancellation, card](HubCallOutcome<PenPalWriteResult> outcome) {
            const auto* result = std::get_if<PenPalWriteResult>(&outcome);
            if (result == nullptr)
                return endSync(generation, cancellation, true);
            const auto state = pals();
            // A reply counts only for the card that was sent. If the user has withdrawn it or
            // queued another meanwhile, nothing is merged.
            if (!current(generation, cancellation) || !state || !state->pendingCard ||
                state->pendingCard->id != card.id)
                return endSync(generation, cancellation, false);
            acceptWrite(*result, card, *state, [this, generation, cancellation](bool kept) {
                if (!kept)
                    return endSync(generation, cancellation, false);
                readInbox(generation, cancellation, true);
            });
        });
}

// The first read passes acknowledgeAfter as true and the reading after acknowledgement passes
// false, which keeps the two steps from calling each other without end.
void PenPalFlow::readInbox(std::int64_t generation, Cancellation cancellation, bool acknowledgeAfter) {
    if (!current(generation, cancellation) || !canPullPenPals())
        return endSync(generation, cancellation, false);
    runHubCall<PenPalInbox>(
        this, [hub = hub_, cancellation] { return hub->penPals(cancellation); },
        [this, generation, cancellation, acknowledgeAfter](HubCallOutcome<PenPalInbox> outcome) {
            const auto* inbox = std::get_if<PenPalInbox>(&outcome);
            if (inbox == nullptr)
                return endSync(generation, cancellation, true);
            if (!current(generation, cancellation) || !canPullPenPals())
                return endSync(generation, cancellation, false);
            // Collects the incoming cards that the hub does not yet count as received. Cards this
            // side wrote need no acknowledgement.
            std::vector<Uuid> cards;
            for (const PenPalRecord& record : inbox->relationships)
                for (const PenPalCardRecord& card : record.cards)
                    if (!card.outgoing && !card.received)
                        cards.push_back(card.cardId);
            // Cards are acknowledged once the merge that stores them is on disk.
            handleInbox(*inbox, [this, generation, cancellation, cards = std::move(cards),
                                 goOn = inbox->enabled && acknowledgeAfter](bool kept) mutable {
                // A disabled inbox is still merged; it only skips the acknowledging.
                if (!kept || !goOn)
                    return endSync(generation, cancellation, false);
                acknowledge(generation, cancellation, std::move(cards), 0, false);
            });
        });
}

// Works through the list one call at a time, each reply continuing at the next index. With three
// cards of which the second was not stored, the calls go out for 0 and 2. A failed call ends the
// sync, and the cards after it are left for a later one.
void PenPalFlow::acknowledge(std::int64_t generation, Cancellation cancellation, std::vector<Uuid> cards,
                             std::size_t index, bool anyAccepted) {
    for (; index < cards.size(); ++index) {
        if (!current(generation, cancellation) || !canPullPenPals())
            return endSync(generation, cancellation, false);
        const auto state = pals();
        const Uuid id = cards[index];
        // A card the merge did not store is not acknowledged, so the hub offers it again.
        if (!state ||
            std::none_of(state->cards.begin(), state->cards.end(), [&](const auto& c) { return c.id == id; }))
            continue;
        runHubCall<bool>(
            this, [hub = hub_, id, cancellation] { return hub->acknowledgePenPalCard(id, cancellation); },
            [this, generation, cancellation, cards = std::move(cards), index,
             anyAccepted](HubCallOutcome<bool> outcome) {
                const bool* accepted = std::get_if<bool>(&outcome);
                if (accepted == nullptr)
                    return endSync(generation, cancellation, true);
                acknowledge(generation, cancellation, cards, index + 1, anyAccepted || *accepted);
            });
        // The list has moved into the callback, which carries on from here; another turn of this
        // loop would find it empty.
        return;
    }
    // The hub counts the cards as received now: read once more so the stored flags follow.
    if (anyAccepted)
        return readInbox(generation, cancellation, false);
    endSync(generation, cancellation, false);
}

// Turns the hub's answer to a card into local state. A returned relationship is looked at first,
// so the status matters only when there is none. Whichever way it goes, kept is called once, with
// false when the result could not be stored.
void PenPalFlow::acceptWrite(const PenPalWriteResult& result, const PenPalPendingCard& card, PenPalState pals,
                             std::function<void(bool)> kept) {
    // The card is not used up by a disabled hub: it stays pending and only writing is closed.
    // Reporting true lets the sync go on to the inbox, which may open writing again.
    if (result.status == PenPalWriteStatus::disabled) {
        penPalHubEnabled_ = false;
        return kept(true);
    }
    pals.pendingCard.reset();
    const Uuid id = card.target.id;
    if (result.relationship) {
        // The letter or passage that started the relationship is passed along, so that it is
        // recorded as used and cannot start a second one.
        merge(*result.relationship, pals, card.target.kind == Case::letter ? std::optional(id) : std::nullopt,
              card.target.kind == Case::passage ? std::optional(id) : std::nullopt);
    } else if (card.target.kind == Case::relationship) {
        model_.updateHubBook([&](HubBook& book) { book.penPalReplyFailedFor = id; });
    } else if (result.status == PenPalWriteStatus::unavailable) {
        // A refused letter or passage goes on a list that canStartPenPal and
        // canStartPenPalFromPassage read, so it is not offered again.
        if (card.target.kind == Case::letter)
            pals.unavailableLetterIds.push_back(id);
        else {
            // Older saves have no list yet; an existing one keeps what it holds.
            if (!pals.unavailablePassageIds)
                pals.unavailablePassageIds.emplace();
            pals.unavailablePassageIds->push_back(id);
        }
    } else if (result.status == PenPalWriteStatus::busy) {
        // Being busy does not use up the letter or passage. Only the notice is kept, and the same
        // invitation may be tried again.
        model_.updateHubBook([&](HubBook& book) { book.penPalBusyInvitation = card.target; });
    }
    // The callback is passed as a copy because it is still needed here when save does not take the
    // state.
    if (!save(std::move(pals), kept))
        kept(false);
}

void PenPalFlow::handleInbox(const PenPalInbox& inbox, std::function<void(bool)> kept) {
    penPalHubEnabled_ = inbox.enabled;
    PenPalState state = pals().value_or(PenPalState{});
    const PenPalState before = state;
    std::set<Uuid> listed;
    for (const PenPalRecord& record : inbox.relationships)
        listed.insert(record.relationshipId);
    const Instant now = clock_();
    // The hub's list decides which relationships are open. One that is open here but missing from
    // the list ends now, so an empty list ends them all. This happens before merging, which may
    // add relationships of its own.
    for (PenPalRelationship& relationship : state.relations)
        if (!relationship.endedAt && !listed.contains(relationship.id)) {
            relationship.endedAt = now;
            relationship.yourTurn = false;
        }
    for (const PenPalRecord& record : inbox.relationships)
        merge(record, state, std::nullopt, std::nullopt);
    // With the ride switch off a passage card could not be sent, and as a waiting card it would
    // block every new invitation.
    if (canWritePenPals() && !facts_.hubSameRideEnabled && state.pendingCard &&
        state.pendingCard->target.kind == Case::passage)
        state.pendingCard.reset();
    // Ride invitations and the synced generation are taken over only once the merged state is
    // saved, so that no invitation opens on state the files do not hold. An inbox without an
    // invitation list empties the old one.
    const auto merged = [this, kept = std::move(kept),
                         invitations =
                             inbox.rideInvitations.value_or(std::vector<RideInvitation>{})](bool saved) {
        if (saved) {
            rideInvitations_ = invitations;
            syncedGeneration_ = model_.backgroundGeneration();
        }
        kept(saved);
    };
    // An inbox that brings nothing new is a success without a write.
    if (state == before)
        return merged(true);
    if (!save(std::move(state), merged))
        merged(false);
}

// Folds one hub record into the local state. The relationship is rebuilt from the record, apart
// from what only this side knows, and cards are added but not removed.
void PenPalFlow::merge(const PenPalRecord& record, PenPalState& pals, std::optional<Uuid> sourceLetter,
                       std::optional<Uuid> sourcePassage) const {
    const auto& catalog = model_.catalog();
    // An unusable appearance skips the whole record, cards included. handleInbox has listed its id
    // by then, so a relationship already stored stays as it was.
    if (!catalog || !StrayLetterClaimFlow::validStrayAppearance(record.appearance))
        return;
    auto local = std::find_if(pals.relations.begin(), pals.relations.end(),
                              [&](const PenPalRelationship& r) { return r.id == record.relationshipId; });
    PenPalRelationship merged;
    merged.id = record.relationshipId;
    merged.appearance = record.appearance;
    // While the user's own end waits to be sent, the local end stands over the hub's open record.
    merged.endedAt =
        pals.pendingEnd == record.relationshipId && local != pals.relations.end() && local->endedAt
            ? local->endedAt
            : record.endedAt;
    // An ended relationship has no turn, even when the hub's record still says so.
    merged.yourTurn = merged.endedAt ? false : record.yourTurn;
    merged.sendAfter = record.canSendAt;
    // The stored source is carried over when none is passed, as in an inbox merge. Losing it would
    // let the same letter start another relationship.
    merged.sourceLetterId =
        sourceLetter ? sourceLetter : (local != pals.relations.end() ? local->sourceLetterId : std::nullopt);
    merged.sourcePassageId = sourcePassage
                                 ? sourcePassage
                                 : (local != pals.relations.end() ? local->sourcePassageId : std::nullopt);
    // Adding to the list may move its elements, so local must not be used after this point.
    if (local != pals.relations.end())
        *local = merged;
    else
        pals.relations.push_back(merged);

    const Instant now = clock_();
    for (const PenPalCardRecord& card : record.cards) {
        if (const auto stored = std::find_if(pals.cards.begin(), pals.cards.end(),
                                             [&](const PenPalCard& c) { return c.id == card.cardId; });
            stored != pals.cards.end()) {
            // For a card already stored only the hub's received flag is followed; its texts and
            // whether it was read stay untouched.
            stored->acknowledged = card.received;
            continue;
        }
        // A card skipped here or below is not stored and therefore not acknowledged, while the
        // other cards of the record still go in.
        if (!StrayLetterClaimFlow::validStrayAppearance(card.appearance))
            continue;
        // The claim flow's city is preferred, with the catalog's own answer for the id when it has
        // none.
        const City city = claims_.strayCity(card.cityId).value_or(catalog->city(card.cityId));
        const LocalizedText cityNames = StrayLetterClaimFlow::strayCityNames(city);
        const auto texts = catalog->penPalText(card.cardId, card.category, cityNames,
                                               StrayLetterClaimFlow::strayTravelerNames(card.appearance));
        if (!texts)
            continue;
        // A card this side sent gets no receipt time; an incoming one counts as received at this
        // merge, not when the hub got it.
        auto made = PenPalCard::make({.id = card.cardId,
                                      .relationshipId = record.relationshipId,
                                      .category = card.category,
                                      .cityId = card.cityId,
                                      .cityNames = cityNames,
                                      .appearance = card.appearance,
                                      .texts = *texts,
                                      .sentAt = card.sentAt,
                                      .receivedAt = card.outgoing ? std::nullopt : std::optional(now),
                                      .deliveryTime = model_.deliveryTime(),
                                      .calendar = Calendar::current()});
        if (!made)
            continue;
        made->acknowledged = card.received;
        pals.cards.push_back(std::move(*made));
    }
}

}  // namespace roam::app
