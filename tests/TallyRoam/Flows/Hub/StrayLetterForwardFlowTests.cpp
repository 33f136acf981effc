/*
 * Checks the two ways forwarded letters meet the hub: reporting a letter the user passed on, and
 * pulling receipts for letters the user wrote. The fixture joins the exchange first, since both
 * need the open route, and then each test begins one of the two tasks and settles it under its own
 * key. The letter's forwardReported field carries the progress of a report, and a stored day keeps
 * receipts from being pulled twice on one day.
 */
#include "TallyRoam/Flows/Hub/StrayLetterForwardFlow.hpp"

#include <gtest/gtest.h>

#include <array>

#include "CorrespondenceFixture.hpp"
#include "RoamCore/Rules/Correspondence/StrayLetterRules.hpp"
#include "RoamCore/Support/DayKey.hpp"

namespace roam::app {
namespace {

using namespace testsupport;
using namespace std::chrono_literals;
using Document = StandInHub::Document;

// The first letter was claimed from the hub and is passed on by the user; the second was written
// by the user and is passed on by someone else.
const Uuid hubLetterID = *Uuid::parse("5B0C3C29-6F0A-4A4E-9E52-0C6B4B7C9A11");
const Uuid ownLetterID = *Uuid::parse("9A8B7C6D-5E4F-4A3B-8C2D-1E0F9A8B7C6D");
const EncounterAppearance ownPet{.species = "pigeon", .stage = "teen"};

// A claimed hub letter, forwarded by the user when `reported` is present.
StrayLetter claimedLetter(Instant claimedAt, std::optional<bool> reported) {
    // forwardReported has three states: false waits to be reported, true has been reported, and an
    // absent value means there is nothing to report.
    StrayLetter letter = claimedHubLetter(hubLetterID, claimedAt);
    letter.forwardReported = reported;
    // Tests for presence, not for true: a letter still waiting with false was forwarded as well
    // and needs the pet's appearance.
    if (reported)
        letter.forwarderAppearance = ownPet;
    return letter;
}

struct ForwardFixture : CorrespondenceFixture {
    // Declared before the forward flow, which is built with a reference to it, so it is also
    // destroyed after it.
    std::unique_ptr<StrayLetterClaimFlow> claims;
    std::unique_ptr<StrayLetterForwardFlow> forwards;

