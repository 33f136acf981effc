/*
 * Checks how HubEncounterAdapter asks the hub to delete a device's records: the request goes out
 * signed and works only once, and a refusal comes back as an error that says whether to try again.
 */
#include <gtest/gtest.h>

#include "TallyRoam/Services/Encounters/HubEncounterAdapters.hpp"
#include "tests/TallyRoam/Services/Hub/HubClientFixture.hpp"

namespace roam::app {
namespace {

using testsupport::StandInHub;

// The base fixture is built first, so its hub and secrets exist when the client here is made.
struct DeletionFixture : testsupport::HubClientFixture {
    std::shared_ptr<HubClient> shared = std::make_shared<HubClient>(hub.clientOptions(secrets));
    HubEncounterAdapter adapter{shared};
};

TEST(HubRecordDeletion, GoesOutSignedAndCannotBeReplayed) {
    DeletionFixture f;
    f.adapter.deleteRecords();
    const auto received = f.hub.received();
    ASSERT_EQ(received.size(), 1u);
    EXPECT_EQ(received[0].route, "DELETE /v1/me");
    EXPECT_TRUE(received[0].signatureChecked);
    EXPECT_TRUE(received[0].body.empty());

    // The same deletion replayed with its headers is refused: only the device can ask for it.
    HttpRequest replay;
    replay.method = "DELETE";
    replay.url = f.hub.base() + "/v1/me";
    // Copies the signing headers unchanged, so the signature itself is the right one and only its
    // second use is wrong.
    for (const auto& name : {"x-roam-device", "x-roam-timestamp", "x-roam-signature"})
        replay.headers.emplace_back(name, received[0].headers.at(name));
    // This client sends the request as it stands and adds no signature of its own, so the 401 is
    // the answer to the copied one.
    CurlHttpClient raw(f.hub.trusting());
    EXPECT_EQ(raw.send(replay).status, 401);
    EXPECT_EQ(f.hub.refusedSignatures(), 1u);
}

TEST(HubRecordDeletion, ARefusalSaysWhetherTheHubMayTakeItLater) {
    struct Case {
        StandInHub::Script script;
        std::optional<StayFailure> failure;
    };
    // 503 and 429 may pass, so they are retryable; 403 and 404 are final. With 204 nothing is
    // thrown and the failure stays empty.
    for (const Case& c :
         {Case{{.status = 204}, std::nullopt}, Case{{.status = 503}, StayFailure::retryable},
          Case{{.status = 429, .retryAfter = 60}, StayFailure::retryable},
          Case{{.status = 403}, StayFailure::final}, Case{{.status = 404}, StayFailure::final}}) {
        DeletionFixture f;
        f.hub.script("DELETE /v1/me", c.script);
        std::optional<StayFailure> failure;
        try {
            f.adapter.deleteRecords();
        } catch (const EncounterHubError& error) {
            failure = error.failure();
        }
        EXPECT_EQ(failure, c.failure) << c.script.status;
    }
}

}  // namespace
}  // namespace roam::app
