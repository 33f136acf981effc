#pragma once

// Pen pals: a relationship started through the hub from a stray letter whose forward the hub recorded,
// then cards taken in turns until one side ends it. One outgoing card (or one end) waits at a time in
// the journey's pen-pal state, saved before it is sent and sent again with the same id until the hub
// has answered it. The sync sends what waits, reads the hub's inbox, merges it into the journey and
// acknowledges the cards that are stored, at most every 30 s while something waits or no inbox has been
// read under the current journey, else every 300 s.
//
// Runs on the main thread; only the hub requests leave it. Every step after a hub call checks that the
// sync is still current (not cancelled, not locked, the same journey, no deletion of the user's hub
// records running) and drops what it received otherwise.

// The model first: Qt's keyword macros would otherwise rewrite the core's own names ("slots").
#include "TallyRoam/Model/AppModel.hpp"

#include <QObject>
#include <QPointer>
#include <memory>

#include "TallyRoam/Flows/Common/HubTasks.hpp"
#include "TallyRoam/Flows/Hub/StrayLetterClaimFlow.hpp"
#include "TallyRoam/Flows/Hub/StrayLetterParticipationFlow.hpp"
#include "TallyRoam/Services/Hub/HubClient.hpp"

namespace roam::app {

class PenPalFlow;

// Left under the model by the running flow, so that what holds only the model finds the flow; it goes
// with the flow, and with the model should that go first.
class PenPalFlowAnchor final : public QObject {
    Q_OBJECT

  public:
    PenPalFlowAnchor(AppModel& model, PenPalFlow& flow);
    PenPalFlow* flow() const { return flow_; }

  private:
    QPointer<PenPalFlow> flow_;
};

class PenPalFlow : public QObject {
    Q_OBJECT

  public:
    static constexpr const char* taskKey = "pen-pals";
    static constexpr double startWindow =
        604800;  // a stray letter starts a pen pal within 7 days of its forward
    static constexpr double busyInterval = 30;
    static constexpr double restInterval = 300;

    PenPalFlow(AppModel& model, const CorrespondenceFacts& facts,
               const StrayLetterParticipationFlow& participation, const StrayLetterClaimFlow& claims,
               std::shared_ptr<HubClient> hub, HubTaskTable& tasks, std::function<Instant()> clock);
    ~PenPalFlow() override;

    // The flow running over this model; none while no hub is configured.
    static PenPalFlow* of(const AppModel& model);

    // What the views may offer.
    bool canStartPenPal(const StrayLetter& letter, std::optional<Instant> at = {}) const;
    // From a ride shared with another pet: the hub still holds the invitation, the ride paired on a
    // vehicle, and its card (with the photo of the two) has come in the mail and been read.
    bool canStartPenPalFromPassage(const Uuid& passageId, std::optional<Instant> at = {}) const;
    bool canReplyToPenPal(const Uuid& relationshipId, std::optional<Instant> at = {}) const;

    // Queues one card (to a stray letter's writer, to the other pet of a shared ride, or a reply) from
    // the user's pet as others see it, saves and syncs once it is on disk; false when not allowed. A
    // failed save takes the card back out (the journey is put back) and sends nothing.
    bool queueCard(PenPalCategory category, const PenPalPendingCard::Target& target,
                   const EncounterAppearance& pet);
    // Ends a relationship here at once and tells the hub at the next sync.
    void endPenPal(const Uuid& relationshipId);
    // Drops a card waiting for a shared ride's partner (the same-ride setting went off); any other
    // waiting card or end stays.
    void cancelPendingRideInvitation();
    // Marks a delivered incoming card read; no sync, since acknowledgements do not wait for reading.
    void markCardRead(const Uuid& cardId);
    // The user left the exchange: the open relationship ends here, the hub is not told.
    void closeForWithdrawal();
    void beginSync();

    const std::optional<bool>& penPalHubEnabled() const { return penPalHubEnabled_; }
    const std::optional<std::int64_t>& syncedGeneration() const { return syncedGeneration_; }
    // A sync is out; a sync asked for meanwhile is skipped.
    bool isSyncing() const;
    const std::vector<RideInvitation>& rideInvitations() const { return rideInvitations_; }
    // The invitation the hub last refused as busy, and the relationship whose last reply it refused;
    // kept in the model, where the views read them.
    const std::optional<PenPalPendingCard::Target>& busyInvitation() const {
        return model_.hubBook().penPalBusyInvitation;
    }
    const std::optional<Uuid>& replyFailedFor() const { return model_.hubBook().penPalReplyFailedFor; }

  signals:
    void changed();

  private:
    bool canWritePenPals() const;
    bool canPullPenPals() const;
    bool canInvitePenPal() const;
    bool canMatchSameRide() const;
    bool current(std::int64_t generation, const Cancellation& cancellation) const;
    std::optional<PenPalState> pals() const;
    // Takes `pals` into the journey at once; `saved` (none: nobody waits) hears whether it reached the
    // disk (a failed write puts the journey back). False, with nothing taken, without a journey.
    bool save(PenPalState pals, std::function<void(bool)> saved = {});
    // The sync's requests, once what waits is on disk.
    void startSync(std::int64_t generation);

    void sendEnd(std::int64_t generation, Cancellation cancellation);
    void sendCard(std::int64_t generation, Cancellation cancellation);
    void readInbox(std::int64_t generation, Cancellation cancellation, bool acknowledgeAfter);
    void acknowledge(std::int64_t generation, Cancellation cancellation, std::vector<Uuid> cards,
                     std::size_t index, bool anyAccepted);
    void endSync(std::int64_t generation, Cancellation cancellation, bool failed);

    // Each hears through `kept` whether its result is kept (on disk where it changed the journey).
    void acceptWrite(const PenPalWriteResult& result, const PenPalPendingCard& card, PenPalState pals,
                     std::function<void(bool)> kept);
    void handleInbox(const PenPalInbox& inbox, std::function<void(bool)> kept);
    void merge(const PenPalRecord& record, PenPalState& pals, std::optional<Uuid> sourceLetter,
               std::optional<Uuid> sourcePassage) const;

    AppModel& model_;
    const CorrespondenceFacts& facts_;
    const StrayLetterParticipationFlow& participation_;
    const StrayLetterClaimFlow& claims_;
    std::shared_ptr<HubClient> hub_;
    HubTaskTable& tasks_;
    std::function<Instant()> clock_;

    std::optional<bool> penPalHubEnabled_;
    std::optional<std::int64_t> syncedGeneration_;
    std::vector<RideInvitation> rideInvitations_;
    std::optional<Instant> lastSyncAttempt_;
    QPointer<PenPalFlowAnchor> anchor_;
};

}  // namespace roam::app
