/*
 * Checks how an open claim for a stray letter ends: with the hub's letter, with the local
 * fallback, or not yet. The fixture puts the claim into the journey and builds the claim flow
 * beside the participation flow, whose confirmed join opens the route to the hub. Most tests
 * refresh the configuration first, then begin the claim, settle its task and look at the pending
 * claim and the stored letters. A clear "no" from the hub uses up the claim, while silence or
 * failure leaves it open.
 */
#include "TallyRoam/Flows/Hub/StrayLetterClaimFlow.hpp"

#include <gtest/gtest.h>

#include <array>

#include "CorrespondenceFixture.hpp"

namespace roam::app {
namespace {

using namespace testsupport;
using namespace std::chrono_literals;
using Document = StandInHub::Document;

// The first id names the user's claim and travels to the hub; the second names the letter the hub
// hands out.
const Uuid claimID = *Uuid::parse("0E7C1A52-1B3D-4C0E-8F4A-7D2B9C6E5A10");
const Uuid hubLetterID = *Uuid::parse("5B0C3C29-6F0A-4A4E-9E52-0C6B4B7C9A11");

// The letter the pet found on the road, which the journey keeps when the hub gives none.
StrayLetter localLetter() {
    // The tests compare this letter as a whole, so a field the flow added or changed on the
    // fallback would show.
    StrayLetter letter;
    letter.id = "local-7";
    letter.foundDate = "2026-03-14";
    letter.sender = {{"zh-Hans", "小狐狸"}, {"en", "Little Fox"}};
    letter.addressee = {{"zh-Hans", "你"}, {"en", "You"}};
    letter.envelope = {{"zh-Hans", "信封"}, {"en", "An envelope"}};
    letter.reply = {{"zh-Hans", "回信"}, {"en", "A reply"}};
    return letter;
}

// A journey with an open claim, the user joining (the hub hears it at the first refresh), and the claim
// flow beside the participation flow.
struct ClaimFixture : CorrespondenceFixture {
    // Held by pointer so that start() can replace the flow with one that has another watchdog.
    std::unique_ptr<StrayLetterClaimFlow> claims;

