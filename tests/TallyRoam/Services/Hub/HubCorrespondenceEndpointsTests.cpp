#include <gtest/gtest.h>

#include <array>

#include "HubClientFixture.hpp"
#include "TallyRoam/Services/Hub/HubClient.hpp"

namespace roam::app {
namespace {

using testsupport::StandInHub;
using Kind = HubClientError::Kind;
using Document = StandInHub::Document;

const Uuid letterID = *Uuid::parse("5B0C3C29-6F0A-4A4E-9E52-0C6B4B7C9A11");
const EncounterAppearance fox{.species = "fox", .stage = "teen"};
// The JSON form of fox. Decoded answers are compared with fox, while this form is planted in the
// hub or expected in a request body, so the two must be changed together.
const Document foxDocument{{"species", "fox"}, {"stage", "teen"}};

struct CorrespondenceFixture : testsupport::HubClientFixture {
    // Each call draws a new random id, so two calls are two separate claims. To repeat a claim, a
    // test has to keep the value it got.
    StrayLetterClaim claim() const {
        return {.id = Uuid::random(), .requestedAt = Instant::now(), .appearance = fox, .fallback = {}};
    }
};

// Gives back the HubClientError that the call threw, or nothing if it returned. Exceptions of
// other types pass through, so an unexpected one still fails the test.
template <class Call>
std::optional<HubClientError> failure(Call call) {
    try {
        call();
    } catch (const HubClientError& error) {
        return error;
    }
    return std::nullopt;
}

TEST(HubStrayLetters, JoiningNeedsOnlyAHubAndChecksTheAnsweredVersion) {
    CorrespondenceFixture f;  // the defaults: stray letters off
    f.hub.config["strayLettersEnabled"] = false;
    const auto joined = f.client().setStrayLetterParticipation(true, 4);
    EXPECT_EQ(joined.status, StrayParticipationResult::Status::disabled);  // the hub's own switch is off
    EXPECT_EQ(f.hub.received().back().body, R"({"choiceVersion":4})");
    EXPECT_EQ(failure([&] { f.client().claimStrayLetter(f.claim()); })->kind(), Kind::disabled);
    // Still only the join request: the claim was refused before anything was sent.
    EXPECT_EQ(f.hub.received().size(), 1u);

    struct Case {
        std::int64_t version;
        bool accepted;
    };
    // 9007199254740991 is 2^53 - 1, the largest version accepted; one more is refused, and so is a
    // negative one. The request carries 5 each time, so the answered version need not equal the
    // one sent.
    for (const Case c : {Case{9007199254740991, true}, Case{9007199254740992, false}, Case{-1, false}}) {
        f.hub.script(
            "POST /v1/stray-letters/leave",
            {.body =
                 Document{{"status", "ok"}, {"choiceVersion", c.version}, {"participating", false}}.dump(),
             .times = 1});
        const auto failed = failure([&] { f.client().setStrayLetterParticipation(false, 5); });
        EXPECT_EQ(!failed, c.accepted) << c.version;
    }
    // A status outside the known set fails while the answer is being decoded, even though the
    // other fields are well formed.
    f.hub.script("POST /v1/stray-letters/join",
                 {.body = R"({"status":"maybe","choiceVersion":1,"participating":true})"});
    EXPECT_THROW(f.client().setStrayLetterParticipation(true, 6), DecodingError);
}

TEST(HubStrayLetters, AClaimGivesTheLetterOrTheFallbackAndRetriesOnlyWhatIsWorthIt) {
    CorrespondenceFixture f;
    // An empty configuration does not mention stray letters, and the calls below go through; it
    // takes an explicit false to stop them, as the receipts test shows at its end.
    f.configure(Document::object());
    f.client().setStrayLetterParticipation(true, 1);
    f.hub.dropStrayLetter(letterID.text(), "lisbon", foxDocument);
    const StrayLetterClaim claim = f.claim();
    const auto claimed = f.client().claimStrayLetter(claim);
    ASSERT_TRUE(claimed.claimed.has_value());
    EXPECT_EQ(claimed.claimed->letterId, letterID);
    EXPECT_EQ(claimed.claimed->senderAppearance, fox);
    // The pool is already empty here, so an equal answer shows that resending a claim under its
    // old id brings back the same letter instead of losing it.
    EXPECT_EQ(f.client().claimStrayLetter(claim), claimed);                 // the same claim asked again
    EXPECT_EQ(f.client().claimStrayLetter(f.claim()), StrayClaimResult{});  // the pool is empty

    struct Case {
        int status;
        const char* body;
        std::optional<long> failsWith;  // none: fallback
    };
    // Statuses 408, 429 and 500 come out as errors carrying that status, so the caller can ask
    // again. Statuses 404 and 409, and a 200 whose body cannot be used (a claim without its
    // letter, a letter under the status held, or no JSON at all), end quietly in the empty result.
    const std::array cases{
        Case{404, "", std::nullopt},
        Case{409, "", std::nullopt},
        Case{408, "", 408},
        Case{429, "", 429},
        Case{500, "", 500},
        Case{200, R"({"status":"claimed"})", std::nullopt},
        Case{
            200,
            R"({"status":"held","letter":{"letterId":"5B0C3C29-6F0A-4A4E-9E52-0C6B4B7C9A11","originCityId":"x","senderAppearance":{"species":"a","stage":"teen"}}})",
            std::nullopt},
        Case{200, "<html>", std::nullopt},
    };
    for (const Case& c : cases) {
        // Every answer carries the retry delay, including those that end in the fallback, so the
        // delay alone does not turn an answer into an error.
        f.hub.script("POST /v1/stray-letters/claim",
                     {.status = c.status, .body = c.body, .retryAfter = 30, .times = 1});
        // The inner check runs only if the claim returns. If it throws, failed holds the error, so
        // one statement covers both kinds of row.
        const auto failed =
            failure([&] { EXPECT_EQ(f.client().claimStrayLetter(f.claim()), StrayClaimResult{}); });
        EXPECT_EQ(failed ? std::optional(failed->status()) : std::nullopt, c.failsWith) << c.status << c.body;
    }
}

TEST(HubStrayLetters, ForwardsReceiptsAndAcknowledgements) {
    CorrespondenceFixture f;
    f.configure(Document::object());
    const auto forwarded = f.client().forwardStrayLetter(letterID, fox);
    EXPECT_EQ(forwarded.status, "forwarded");
    EXPECT_TRUE(forwarded.forwardedAt.has_value());
    EXPECT_EQ(f.hub.forwardedLetters(), std::set<std::string>{letterID.text()});
    EXPECT_EQ(f.hub.received().back().target, "/v1/stray-letters/" + letterID.text() + "/forward");
    // The star stands for the letter id in the path. The forwarding time may be absent, but one
    // that is present must be readable: the bare date in the next script is refused.
    f.hub.script("POST /v1/stray-letters/*/forward", {.body = R"({"status":"ok"})", .times = 1});
    EXPECT_FALSE(f.client().forwardStrayLetter(letterID, fox).forwardedAt.has_value());
    f.hub.script("POST /v1/stray-letters/*/forward",
                 {.body = R"({"status":"ok","forwardedAt":"2026-05-01"})", .times = 1});
    EXPECT_EQ(failure([&] { f.client().forwardStrayLetter(letterID, fox); })->kind(), Kind::invalidResponse);

    f.hub.forwardByAnother(letterID.text(), "porto", foxDocument);
    const auto receipts = f.client().strayLetterReceipts();
    ASSERT_TRUE(receipts.has_value());
    ASSERT_EQ(receipts->size(), 1u);
    EXPECT_EQ(receipts->front().originCityId, "porto");
    f.client().ackStrayLetter(letterID);
    // After the acknowledgement the list is present but empty, which is a different answer from
    // the nullopt that a disabled hub gives below.
    EXPECT_EQ(f.client().strayLetterReceipts(), std::vector<StrayReceipt>{});

    f.hub.script("GET /v1/stray-letters/receipts",
                 {.body = R"({"status":"disabled","receipts":[]})", .times = 1});
    EXPECT_EQ(f.client().strayLetterReceipts(), std::nullopt);
    // Even a disabled answer must carry its receipts field; without it decoding fails before the
    // status counts.
    f.hub.script("GET /v1/stray-letters/receipts", {.body = R"({"status":"disabled"})", .times = 1});
    EXPECT_THROW(f.client().strayLetterReceipts(), DecodingError);
    f.hub.script("GET /v1/stray-letters/receipts",
                 {.body = R"({"status":"later","receipts":[]})", .times = 1});
    EXPECT_EQ(failure([&] { f.client().strayLetterReceipts(); })->kind(), Kind::invalidResponse);
    // For an acknowledgement the status gone is reported as disabled, not as an invalid response.
    f.hub.script("POST /v1/stray-letters/*/ack", {.body = R"({"status":"gone"})", .times = 1});
    EXPECT_EQ(failure([&] { f.client().ackStrayLetter(letterID); })->kind(), Kind::disabled);

    f.configure({{"strayLettersEnabled", false}});
    const std::size_t sent = f.hub.received().size();
    EXPECT_EQ(failure([&] { f.client().strayLetterReceipts(); })->kind(), Kind::disabled);
    EXPECT_EQ(failure([&] { f.client().forwardStrayLetter(letterID, fox); })->kind(), Kind::disabled);
    EXPECT_EQ(f.hub.received().size(), sent);
}

TEST(HubPenPals, SendsEachCardToItsPathAndReadsTheInbox) {
    CorrespondenceFixture f;  // the defaults: no same-ride flag yet
    const PenPalPendingCard toLetter{.id = Uuid::random(),
                                     .target = PenPalPendingCard::Target::letter(letterID),
                                     .category = PenPalCategory::road,
                                     .cityId = "lisbon",
                                     .appearance = fox};
    // Only the target differs from toLetter, so the refusal is due to the passage. It happens
    // before sending, as the empty request list shows.
    PenPalPendingCard toPassage = toLetter;
    toPassage.target = PenPalPendingCard::Target::passage(Uuid::random());
    EXPECT_EQ(failure([&] { f.client().sendPenPalCard(toPassage); })->kind(), Kind::disabled);
    EXPECT_TRUE(f.hub.received().empty());

    const auto started = f.client().sendPenPalCard(toLetter);
    ASSERT_TRUE(started.relationship.has_value());
    const auto sent = f.hub.received().back();
    EXPECT_EQ(sent.target, "/v1/pen-pals/start");
    // The body is compared whole, so an extra field would fail the test as surely as a missing
    // one.
    EXPECT_EQ(sent.body, Document({{"appearance", foxDocument},
                                   {"category", "road"},
                                   {"cityId", "lisbon"},
                                   {"clientCardId", toLetter.id.text()},
                                   {"letterId", letterID.text()}})
                             .dump());

    PenPalPendingCard reply = toLetter;
    reply.id = Uuid::random();
    reply.target = PenPalPendingCard::Target::relationship(started.relationship->relationshipId);
    // The first card has just gone out, so the turn is with the other side. That is an ordinary
    // status in the result, not an exception.
    EXPECT_EQ(f.client().sendPenPalCard(reply).status, PenPalWriteStatus::notYourTurn);
    EXPECT_EQ(f.hub.received().back().target, "/v1/pen-pals/send");
    // The kind of target decides both the path and which id is sent: a reply no longer names the
    // letter.
    EXPECT_FALSE(Document::parse(f.hub.received().back().body).contains("letterId"));

    for (const char* status : {"busy", "too_soon"}) {
        f.hub.script("POST /v1/pen-pals/send", {.body = Document{{"status", status}}.dump(), .times = 1});
        EXPECT_FALSE(f.client().sendPenPalCard(reply).relationship.has_value()) << status;
    }
    // A refused card may come without a relationship, as in the loop above, but ok promises one,
    // so its absence makes the answer invalid.
    f.hub.script("POST /v1/pen-pals/send", {.body = R"({"status":"ok"})", .times = 1});
    EXPECT_EQ(failure([&] { f.client().sendPenPalCard(reply); })->kind(), Kind::invalidResponse);

    const PenPalInbox inbox = f.client().penPals();
    ASSERT_EQ(inbox.relationships.size(), 1u);
    // Still one card: neither the reply out of turn nor the scripted answers added any.
    EXPECT_EQ(inbox.relationships[0].cards.size(), 1u);
    EXPECT_FALSE(inbox.rideInvitations.has_value());
    f.hub.script(
        "GET /v1/pen-pals",
        {.body = R"({"status":"ok","enabled":false,"relationships":[],"rideInvitations":[]})", .times = 1});
    // An empty invitation list stays distinct from a missing one, which was nullopt just above.
    EXPECT_EQ(f.client().penPals().rideInvitations, std::vector<RideInvitation>{});
    // The inbox treats a disabled status as an invalid response, whereas the receipts call turns
    // it into nullopt.
    f.hub.script("GET /v1/pen-pals",
                 {.body = R"({"status":"disabled","enabled":false,"relationships":[]})", .times = 1});
    EXPECT_EQ(failure([&] { f.client().penPals(); })->kind(), Kind::invalidResponse);
    f.hub.script(
        "GET /v1/pen-pals",
        {.body = R"({"status":"ok","enabled":true,"relationships":[{"relationshipId":"x"}]})", .times = 1});
    EXPECT_THROW(f.client().penPals(), DecodingError);
}

TEST(HubPenPals, AcknowledgementsAndEndsReportTheirStatus) {
    CorrespondenceFixture f;
    // Not being on turn gives false and ok gives true; a status that is not known throws instead
    // of counting as either.
    f.hub.script("POST /v1/pen-pals/ack", {.body = R"({"status":"not_your_turn"})", .times = 1});
    EXPECT_FALSE(f.client().acknowledgePenPalCard(letterID));
    f.hub.script("POST /v1/pen-pals/ack", {.body = R"({"status":"ok"})", .times = 1});
    EXPECT_TRUE(f.client().acknowledgePenPalCard(letterID));
    EXPECT_EQ(f.hub.received().back().body, R"({"cardId":")" + letterID.text() + R"("})");
    f.hub.script("POST /v1/pen-pals/ack", {.body = R"({"status":"whatever"})", .times = 1});
    EXPECT_THROW(f.client().acknowledgePenPalCard(letterID), DecodingError);
    // Ending a pen pal returns no value, so a status such as unavailable can reach the caller only
    // as an error.
    f.hub.script("POST /v1/pen-pals/end", {.body = R"({"status":"unavailable"})", .times = 1});
    EXPECT_EQ(failure([&] { f.client().endPenPal(letterID); })->kind(), Kind::invalidResponse);
    f.hub.script("POST /v1/pen-pals/end", {.body = R"({"status":"ok"})", .times = 1});
    f.client().endPenPal(letterID);

    const HubClient none({});
    EXPECT_EQ(failure([&] { HubClient({}).penPals(); })->kind(), Kind::disabled);
}

}  // namespace
}  // namespace roam::app