    // The journey change goes to the base, so the letters are in place before the flows are built.
    explicit ForwardFixture(const std::function<void(JourneyState&)>& journeyChange = {})
        : CorrespondenceFixture(Json{{"state", "joining"}, {"version", 1}}, journeyChange) {
        start();
        flow->configurationRefreshed(client->refreshConfig(Instant::now()));
        settle();
    }
    void start() {
        claims = std::make_unique<StrayLetterClaimFlow>(*model, *flow, client, tasks, [this] { return now; });
        forwards = std::make_unique<StrayLetterForwardFlow>(*model, facts, *flow, *claims, client, tasks,
                                                            [this] { return now; });
    }
    // Needs a journey with at least one letter; the optional and the list are not checked.
    const StrayLetter& letter() const { return model->state()->strayLetters->front(); }
};

TEST(StrayLetterForwards, AForwardedLetterIsReportedAndAReceiptForTheUsersOwnIsKeptAfterARestart) {
    ForwardFixture f([&](JourneyState& journey) {
        journey.strayLetters =
            std::vector<StrayLetter>{claimedLetter(fixedNow().advanced(-3600), std::nullopt)};
    });
    ASSERT_TRUE(f.flow->canUseHubStrayLetters());

    // The user forwards the letter at the door.
    JourneyState journey = *f.model->state();
    // The rule changes the copy, and the flow sees the forward once setState stores it. It must
    // leave false behind, the mark by which the report below finds the letter.
    ASSERT_TRUE(StrayLetterRules::forwardStrayLetter(journey, "2026-03-14", Calendar::current(), ownPet));
    f.model->setState(journey);
    ASSERT_EQ(f.letter().forwardReported, false);
    f.forwards->beginForwardReports();
    f.settle(StrayLetterForwardFlow::forwardTaskKey);
    EXPECT_EQ(f.hub.forwardedLetters(), std::set<std::string>{hubLetterID.text()});
    EXPECT_EQ(f.letter().forwardReported, true);
    EXPECT_TRUE(f.letter().hubForwardedAt.has_value());
    EXPECT_EQ(Document::parse(f.hub.received().back().body)["appearance"]["species"], "pigeon");

    // Someone passed on a letter the user wrote.
    f.hub.forwardByAnother(ownLetterID.text(), "lisbon", Document{{"species", "snail"}, {"stage", "teen"}});
    f.forwards->beginReceiptPull();
    f.settle(StrayLetterForwardFlow::receiptTaskKey);
    ASSERT_TRUE(f.model->state()->strayLetterReceipts.has_value());
    ASSERT_EQ(f.model->state()->strayLetterReceipts->size(), 1u);
    EXPECT_EQ(f.model->state()->strayLetterReceipts->front().letterId, ownLetterID);
    // The day is kept in the same form as DayKey gives for the fixture's clock, and this is what
    // blocks the second pull below.
    EXPECT_EQ(f.model->state()->lastStrayReceiptPullDay, DayKey::string(f.now));
    EXPECT_EQ(f.hub.count("POST /v1/stray-letters/*/ack"), 1u);

    // Not again today.
    f.now = f.now.advanced(60);
    f.forwards->beginReceiptPull();
    // Counted without settling, because the call should not have started a request at all.
    EXPECT_EQ(f.hub.count("GET /v1/stray-letters/receipts"), 1u);

    const JourneyState kept = *f.model->state();
    f.restart();
    EXPECT_EQ(f.model->state()->strayLetters, kept.strayLetters);
    EXPECT_EQ(f.model->state()->strayLetterReceipts, kept.strayLetterReceipts);
}

TEST(StrayLetterForwards, EachAnswerDecidesTheLettersFate) {
    // claimedAgo is in seconds, and `reported` is the value forwardReported must end with.
    struct Case {
        const char* what;
        double claimedAgo;
        std::optional<StandInHub::Script> script;
        std::size_t requests;
        std::optional<bool> reported;
    };
    // A 404 clears the mark, since the hub will never take that letter, while a 500 or a strange
    // status leaves false for another attempt. Eight days are 691,200 s, past the week of 604,800
    // s, so that letter is dropped without a request.
    const std::array cases{
        Case{"reported", 3600, std::nullopt, 1, true},
        Case{"without a forward time", 3600, StandInHub::Script{.body = R"({"status":"forwarded"})"}, 1,
             true},
        Case{"unknown to the hub", 3600, StandInHub::Script{.status = 404}, 1, std::nullopt},
        Case{"the hub fails", 3600, StandInHub::Script{.status = 500}, 1, false},
        Case{"another status", 3600, StandInHub::Script{.body = R"({"status":"later"})"}, 1, false},
        Case{"past the week", 8 * 86400, std::nullopt, 0, std::nullopt},
    };
    for (const Case& c : cases) {
        ForwardFixture f([&](JourneyState& journey) {
            journey.strayLetters =
                std::vector<StrayLetter>{claimedLetter(fixedNow().advanced(-c.claimedAgo), false)};
        });
        if (c.script)
            f.hub.script("POST /v1/stray-letters/*/forward", *c.script);
        f.forwards->beginForwardReports();
        f.settle(StrayLetterForwardFlow::forwardTaskKey);
        EXPECT_EQ(f.hub.count("POST /v1/stray-letters/*/forward"), c.requests) << c.what;
        EXPECT_EQ(f.letter().forwardReported, c.reported) << c.what;
    }
}

TEST(StrayLetterForwards, AReceiptPullThatFindsTheExchangeClosedRecordsNoDay) {
    ForwardFixture f;
    // The answer arrives normally but says "disabled". Recording the day now would block receipts
    // until tomorrow if the exchange opened again.
    f.hub.script("GET /v1/stray-letters/receipts", {.body = R"({"status":"disabled","receipts":[]})"});
    f.forwards->beginReceiptPull();
    f.settle(StrayLetterForwardFlow::receiptTaskKey);
    EXPECT_FALSE(f.model->state()->lastStrayReceiptPullDay.has_value());
    f.forwards->beginReceiptPull();  // within 30 s
    EXPECT_EQ(f.hub.count("GET /v1/stray-letters/receipts"), 1u);
    // Exactly 30 s are enough: the hold is over at that moment, not after it.
    f.now = f.now.advanced(30);
    f.hub.clearScripts();
    f.forwards->beginReceiptPull();
    f.settle(StrayLetterForwardFlow::receiptTaskKey);
    EXPECT_EQ(f.hub.count("GET /v1/stray-letters/receipts"), 2u);
    // An empty list is still a full answer, so the day counts as done even with no receipts to
    // store.
    EXPECT_TRUE(f.model->state()->lastStrayReceiptPullDay.has_value());
    EXPECT_FALSE(f.model->state()->strayLetterReceipts.has_value());  // nothing arrived
}

}  // namespace
}  // namespace roam::app
