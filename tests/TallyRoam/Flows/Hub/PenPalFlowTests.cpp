#include "TallyRoam/Flows/Hub/PenPalFlow.hpp"

#include <gtest/gtest.h>

#include "CorrespondenceFixture.hpp"

namespace roam::app {
namespace {

using namespace testsupport;
using Document = StandInHub::Document;

const Uuid hubLetterID = *Uuid::parse("5B0C3C29-6F0A-4A4E-9E52-0C6B4B7C9A11");
const EncounterAppearance ownPet{.species = "pigeon", .stage = "teen"};

// A claimed hub letter the user forwarded yesterday, as the claim and forward flows leave it.
StrayLetter forwardedLetter() {
    StrayLetter letter = claimedHubLetter(hubLetterID, fixedNow().advanced(-2 * 86400));
    letter.forwardReported = true;
    letter.forwarderAppearance = ownPet;
    letter.hubForwardedAt = fixedNow().advanced(-86400);
    return letter;
}

struct PenPalFixture : CorrespondenceFixture {
    std::unique_ptr<StrayLetterClaimFlow> claims;
    std::unique_ptr<PenPalFlow> penPals;

    PenPalFixture()
        : CorrespondenceFixture(Json{{"state", "joining"}, {"version", 1}}, [](JourneyState& journey) {
              journey.strayLetters = std::vector<StrayLetter>{forwardedLetter()};
          }) {
        facts.hubPenPalsEnabled = true;
        start();
    }
    void start() {
        flow->configurationRefreshed(client->refreshConfig(Instant::now()));
        settle();
        claims = std::make_unique<StrayLetterClaimFlow>(*model, *flow, client, tasks, [this] { return now; });
        penPals = std::make_unique<PenPalFlow>(*model, facts, *flow, *claims, client, tasks,
                                               [this] { return now; });
    }
    void sync() {
        penPals->beginSync();
        settle(PenPalFlow::taskKey);
    }
    const PenPalState& state() const { return *model->state()->penPals; }
};

TEST(PenPals, ACorrespondenceFromAStrayLetterRunsThroughTheHubAndSurvivesARestart) {
    PenPalFixture f;
    f.sync();  // the first inbox: nothing yet, but now a start may be offered
    ASSERT_TRUE(f.penPals->canStartPenPal(forwardedLetter()));

    ASSERT_TRUE(f.penPals->queueCard(PenPalCategory::greeting, PenPalPendingCard::Target::letter(hubLetterID),
                                     ownPet));
    f.settle(PenPalFlow::taskKey);
    ASSERT_EQ(f.state().relations.size(), 1u);
    const Uuid relationship = f.state().relations.front().id;
    EXPECT_EQ(f.state().relations.front().sourceLetterId, hubLetterID);
    // The partner's look as the hub tells it (the stand-in knows no claim of this letter).
    EXPECT_EQ(f.state().relations.front().appearance,
              (EncounterAppearance{.species = "fox", .stage = "juvenile"}));
    EXPECT_FALSE(f.state().pendingCard.has_value());
    EXPECT_FALSE(f.state().relations.front().yourTurn);
    EXPECT_EQ(f.hub.count("GET /v1/pen-pals"), 2u);  // the inbox was read after the start

    // The pen pal writes back; the next sync stores the card and acknowledges it.
    f.hub.penPalWrites(relationship.text(), "road", "lisbon");
    f.now = f.now.advanced(PenPalFlow::restInterval);
    f.sync();
    ASSERT_EQ(f.state().cards.size(), 2u);
    const PenPalCard incoming = f.state().cards.back();
    EXPECT_TRUE(incoming.isIncoming());
    EXPECT_TRUE(incoming.acknowledged);  // read again after the hub took the acknowledgement
    EXPECT_TRUE(f.state().relations.front().yourTurn);
    EXPECT_EQ(f.hub.count("POST /v1/pen-pals/ack"), 1u);

    // Read once the mail that carries it has come, and answered.
    f.now = incoming.delivery->deliverAt.advanced(2 * 86400);
    f.penPals->markCardRead(incoming.id);
    ASSERT_TRUE(f.penPals->canReplyToPenPal(relationship));
    ASSERT_TRUE(f.penPals->queueCard(PenPalCategory::recommend,
                                     PenPalPendingCard::Target::relationship(relationship), ownPet));
    f.settle(PenPalFlow::taskKey);
    EXPECT_EQ(f.state().cards.size(), 3u);
    EXPECT_FALSE(f.state().relations.front().yourTurn);
    EXPECT_EQ(f.hub.relationships()[0]["cards"].size(), 3u);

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
    EXPECT_TRUE(f.state().relations.front().endedAt.has_value());
    EXPECT_FALSE(f.penPals->syncedGeneration().has_value());

    f.now = f.now.advanced(PenPalFlow::busyInterval);
    f.sync();
    EXPECT_FALSE(f.state().pendingEnd.has_value());
    EXPECT_TRUE(f.hub.relationships()[0].contains("endedAt"));
    EXPECT_TRUE(f.state().relations.front().endedAt.has_value());
}

TEST(PenPals, ABusyOrUnavailableHubDropsTheInvitationAndSaysWhy) {
    struct Case {
        StandInHub::Script script;
        bool busy;
        bool unavailable;
    };
    for (const Case& c :
         {Case{{.status = 400}, true, false}, Case{{.body = R"({"status":"unavailable"})"}, false, true},
          Case{{.body = R"({"status":"too_soon"})"}, false, false}}) {
        PenPalFixture f;
        f.sync();
        f.hub.script("POST /v1/pen-pals/start", c.script);
        ASSERT_TRUE(f.penPals->queueCard(PenPalCategory::greeting,
                                         PenPalPendingCard::Target::letter(hubLetterID), ownPet));
        f.settle(PenPalFlow::taskKey);
        EXPECT_FALSE(f.state().pendingCard.has_value()) << c.script.body;
        EXPECT_EQ(f.penPals->busyInvitation().has_value(), c.busy) << c.script.body;
        EXPECT_EQ(f.state().unavailableLetterIds.size(), c.unavailable ? 1u : 0u) << c.script.body;
        EXPECT_EQ(f.penPals->canStartPenPal(forwardedLetter()), !c.unavailable) << c.script.body;
    }
}

}  // namespace
}  // namespace roam::app