    explicit ClaimFixture(const char* choice = "joining")
        : CorrespondenceFixture(Json{{"state", choice}, {"version", 3}}, [](JourneyState& journey) {
              // The claim carries its own fallback, so it can be closed with a letter even when
              // the hub gives none.
              journey.pendingStrayLetterClaim =
                  StrayLetterClaim{.id = claimID,
                                   .requestedAt = fixedNow(),
                                   .appearance = {.species = "pigeon", .stage = "teen"},
                                   .fallback = localLetter()};
          }) {
        // Runs after the base is built, because start() dereferences the model and the
        // participation flow.
        start();
    }
    // The long default keeps the watchdog out of ordinary tests; the failure test passes 300 ms
    // instead. The clock is handed over as a lambda, so the flow sees each later change to `now`.
    void start(std::chrono::milliseconds watchdog = 60s) {
        claims = std::make_unique<StrayLetterClaimFlow>(
            *model, *flow, client, tasks, [this] { return now; }, watchdog);
    }
    // The hub's configuration fetched by the client and handed to the flows, as the tick does.
    void refreshed(bool strayLetters = true) {
        // The switch is set before the fetch, or the client would hand on the old value. Settling
        // afterwards gives the join time to be confirmed, without which the route stays shut.
        hub.config["strayLettersEnabled"] = strayLetters;
        flow->configurationRefreshed(client->refreshConfig(Instant::now()));
        settle();
    }
    // Gives a shared empty list when the journey has none, so callers can test empty() without
    // checking the optional. The reference points into the model's state and should not be held
    // across a change.
    const std::vector<StrayLetter>& letters() const {
        static const std::vector<StrayLetter> none;
        return model->state()->strayLetters ? *model->state()->strayLetters : none;
    }
};

TEST(StrayLetterClaims, AClaimedLetterIsStoredWithItsOriginAndKeptAfterARestart) {
    ClaimFixture f;
    f.refreshed();
    f.hub.dropStrayLetter(hubLetterID.text(), "kyoto", Document{{"species", "snail"}, {"stage", "juvenile"}});
    ASSERT_TRUE(f.flow->canUseHubStrayLetters());
    // Two minutes pass before the claim, so the hubClaimedAt check below can tell the time of the
    // claim from the fixture's starting time.
    f.now = f.now.advanced(120);
    f.claims->begin();
    f.settle(StrayLetterClaimFlow::taskKey);

    EXPECT_FALSE(f.model->state()->pendingStrayLetterClaim.has_value());
    ASSERT_FALSE(f.letters().empty());
    const StrayLetter& letter = f.letters().front();
    EXPECT_EQ(letter.letterId, hubLetterID);
    EXPECT_EQ(letter.originCityId, "kyoto");
    EXPECT_EQ(letter.senderAppearance, (EncounterAppearance{.species = "snail", .stage = "juvenile"}));
    EXPECT_EQ(letter.foundDate, "2026-03-14");
    EXPECT_EQ(letter.hubClaimedAt, f.now);
    // The hub's letter gets its own wording: the fallback's sender would read "Little Fox" here.
    EXPECT_EQ(letter.sender.at("en"), "A fellow traveller");
    EXPECT_EQ(letter.addressee.at("zh-Hans"), "拾到这封信的你");
    // The hub was given just the id "kyoto"; the names are filled in while the letter is stored.
    ASSERT_TRUE(letter.originCityNames.has_value());
    EXPECT_FALSE(letter.originCityNames->at("en").empty());
    // The claim is the last request sent. It carries the id kept in the journey, not one made up
    // for the request.
    const auto claimSent = f.hub.received().back();
    EXPECT_EQ(Document::parse(claimSent.body)["clientClaimId"], claimID.text());

    // A copy, since `letter` is a reference into the state and must not be relied on across the
    // restart.
    const StrayLetter stored = letter;
    f.restart();
    EXPECT_FALSE(f.model->state()->pendingStrayLetterClaim.has_value());
    ASSERT_FALSE(f.letters().empty());
    EXPECT_EQ(f.letters().front(), stored);
}

TEST(StrayLetterClaims, TheLocalLetterServesWhenTheHubHasNoneOrRefuses) {
    struct Case {
        const char* what;
        std::optional<StandInHub::Script> script;
    };
    // The third answer does say "claimed", but its writer has the stage "adult", which
    // validStrayAppearance does not accept, so the letter is turned away and the local one serves.
    const std::array cases{
        Case{"the exchange is empty", std::nullopt},
        Case{"gone", StandInHub::Script{.status = 410}},
        Case{"a writer of no known form",
             StandInHub::Script{
                 .body = Document{{"status", "claimed"},
                                  {"letter",
                                   {{"letterId", hubLetterID.text()},
                                    {"originCityId", "kyoto"},
                                    {"senderAppearance", {{"species", "snail"}, {"stage", "adult"}}}}}}
                             .dump()}},
    };
    for (const Case& c : cases) {
        ClaimFixture f;
        f.refreshed();
        if (c.script)
            f.hub.script("POST /v1/stray-letters/claim", *c.script);
        f.claims->begin();
        f.settle(StrayLetterClaimFlow::taskKey);
        EXPECT_FALSE(f.model->state()->pendingStrayLetterClaim.has_value()) << c.what;
        ASSERT_FALSE(f.letters().empty()) << c.what;
        EXPECT_EQ(f.letters().front(), localLetter()) << c.what;
    }
}

TEST(StrayLetterClaims, AnUnansweredOrFailedClaimStaysOpenForTheNextTrigger) {
    struct Case {
        const char* what;
        StandInHub::Script script;
    };
    // The delayed body says "empty", which would close the claim if it came in time. With 30 s of
    // delay against a 300 ms watchdog it does not, so the claim must stay open.
    const std::array cases{
        Case{"past the watchdog", {.body = R"({"status":"empty"})", .delay = 30s}},
        Case{"the hub fails", {.status = 503}},
        Case{"asked to slow down", {.status = 429, .retryAfter = 60}},
    };
    for (const Case& c : cases) {
        ClaimFixture f;
        // Replaces the flow built by the constructor before anything has begun on it.
        f.start(300ms);
        f.refreshed();
        f.hub.script("POST /v1/stray-letters/claim", c.script);
        f.claims->begin();
        f.settle(StrayLetterClaimFlow::taskKey);
        EXPECT_TRUE(f.model->state()->pendingStrayLetterClaim.has_value()) << c.what;
        // No fallback is handed out either, because the hub may still give a letter at the next
        // trigger.
        EXPECT_TRUE(f.letters().empty()) << c.what;
    }
}

TEST(StrayLetterClaims, AClaimWaitsWhileTheRouteMayOpenAndEndsLocallyWhenItIsClosed) {
    ClaimFixture joining("joining");
    // The configuration is known but nothing is settled, so the join is not confirmed yet. begin()
    // sends no claim, and settleUnavailable() must not give up on a route that may still open.
    joining.flow->configurationRefreshed(joining.hubConfig());
    joining.claims->begin();
    joining.claims->settleUnavailable();
    EXPECT_TRUE(joining.model->state()->pendingStrayLetterClaim.has_value());
    EXPECT_EQ(joining.hub.count("POST /v1/stray-letters/claim"), 0u);

    ClaimFixture unknown;  // the hub's switch not read yet
    unknown.claims->settleUnavailable();
    EXPECT_TRUE(unknown.model->state()->pendingStrayLetterClaim.has_value());

    // Here the hub's switch is known to be off, so waiting is pointless and the fallback closes
    // the claim.
    ClaimFixture closed;
    closed.refreshed(false);
    closed.claims->settleUnavailable();
    EXPECT_FALSE(closed.model->state()->pendingStrayLetterClaim.has_value());
    EXPECT_EQ(closed.letters().front(), localLetter());

    // The hub is open this time; the user's own encounters switch is what closes the route.
    ClaimFixture off;
    off.refreshed();
    off.model->setEncountersEnabled(false);
    off.claims->settleUnavailable();
    EXPECT_FALSE(off.model->state()->pendingStrayLetterClaim.has_value());
}

TEST(StrayLetterClaims, AcceptsOnlyThePetFormsAndPlainSpeciesIds) {
    // A species id may have up to 128 characters: 128 pass, 129 fail, and so do an empty id and
    // one with a space. Stages are matched exactly, so "Teen" fails where "teen" passes.
    const std::array<std::pair<EncounterAppearance, bool>, 7> cases{{
        {{.species = "snail", .stage = "teen"}, true},
        {{.species = std::string(128, 'a'), .stage = "hatchling"}, true},
        {{.species = std::string(129, 'a'), .stage = "hatchling"}, false},
        {{.species = "sea snail", .stage = "juvenile"}, false},
        {{.species = "", .stage = "juvenile"}, false},
        {{.species = "snail", .stage = "Teen"}, false},
        {{.species = "snail", .stage = "egg"}, false},
    }};
    // The message prints the length, which tells the long ids apart without filling the log.
    for (const auto& [appearance, valid] : cases)
        EXPECT_EQ(StrayLetterClaimFlow::validStrayAppearance(appearance), valid) << appearance.species.size();
}

}  // namespace
}  // namespace roam::app
