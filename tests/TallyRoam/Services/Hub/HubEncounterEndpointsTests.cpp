/*
 * Drives the client's stay, footprint, passage and collection calls against the loopback hub and
 * checks which answers and arguments it accepts. A test sets the hub's configuration through the
 * fixture, may script one answer for a route, makes the call, and compares the kind of failure or
 * reads the last request the hub logged. The order inside a test matters: a call made before its
 * flag is configured is expected to fail as disabled, and the log is read right after the request
 * it is about.
 */
#include <gtest/gtest.h>

#include <array>

#include "HubClientFixture.hpp"
#include "TallyRoam/Services/Hub/HubClient.hpp"

namespace roam::app {
namespace {

using testsupport::StandInHub;
using Kind = HubClientError::Kind;
using Document = StandInHub::Document;

const EncounterAppearance fox{.species = "fox", .stage = "teen"};
const std::set<std::string> palette{".", "a", "b"};

struct EncounterFixture : testsupport::HubClientFixture {
    EncounterStay stay() const {
        // The instant is 2026-05-01T09:30:00Z, which the first test expects back as "endsAt". A
        // new id comes with every call, so two stays from one fixture are different stays.
        return EncounterStay::make(Uuid::random().text(), "kyoto", "2026-05-01",
                                   Instant::fromUnix(1777627800), fox, std::nullopt,
                                   std::vector<std::int64_t>{});
    }
    TransitPassage passage() const {
        TransitPassage p;
        p.passageId = Uuid::random();
        p.day = "2026-05-01";
        p.cell = 300;
        p.appearance = fox;
        return p;
    }
};

TEST(HubStays, AcceptsAnAnswerOnlyInTheShapeItsStatusNeeds) {
    EncounterFixture f;
    EXPECT_EQ(testsupport::hubFailure([&] { f.client().registerStay(f.stay(), palette, true); }),
              Kind::disabled);  // the defaults
    // The call that has just failed as disabled passes after this, so the first expectation has to
    // come before any configure().
    f.configure(Document::object());
    EXPECT_EQ(f.client().registerStay(f.stay(), palette, true).status, "waiting");
    const Document sent = Document::parse(f.hub.received().back().body);
    EXPECT_EQ(sent["endsAt"], "2026-05-01T09:30:00Z");
    EXPECT_FALSE(sent.contains("excludedSpots"));  // an empty list is left out

    const std::string partner = R"("partner":{"appearance":{"species":"owl","stage":"juvenile"}})";
    struct Case {
        std::string answer;
        bool accepted;
    };
    // The pairs sit on either side of a limit: spot 7 passes while 8 and -1 do not. A paired
    // answer needs both a partner and a full time with its zone; 11:30+02:00 is 09:30Z written
    // with an offset, and a bare date is refused.
    const std::array cases{
        Case{R"({"status":"waiting","spotIndex":7})", true},
        Case{R"({"status":"waiting","spotIndex":8})", false},
        Case{R"({"status":"waiting","spotIndex":-1})", false},
        Case{R"({"status":"Waiting"})", false},
        Case{"{\"status\":\"paired\"," + partner + R"(,"pairedAt":"2026-05-01T09:30:00.250Z"})", true},
        Case{"{\"status\":\"paired\"," + partner + R"(,"pairedAt":"2026-05-01T11:30:00+02:00"})", true},
        Case{"{\"status\":\"paired\"," + partner + "}", false},
        Case{"{\"status\":\"paired\"," + partner + R"(,"pairedAt":"2026-05-01"})", false},
        Case{R"({"status":"paired","pairedAt":"2026-05-01T09:30:00Z"})", false},
        Case{"not json", false},
    };
    for (const Case& c : cases) {
        // With times = 1 the script is used up by this case's own request, so no answer is left
        // over for the next case or for the calls after the loop.
        f.hub.script("GET /v1/stays/*", {.body = c.answer, .times = 1});
        const auto failed =
            testsupport::hubFailure([&] { f.client().stayStatus(Uuid::random().text(), palette, true); });
        EXPECT_EQ(!failed, c.accepted) << c.answer;
        if (failed) {
            EXPECT_EQ(*failed, Kind::invalidResponse) << c.answer;
        }
    }

    // An unchanged count shows that the malformed id was refused before a request went out, not
    // answered badly by the hub.
    const std::size_t sentSoFar = f.hub.received().size();
    EXPECT_EQ(testsupport::hubFailure([&] { f.client().stayStatus("not-a-uuid", palette, true); }),
              Kind::invalidRequest);
    EXPECT_EQ(f.hub.received().size(), sentSoFar);
    // The id has to reach the path in the lower case it was given.
    const std::string lower = "5b0c3c29-6f0a-4a4e-9e52-0c6b4b7c9a11";
    f.client().stayStatus(lower, palette, true);
    EXPECT_EQ(f.hub.received().back().target, "/v1/stays/" + lower);
}

TEST(HubFootprints, ChecksTheCityTheBandAndTheForms) {
    EncounterFixture f;
    f.configure(Document::object());
    EXPECT_EQ(testsupport::hubFailure([&] { f.client().footprints("kyoto", true); }),
              Kind::disabled);  // no footprints flag
    // Without a script the hub echoes the city id from the path with the band "none", so this also
    // shows that a hyphen and a digit are allowed in an id.
    f.configure({{"footprintsEnabled", true}});
    EXPECT_EQ(f.client().footprints("kyoto-2", true).band, Footprints::Band::none);

    struct Case {
        const char* answer;
        // Empty means the call must succeed; it compares directly with what hubFailure returns.
        std::optional<Kind> kind;
    };
    // One field is wrong at a time: the city differs by a capital letter, "none" comes with an
    // appearance, the stage is "adult", or four appearances are listed.
    const std::array cases{
        Case{R"({"status":"ok","cityId":"kyoto","band":"few","appearances":[]})", std::nullopt},
        Case{R"({"status":"ok","cityId":"Kyoto","band":"few","appearances":[]})", Kind::invalidResponse},
        Case{
            R"({"status":"ok","cityId":"kyoto","band":"none","appearances":[{"species":"a","stage":"teen"}]})",
            Kind::invalidResponse},
        Case{
            R"({"status":"ok","cityId":"kyoto","band":"many","appearances":[{"species":"a","stage":"adult"}]})",
            Kind::invalidResponse},
        Case{
            R"({"status":"ok","cityId":"kyoto","band":"many","appearances":[{"species":"a","stage":"teen"},{"species":"a","stage":"teen"},{"species":"a","stage":"teen"},{"species":"a","stage":"teen"}]})",
            Kind::invalidResponse},
        Case{R"({"status":"disabled"})", Kind::disabled},
        Case{R"({"status":"later"})", Kind::invalidResponse},
    };
    for (const Case& c : cases) {
        f.hub.script("GET /v1/footprints/*", {.body = c.answer, .times = 1});
        EXPECT_EQ(testsupport::hubFailure([&] { f.client().footprints("kyoto", true); }), c.kind) << c.answer;
    }
    // No script is set here. An empty id, a space, a letter outside ASCII and a slash are the
    // caller's mistake, so the kind is invalidRequest and not invalidResponse.
    for (const char* id : {"", "new york", "köln", "a/b"})
        EXPECT_EQ(testsupport::hubFailure([&] { f.client().footprints(id, true); }), Kind::invalidRequest)
            << id;
}

TEST(HubPassages, RefusesWhatCannotTravelAndGatesTheSameRide) {
    EncounterFixture f;
    // A null flag must count as off: the passage with a vehicle is refused, while the plain one
    // below still gets "waiting".
    f.configure({{"transitEncountersEnabled", true}, {"sameRideEnabled", nullptr}});
    TransitPassage onAVehicle = f.passage();
    onAVehicle.vehicleId = "ferry-7";
    EXPECT_EQ(testsupport::hubFailure([&] { f.client().registerPassage(onAVehicle); }), Kind::disabled);
    TransitPassage flying = f.passage();
    flying.terrain = TransitTerrain::air;
    EXPECT_EQ(testsupport::hubFailure([&] { f.client().registerPassage(flying); }), Kind::invalidRequest);
    EXPECT_EQ(f.client().registerPassage(f.passage()).status, PassageResponse::Status::waiting);

    f.configure({{"transitEncountersEnabled", true}, {"sameRideEnabled", true}});
    // The length limit lies between 96 and 97 characters. A hyphen may end an id but not start it,
    // and capitals are refused.
    const std::array<std::pair<std::string, bool>, 6> vehicles{{
        {"a", true},
        {"ferry-", true},
        {"Ferry", false},
        {"-ferry", false},
        {std::string(96, 'a'), true},
        {std::string(97, 'a'), false},
    }};
    for (const auto& [id, accepted] : vehicles) {
        TransitPassage p = f.passage();
        p.vehicleId = id;
        EXPECT_EQ(!testsupport::hubFailure([&] { f.client().registerPassage(p); }), accepted) << id;
    }
    f.hub.script("GET /v1/passages/*", {.body = R"({"status":"lost"})", .times = 1});
    // An unknown passage status surfaces as a DecodingError, whereas a wrong stay status above is
    // an invalidResponse.
    EXPECT_THROW(f.client().passageStatus(Uuid::random()), DecodingError);
    f.hub.script("GET /v1/passages/*", {.body = R"({"status":"missed"})", .times = 1});
    EXPECT_EQ(f.client().passageStatus(Uuid::random()).status, PassageResponse::Status::missed);

    f.client().syncCollection({}, true);
    // An empty collection is still sent, as an empty array, unlike the stay's empty list of
    // excluded spots.
    EXPECT_EQ(f.hub.received().back().body, R"({"collection":[]})");
    EXPECT_EQ(testsupport::hubFailure([&] { f.client().syncCollection({"a"}, false); }), Kind::disabled);
}

}  // namespace
}  // namespace roam::app
