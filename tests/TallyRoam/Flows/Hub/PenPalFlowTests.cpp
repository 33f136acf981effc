#include "TallyRoam/Flows/Hub/PenPalFlow.hpp"

#include <gtest/gtest.h>

#include "PenPalFixture.hpp"

namespace roam::app {
namespace {

using namespace testsupport;
using Document = StandInHub::Document;

TEST(PenPals, ACorrespondenceFromAStrayLetterRunsThroughTheHubAndSurvivesARestart) {
    PenPalFixture f;
    f.sync();  // the first inbox: nothing yet, but now a start may be offered
    ASSERT_TRUE(f.penPals->canStartPenPal(forwardedLetter()));

    ASSERT_TRUE(f.penPals->queueCard(PenPalCategory::greeting, PenPalPendingCard::Target::letter(hubLetterID),
                                     ownPet));
    f.settle(PenPalFlow::taskKey);
    ASSERT_EQ(f.state().relations.size(), 1u);
    // Copied out, because the id is needed after later syncs have changed the stored relations.
    const Uuid relationship = f.state().relations.front().id;
    EXPECT_EQ(f.state().relations.front().sourceLetterId, hubLetterID);
    // The partner's look as the hub tells it (the stand-in knows no claim of this letter).
    EXPECT_EQ(f.state().relations.front().appearance,
              (EncounterAppearance{.species = "fox", .stage = "juvenile"}));
    // The waiting card is cleared once the hub has taken it, and the turn passes to the partner.
    EXPECT_FALSE(f.state().pendingCard.has_value());
    EXPECT_FALSE(f.state().relations.front().yourTurn);
    EXPECT_EQ(f.hub.count("GET /v1/pen-pals"), 2u);  // the inbox was read after the start

    // The pen pal writes back; the next sync stores the card and acknowledges it.
    f.hub.penPalWrites(relationship.text(), "road", "lisbon");
    // The clock moves by the full rest interval before this sync, which is then expected to read
    // the inbox again.
    f.now = f.now.advanced(PenPalFlow::restInterval);
    f.sync();
    // The user's greeting and the partner's answer make two. The newest card is last, so back()
    // picks the incoming one.
    ASSERT_EQ(f.state().cards.size(), 2u);
    const PenPalCard incoming = f.state().cards.back();
    EXPECT_TRUE(incoming.isIncoming());
    EXPECT_TRUE(incoming.acknowledged);  // read again after the hub took the acknowledgement
    EXPECT_TRUE(f.state().relations.front().yourTurn);
    EXPECT_EQ(f.hub.count("POST /v1/pen-pals/ack"), 1u);

    // Read once the mail that carries it has come, and answered.
    f.now = incoming.delivery->deliverAt.advanced(2 * 86400);
    // The clock now stands 172,800 s, two days, after the card's delivery time. The card is marked
    // read before the reply is checked, since a reply belongs to a card that has come and been
    // read.
    f.penPals->markCardRead(incoming.id);
    ASSERT_TRUE(f.penPals->canReplyToPenPal(relationship));
    ASSERT_TRUE(f.penPals->queueCard(PenPalCategory::recommend,
                                     PenPalPendingCard::Target::relationship(relationship), ownPet));
    f.settle(PenPalFlow::taskKey);
    // Greeting, answer and reply make three here and in the hub's own record below, so the two
    // sides agree.
    EXPECT_EQ(f.state().cards.size(), 3u);
    EXPECT_FALSE(f.state().relations.front().yourTurn);
    EXPECT_EQ(f.hub.relationships()[0]["cards"].size(), 3u);

    // A copy of the whole state taken before the restart, so the comparison covers each compared
    // field and not just the number of cards.
    const PenPalState kept = f.state();
    f.restart();
    f.start();
    EXPECT_EQ(f.state(), kept);
}

TEST(PenPals, AnEndIsSentFirstAndKeptLocallyUntilTheHubTookIt) {
    PenPalFixture f;
    f.sync();
    ASSERT_TRUE(f.penPals->queueCard(PenPalCategory::greeting, PenPalPendingCard::Target::letter(hubLetterID),
                                     ownPet));
    f.settle(PenPalFlow::taskKey);
    const Uuid relationship = f.state().relations.front().id;

    f.hub.script("POST /v1/pen-pals/end", {.status = 503, .times = 1});
    f.penPals->endPenPal(relationship);
    f.settle(PenPalFlow::taskKey);
    EXPECT_EQ(f.state().pendingEnd, relationship);  // the hub failed: still waiting
    // The relation counts as ended for the user at once, although pendingEnd still holds its id
    // for the next attempt.
    EXPECT_TRUE(f.state().relations.front().endedAt.has_value());
    // A failed end leaves no synced generation, so this sync does not pass for a completed one.
    EXPECT_FALSE(f.penPals->syncedGeneration().has_value());

    // After a failure the wait is busyInterval, not the restInterval used after a sync that went
    // through.
    f.now = f.now.advanced(PenPalFlow::busyInterval);
    f.sync();
    EXPECT_FALSE(f.state().pendingEnd.has_value());
    EXPECT_TRUE(f.hub.relationships()[0].contains("endedAt"));
    EXPECT_TRUE(f.state().relations.front().endedAt.has_value());
}

TEST(PenPals, ABusyOrUnavailableHubDropsTheInvitationAndSaysWhy) {
    // Each case pairs a hub answer with the trace it must leave: a busy invitation, an entry in
    // the unavailable letters, or neither.
    struct Case {
        StandInHub::Script script;
        bool busy;
        bool unavailable;
    };
    // Status 400 gives a busy invitation, "unavailable" records the letter, and "too_soon" leaves
    // neither mark. The card is dropped in all three.
    for (const Case& c :
         {Case{{.status = 400}, true, false}, Case{{.body = R"({"status":"unavailable"})"}, false, true},
          Case{{.body = R"({"status":"too_soon"})"}, false, false}}) {
        // A new fixture for each case keeps a letter recorded as unavailable from blocking the
        // next case.
        PenPalFixture f;
        f.sync();
        f.hub.script("POST /v1/pen-pals/start", c.script);
        ASSERT_TRUE(f.penPals->queueCard(PenPalCategory::greeting,
                                         PenPalPendingCard::Target::letter(hubLetterID), ownPet));
        f.settle(PenPalFlow::taskKey);
        EXPECT_FALSE(f.state().pendingCard.has_value()) << c.script.body;
        EXPECT_EQ(f.penPals->busyInvitation().has_value(), c.busy) << c.script.body;
        EXPECT_EQ(f.state().unavailableLetterIds.size(), c.unavailable ? 1u : 0u) << c.script.body;
        // Just the unavailable letter loses its offer. After a busy or too early answer the same
        // letter may be tried again.
        EXPECT_EQ(f.penPals->canStartPenPal(forwardedLetter()), !c.unavailable) << c.script.body;
    }
}

TEST(PenPals, AFirstCardToASharedRidesPartnerStartsACorrespondence) {
    SharedRideFixture f;
    ASSERT_TRUE(f.penPals->canStartPenPalFromPassage(ridePassageID));
    ASSERT_TRUE(f.queueRideCard());
    f.settle(PenPalFlow::taskKey);
    ASSERT_EQ(f.state().relations.size(), 1u);
    // The relation remembers the passage it came from, which is how the ride is later known to
    // have been used.
    EXPECT_EQ(f.state().relations.front().sourcePassageId, ridePassageID);
    EXPECT_FALSE(f.state().pendingCard.has_value());
    EXPECT_EQ(f.hub.count("POST /v1/pen-pals/start"), 1u);
    // One relationship per ride.
    EXPECT_FALSE(f.penPals->canStartPenPalFromPassage(ridePassageID));
}

TEST(PenPals, ASharedRideOffersAFirstCardOnlyWhileEveryConditionHolds) {
    struct Case {
        const char* what;
        std::function<void(SharedRideFixture&)> change;
    };
    // The first case is the control and each other case breaks a single condition. Setting the
    // clock to exactly expiresAt must already refuse, so the expiry moment itself lies outside the
    // allowed time.
    const Case cases[] = {
        {"all hold", [](SharedRideFixture&) {}},
        {"the invitation expires now",
         [](SharedRideFixture& f) { f.now = f.penPals->rideInvitations().front().expiresAt; }},
        {"the user turned shared rides off",
         [](SharedRideFixture& f) { f.model->setSameRideEnabled(false); }},
        {"the hub turned shared rides off", [](SharedRideFixture& f) { f.facts.hubSameRideEnabled = false; }},
        {"the ride's card is unread",
         [](SharedRideFixture& f) {
             // The state is copied, changed and set back whole, so the change reaches the flow
             // through the model as any other would.
             JourneyState journey = *f.model->state();
             journey.transitEncounterCards->front().delivery.read = false;
             f.model->setState(journey);
         }},
        {"the card has no photo of the two",
         [](SharedRideFixture& f) {
             JourneyState journey = *f.model->state();
             journey.transitEncounterCards->front().sameRidePhoto.reset();
             f.model->setState(journey);
         }},
        {"the passage paired without a vehicle",
         [](SharedRideFixture& f) {
             JourneyState journey = *f.model->state();
             journey.transitPassages->front().vehicleId.reset();
             f.model->setState(journey);
         }},
        {"the hub no longer lists the invitation",
         [](SharedRideFixture& f) {
             f.hub.rideInvitations = Document::array();
             // Emptying the hub's list changes nothing locally until the inbox is read again,
             // hence the wait and the sync.
             f.now = f.now.advanced(PenPalFlow::restInterval);
             f.sync();
         }},
    };
    for (const Case& c : cases) {
        SharedRideFixture f;
        c.change(f);
        // The label decides the expected result, so renaming the control case would turn its
        // expectation around.
        const bool allowed = std::string_view(c.what) == "all hold";
        EXPECT_EQ(f.penPals->canStartPenPalFromPassage(ridePassageID), allowed) << c.what;
        // Queueing must refuse by itself and not rely on the caller having asked
        // canStartPenPalFromPassage first.
        EXPECT_EQ(f.queueRideCard(), allowed) << c.what;
    }
}

TEST(PenPals, AnUnavailableRideJoinsTheListWithoutLosingTheOnesBefore) {
    const Uuid earlier = *Uuid::parse("9A8B7C6D-5E4F-4321-8765-0FEDCBA98765");
    SharedRideFixture f;
    // Starts from the pen pal state the fixture already has, so its ride invitation stays usable
    // while the earlier passage is added.
    PenPalState pals = f.model->state()->penPals.value_or(PenPalState{});
    pals.unavailablePassageIds = std::vector<Uuid>{earlier};
    JourneyState journey = *f.model->state();
    journey.penPals = pals;
    f.model->setState(journey);

    f.hub.script("POST /v1/pen-pals/start", {.body = R"({"status":"unavailable"})", .times = 1});
    ASSERT_TRUE(f.queueRideCard());
    f.settle(PenPalFlow::taskKey);
    // The new passage is appended after the earlier one; a list that was replaced would hold one
    // entry.
    EXPECT_EQ(f.state().unavailablePassageIds, (std::vector<Uuid>{earlier, ridePassageID}));
    EXPECT_FALSE(f.penPals->canStartPenPalFromPassage(ridePassageID));
}

TEST(PenPals, TurningSharedRidesOffDropsAWaitingRideCardAndNothingElse) {
    SharedRideFixture f;
    // The hub does not answer yet: the card waits while its sync runs.
    f.hub.script("POST /v1/pen-pals/start", {.status = 503, .times = 1});
    ASSERT_TRUE(f.queueRideCard());
    deliverSaves(*f.model);  // the card is on disk: its sync is out
    ASSERT_TRUE(f.tasks.isRunning(PenPalFlow::taskKey));
    f.model->setSameRideEnabled(false);
    f.penPals->cancelPendingRideInvitation();
    // The card goes at once, while its request is still out.
    EXPECT_FALSE(f.state().pendingCard.has_value());
    // Letting that request finish shows that its late answer neither brings the card back nor
    // starts a relation.
    f.settle(PenPalFlow::taskKey);
    EXPECT_FALSE(f.state().pendingCard.has_value());
    EXPECT_TRUE(f.state().relations.empty());

    // A reply or a letter's card is not a ride card, and stays.
    PenPalFixture g;
    g.sync();
    g.hub.script("POST /v1/pen-pals/start", {.status = 503, .times = -1});
    ASSERT_TRUE(g.penPals->queueCard(PenPalCategory::greeting, PenPalPendingCard::Target::letter(hubLetterID),
                                     ownPet));
    // A 503 keeps the card pending, unlike the refusals tested above, so the cancel below has a
    // card it could wrongly remove.
    g.settle(PenPalFlow::taskKey);
    g.penPals->cancelPendingRideInvitation();
    EXPECT_TRUE(g.state().pendingCard.has_value());
}

}  // namespace
}  // namespace roam::app
