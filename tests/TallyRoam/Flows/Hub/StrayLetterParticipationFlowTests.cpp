/*
 * Checks how the user's choice to join or leave the letter exchange is kept, sent and confirmed.
 * Each choice has a version and passes through joining or leaving until the hub confirms it as
 * joined or off; the gate to the hub's letters opens at joined. Sending waits until the hub's
 * configuration has been handed over, and after trouble until the retry time on the fixture's
 * clock. The bodies the hub received show what was sent and in which order.
 */
#include "TallyRoam/Flows/Hub/StrayLetterParticipationFlow.hpp"

#include <gtest/gtest.h>

#include <array>

#include "CorrespondenceFixture.hpp"

namespace roam::app {
namespace {

using namespace testsupport;
using State = StrayLetterChoice::State;
using ParticipationFixture = CorrespondenceFixture;
using namespace std::chrono_literals;

TEST(StrayLetterParticipation, AJoinConfirmedByTheHubOpensTheGate) {
    ParticipationFixture f;
    // Set first, because the consent is shown over the main window.
    f.facts.mainWindowPresented = true;
    f.flow->showConsentIfNeeded();
    EXPECT_TRUE(f.flow->showingConsent());
    f.flow->setParticipating(true);
    EXPECT_FALSE(f.flow->showingConsent());
    // The first choice gets version 1 and is stored as joining, so the gate stays shut until the
    // hub answers.
    EXPECT_EQ(f.flow->choice(), (StrayLetterChoice{State::joining, 1}));
    EXPECT_TRUE(f.participationBodies().empty());  // the hub's switch is not known yet

    f.flow->configurationRefreshed(f.hubConfig());
    f.settle();
    EXPECT_EQ(f.participationBodies(), std::vector<std::string>{R"(join {"choiceVersion":1})"});
    EXPECT_EQ(f.flow->choice(), (StrayLetterChoice{State::joined, 1}));
    // The confirmed state is also written to the defaults, in the form from which the fixtures
    // below start.
    EXPECT_EQ(f.defaults.value("strayLetterParticipation"), (Json{{"state", "joined"}, {"version", 1}}));
    EXPECT_TRUE(f.flow->canUseHubStrayLetters());
    EXPECT_EQ(f.exchangesBegun, 2);  // after the choice, and after the hub confirmed it

    // The gate closes while the user's hub records are being deleted, and the choice is not sent then.
    f.tasks.start(StrayLetterParticipationFlow::deleteTaskKey);
    EXPECT_FALSE(f.flow->canUseHubStrayLetters());
    // The new choice raises the version from 1 to 2 at once, even though it cannot be sent during
    // the deletion.
    f.flow->setParticipating(false);
    EXPECT_EQ(f.flow->choice(), (StrayLetterChoice{State::leaving, 2}));
    EXPECT_EQ(f.withdrawals, 1);
    f.settle();
    // Still just the join from before: the leave was held back.
    EXPECT_EQ(f.participationBodies().size(), 1u);
    f.tasks.finish(StrayLetterParticipationFlow::deleteTaskKey);
    // The end of the deletion sends nothing by itself here; the next sync takes the waiting choice
    // along.
    f.flow->sync(true);
    f.settle();
    EXPECT_EQ(f.participationBodies().back(), R"(leave {"choiceVersion":2})");
    EXPECT_EQ(f.flow->choice(), (StrayLetterChoice{State::off, 2}));
}

TEST(StrayLetterParticipation, AnEarlierFormOfJoinedIsConfirmedAgain) {
    ParticipationFixture f(Json("joined"));
    // The older form is a bare string without a version. It is read as joining with version 1, so
    // the hub is asked again before the gate opens.
    EXPECT_EQ(f.flow->choice(), (StrayLetterChoice{State::joining, 1}));
    f.flow->configurationRefreshed(f.hubConfig());
    f.settle();
    EXPECT_EQ(f.participationBodies(), std::vector<std::string>{R"(join {"choiceVersion":1})"});
    EXPECT_EQ(f.flow->choice()->state, State::joined);
}

TEST(StrayLetterParticipation, AHubHoldingAnotherChoiceIsOutbidOnceAtOnceThenAfterAWait) {
    ParticipationFixture f(Json{{"state", "joining"}, {"version", 5}});
    // Both answers claim version 12 with participating false. The join goes out as 5, is raised
    // over 12 to 13 and sent again at once; the second answer raises it to 14, which has to wait.
    f.hub.script("POST /v1/stray-letters/join",
                 {.body = R"({"status":"ok","choiceVersion":12,"participating":false})", .times = 2});
    f.flow->configurationRefreshed(f.hubConfig());
    // The second request follows without a call from the test, so this waits for both bodies and
    // an idle task.
    ASSERT_TRUE(waitUntil(
        [&] { return f.participationBodies().size() == 2 && !f.tasks.isRunning("stray-participation"); },
        60s));
    EXPECT_EQ(f.participationBodies()[1], R"(join {"choiceVersion":13})");
    // The second disagreement raises again, and waits.
    EXPECT_EQ(f.flow->choice(), (StrayLetterChoice{State::joining, 14}));
    ASSERT_TRUE(f.flow->retry().has_value());
    EXPECT_EQ(f.flow->retry()->delay, 30);

    // The clock has not moved, so the 30 s are not over and this call must send nothing.
    f.flow->sync(true);  // held back
    f.now = f.now.advanced(30);
    f.flow->sync(true);
    f.settle();
    EXPECT_EQ(f.participationBodies().back(), R"(join {"choiceVersion":14})");
    EXPECT_EQ(f.flow->choice(), (StrayLetterChoice{State::joined, 14}));
    EXPECT_FALSE(f.flow->retry().has_value());

    // A hub that confirms with a lower version leaves the local one.
    ParticipationFixture g(Json{{"state", "joining"}, {"version", 7}});
    g.hub.script("POST /v1/stray-letters/join",
                 {.body = R"({"status":"ok","choiceVersion":3,"participating":true})"});
    g.flow->configurationRefreshed(g.hubConfig());
    g.settle();
    // The stored version does not go down: the hub said 3, and 7 stays.
    EXPECT_EQ(g.flow->choice(), (StrayLetterChoice{State::joined, 7}));
}

TEST(StrayLetterParticipation, FailuresBackOffFromThirtySecondsToFifteenMinutes) {
    ParticipationFixture f(Json{{"state", "joining"}, {"version", 2}});
    f.hub.script("POST /v1/stray-letters/join", {.status = 503});
    f.flow->configurationRefreshed(f.hubConfig());
    f.settle();
    // Holds the delay after the first failure; the loop adds six more.
    std::vector<double> delays{f.flow->retry()->delay};
    for (int attempt = 0; attempt < 6; ++attempt) {
        // Moves the clock exactly to the retry time, which must already allow the next attempt.
        f.now = f.flow->retry()->after;
        f.flow->sync(true);
        f.settle();
        delays.push_back(f.flow->retry()->delay);
    }
    // The delay doubles from 30 s, and 960 after 480 is cut to 900, where it stays.
    EXPECT_EQ(delays, (std::vector<double>{30, 60, 120, 240, 480, 900, 900}));
    EXPECT_EQ(f.participationBodies().size(), 7u);
    // A failure is not a disagreement, so the version is not raised and the choice keeps waiting.
    EXPECT_EQ(f.flow->choice(), (StrayLetterChoice{State::joining, 2}));
}

TEST(StrayLetterParticipation, LeavingIsSentWhateverTheSwitchesSay) {
    ParticipationFixture f;
    // The user's switch and the hub's are both off. Joining would be held back, but a leave must
    // reach the hub all the same.
    f.model->setEncountersEnabled(false);
    f.flow->configurationRefreshed(f.hubConfig(false));
    f.flow->endParticipation();  // no choice yet, the hub's switch known
    EXPECT_EQ(f.flow->choice(), (StrayLetterChoice{State::leaving, 1}));
    f.flow->sync(true);
    f.settle();
    EXPECT_EQ(f.participationBodies(), std::vector<std::string>{R"(leave {"choiceVersion":1})"});
    EXPECT_EQ(f.flow->choice()->state, State::off);

    // With the switch unknown and no hub, declining records "off" and sends nothing.
    ParticipationFixture g;
    // The client without a hub has to be in place before the flow is rebuilt, because the flow
    // receives it when constructed.
    g.client = std::make_shared<HubClient>(HubClientOptions{});
    g.flow = std::make_unique<StrayLetterParticipationFlow>(
        *g.model, g.facts, g.client, g.tasks, [&] { return g.now; }, StrayLetterParticipationFlow::Hooks{});
    g.flow->setParticipating(false);
    // With no hub to tell, the choice goes straight to off and skips leaving, which would wait for
    // an answer.
    EXPECT_EQ(g.flow->choice(), (StrayLetterChoice{State::off, 1}));
    EXPECT_TRUE(g.hub.received().empty());
}

}  // namespace
}  // namespace roam::app
