#include <gtest/gtest.h>

#include <atomic>
#include <mutex>

// The core and the fixtures before any Qt header: Qt's keyword macros would rewrite the core's names.
#include "RoamCore/Display/Encounters/EncounterPostcardArt.hpp"
#include "RoamCore/Display/Pixels/PixelPng.hpp"
#include "RoamCore/Support/DayKey.hpp"
#include "RoamCore/Support/Sha256.hpp"
#include "TallyRoam/Model/AppModel.hpp"
#include "TallyRoam/Services/Enrichment/LetterEnrichment.hpp"
#include "TallyRoam/Services/Scenes/EncounterSceneStore.hpp"
#include "tests/TallyRoam/Model/ModelFixture.hpp"
#include "tests/TallyRoam/QtTestSupport.hpp"
#include "tests/TallyRoam/Services/Enrichment/EnrichmentServers.hpp"

#include "TallyRoam/Services/Encounters/EncounterWork.hpp"
#include "TallyRoam/Services/Encounters/HubEncounterAdapters.hpp"
#include "tests/TallyRoam/Services/Hub/StandInHub.hpp"

#include <QBuffer>
#include <QImage>

namespace roam::app {
namespace {

using namespace std::chrono_literals;
using namespace testsupport;
namespace fs = std::filesystem;

// The limit handed to each waitUntil; a wait that runs past it returns false and fails the test.
constexpr auto generous = 30s;
// Day keys and begin share this one calendar, so the journey's open day does not depend on the
// time zone of the machine.
const Calendar utc = Calendar::gregorian("UTC");

// The hub pairs every stay with a pigeon at spot 1.
const std::string pairedAnswer =
    R"({"status":"paired","partner":{"appearance":{"species":"pigeon","stage":"teen"}},)"
    R"("pairedAt":"2026-03-14T09:30:00.250Z","spotIndex":1})";

// Draws a picture whose rows differ and returns it as PNG bytes. The channels stay within 0 to
// 255: red climbs from 120 at row 0 to 199 at row 79, then green falls from 140 at row 80 to 85 at
// row 135.
std::string spotPicture() {
    QImage picture(240, 136, QImage::Format_RGB32);
    for (int y = 0; y < 136; ++y)
        for (int x = 0; x < 240; ++x)
            picture.setPixel(x, y, y < 80 ? qRgb(120 + y, 170, 220) : qRgb(90, 140 - (y - 80), 70));
    // QBuffer writes into this array through a pointer, so the array is declared first and
    // outlives the buffer.
    QByteArray encoded;
    QBuffer buffer(&encoded);
    buffer.open(QIODevice::WriteOnly);
    picture.save(&buffer, "PNG");
    return encoded.toStdString();
}

// Members are destroyed in reverse order, which takes the work away before the letters, scenes and
// model it was given. The order also matters on the way up: each server needs its folder first,
// and the image needs the PNG bytes.
class EncounterWorkTest : public ::testing::Test {
  protected:
    TemporaryFolder folder;
    TemporaryFolder serverFolder;
    EnrichmentServers server{serverFolder.path()};
    MemoryUserDefaults defaults;
    std::unique_ptr<AppModel> model;
    std::shared_ptr<EncounterSceneStore> scenes;
    std::unique_ptr<LetterEnrichment> letters;
    TemporaryFolder hubFolder;
    StandInHub hub{hubFolder.path()};
    std::shared_ptr<HubClient> client;
    std::unique_ptr<EncounterWork> work;
    // The journey as it stood before the arrival, which the tests hand to begin; the saved journey
    // is the one after it.
    JourneyState previous = journeyFrom("kyoto");
    std::string png = spotPicture();
    // Describes exactly the bytes served: the digest names the route of the picture and the size
    // is counted from the same string. Changing the picture therefore changes all of them
    // together, while width and height must be kept equal to those in spotPicture.
    EncounterSceneImage image{.sha256 = sha256Hex(png),
                              .width = 240,
                              .height = 136,
                              .bytes = static_cast<std::int64_t>(png.size())};

    void SetUp() override {
        ensureApplication();
        Json spots = Json::array();
        // Both spots share their kind, names, line and picture, so only the id tells which one was
        // chosen. The hub's spotIndex 1 counts from zero and must give "bridge"; "gate" would mean
        // the index was ignored or shifted.
        for (const char* id : {"gate", "bridge"})
            spots.push_back({{"id", id},
                             {"kind", "landmark"},
                             {"names", {{"zh-Hans", "桥"}, {"en", "Bridge"}}},
                             {"lines", Json::array({Json{{"zh-Hans", "我们在桥上相遇。"},
                                                         {"en", "We met on the bridge."}}})},
                             {"image", image}});
        server.answer(
            "/v2/kyoto.json",
            {.body = dumpJson(
                 Json{{"schemaVersion", 2}, {"cityId", "kyoto"}, {"size", {240, 136}}, {"spots", spots}})});
        server.answer("/v2/img/" + image.sha256 + ".png", {.body = png, .contentType = "image/png"});
        // Registering a stay and asking after it get the same answer, so the partner arrives
        // whichever of the two routes the work uses.
        for (const char* route : {"POST /v1/stays", "GET /v1/stays/*"})
            hub.script(route, {.body = pairedAnswer});
        client = std::make_shared<HubClient>(hub.clientOptions(std::make_shared<MemorySecretStore>()));
        // This fetches the hub's configuration before any work exists; routes() leaves that
        // request out, so an empty list really means that no encounter request was made.
        client->refreshConfig(Instant::now());

        // The pet arrived in Kyoto ten minutes ago.
        previous.phase = JourneyPhase::outbound;
        // Set before the copy below, so both journeys have the same open day and differ in phase:
        // previous is still outbound while the saved one is staying. That difference is the
        // arrival which begin is shown.
        previous.openDate = DayKey::string(fixedNow(), utc);
        JourneyState journey = previous;
        journey.phase = JourneyPhase::staying;
        journey.phaseSince = fixedNow().advanced(-600);
        journey.currentCityId = "kyoto";
        writeSaves(folder.path(), journey, petRecord("snail"));
        defaults.set("encountersEnabled", false);  // the user has not agreed yet
        launch();
    }
    // Starts the app anew over the same folder and defaults. Only what was saved, plus what the
    // hub and its client hold, reaches the new model, so a test must read what it wants to compare
    // before calling this.
    void launch() {
        // The work holds the letters and the model, and the letters hold the model, so they go in
        // this order before the model is replaced.
        work.reset();
        letters.reset();
        // The new model is built before the assignment destroys the old one, so it starts from
        // what is on disk at that moment.
        model = std::make_unique<AppModel>(AppModel::Options{.defaults = &defaults,
                                                             .directory = folder.path(),
                                                             .now = fixedNow,
                                                             .applicationContent = shippedContent()});
        // The base address ends in /v2, matching the routes SetUp answers: kyoto.json for the
        // spots and img/ for the picture. The store and its cache folder are shared by the letters
        // and the work below.
        scenes = std::make_shared<EncounterSceneStore>(EncounterSceneStore::Options{
            .cacheDirectory = folder.path() / "scenes",
            .v2BaseURL = server.url("/v2"),
            .download =
                EncounterSceneStore::httpDownload(std::make_shared<CurlHttpClient>(server.trusting()))});
        letters = std::make_unique<LetterEnrichment>(*model, LetterEnrichment::Reader{}, scenes);
        // The adapter wraps the client made in SetUp, so a restart goes on with the same client
        // and the secrets it was given.
        work = std::make_unique<EncounterWork>(*model, std::make_shared<HubEncounterAdapter>(client), scenes,
                                               letters.get());
        // Set again on every launch because the model is new; without it the switch would not open
        // the consent sheet.
        model->updateHubBook([&](HubBook& book) { book.hubEncountersAvailable = true; });
    }
    // What reached the hub, by route, in order.
    std::vector<std::string> routes() const {
        std::vector<std::string> out;
        for (const auto& r : hub.received())
            if (r.route != "GET /v1/config")
                out.push_back(r.route);
        return out;
    }
    // The first encounter photo is kept with its scene and the scene's picture.
    bool photoWithPicture() const {
        // The list, the scene and the picture can each be missing while the work is under way. The
        // checks run from left to right, so nothing is dereferenced before it is known to be
        // there.
        const auto& photos = model->state()->encounterPhotos;
        return photos && !photos->empty() && photos->front().scene && photos->front().scene->image;
    }
    // Looks at two fixed task keys and, for each saved stay, at its id and the id prefixed with
    // "scene-". It is also true when nothing has started, so the tests wait for it together with
    // photoWithPicture.
    bool idle() const {
        for (const auto& key : {"sync", "delete"})
            if (work->isRunning(key))
                return false;
        // Stay tasks are keyed by ids that only the saved stays know; with no stays the two fixed
        // keys decide alone.
        const auto& stays = model->state()->encounterStaysByTrip;
        if (stays)
            for (const auto& [trip, stay] : *stays)
                if (work->isRunning(stay.stayId) || work->isRunning("scene-" + stay.stayId))
                    return false;
        return true;
    }
};

// The same begin is called before and after the consent, with the same journey, so consent alone
// explains why the first call sends nothing and the second registers the stay.
TEST_F(EncounterWorkTest, AConsentedStayGoesOutSignedAndThePartnersSceneIsKept) {
    work->begin(previous, utc);
    EXPECT_EQ(hub.count("POST /v1/stays"), 0u);

    work->requestEncountersEnabled(true);
    work->confirmEncounterConsent();
    work->begin(previous, utc);
    ASSERT_TRUE(waitUntil([&] { return idle() && photoWithPicture(); }, generous));

    // A copy of the requests; the iterator found below points into it and stays valid while the
    // copy lives.
    const auto stays = hub.received();
    const auto sent =
        std::find_if(stays.begin(), stays.end(), [](const auto& r) { return r.route == "POST /v1/stays"; });
    ASSERT_NE(sent, stays.end());
    EXPECT_TRUE(sent->signatureChecked);
    EXPECT_EQ(hub.refusedSignatures(), 0u);
    const auto body = nlohmann::json::parse(sent->body);
    EXPECT_EQ(body["cityId"], "kyoto");
    // The id sent must be the one saved with the trip, since later questions about the stay go by
    // that saved id.
    EXPECT_EQ(body["stayId"], model->state()->encounterStaysByTrip->begin()->second.stayId);

    EXPECT_TRUE(model->state()->encounterStaysByTrip->begin()->second.registered);
    // Copied out of the model, because launch destroys that model and the photo is then compared
    // with the one read from disk.
    const EncounterPhoto photo = model->state()->encounterPhotos->front();
    EXPECT_EQ(photo.partner.species, "pigeon");
    EXPECT_EQ(photo.scene->id, "bridge");
    EXPECT_EQ(photo.scene->image, image);
    launch();
    EXPECT_EQ(model->state()->encounterPhotos->front(), photo);
}

TEST_F(EncounterWorkTest, AnEncounterThroughTheHubFromConsentToPostcardAndBack) {
    // Without consent nothing is sent.
    work->begin(previous, utc);
    EXPECT_TRUE(routes().empty());

    work->requestEncountersEnabled(true);
    ASSERT_TRUE(model->showingEncounterConsent());
    work->confirmEncounterConsent();
    EXPECT_FALSE(model->showingEncounterConsent());
    EXPECT_TRUE(model->encountersEnabled());

    // The stay goes out, the partner comes back, the photo is kept with its spot and picture.
    work->begin(previous, utc);
    ASSERT_TRUE(waitUntil([&] { return idle() && photoWithPicture(); }, generous));
    const auto sentStays = hub.received();
    const auto registration = std::find_if(sentStays.begin(), sentStays.end(),
                                           [](const auto& r) { return r.route == "POST /v1/stays"; });
    ASSERT_NE(registration, sentStays.end());
    const auto registered = nlohmann::json::parse(registration->body);
    EXPECT_EQ(registered["cityId"], "kyoto");
    // The hub is told the species of the travelling pet; the pigeon in its answer is the partner,
    // and the two must not be mixed up.
    EXPECT_EQ(registered["appearance"]["species"], previous.pet.rawValue);
    // A reference into the current model's state, to be read only before the launch below replaces
    // that model.
    const auto& stay = model->state()->encounterStaysByTrip->begin()->second;
    EXPECT_TRUE(stay.registered);
    const EncounterPhoto photo = model->state()->encounterPhotos->front();
    EXPECT_EQ(photo.partner.species, "pigeon");
    EXPECT_EQ(photo.scene->id, "bridge");
    EXPECT_EQ(photo.scene->image, image);

    // Kept: the next start reads the same photo, and the postcard draws it over the spot's picture.
    launch();
    ASSERT_EQ(model->state()->encounterPhotos->front(), photo);
    // Draws from the restored model's catalog and theme and from the picture in the store's art
    // directory, so this also shows that photo and file can still be matched after a restart. The
    // art has the 240 by 136 size of the spot's picture.
    const PixelBuffer art =
        EncounterPostcardArt::image(photo, *model->catalog()->find("kyoto"), model->catalog()->pets(),
                                    model->theme().definition, model->theme().scheme,
                                    EncounterSceneStore::scenePicture(photo, scenes->artDirectory()));
    EXPECT_EQ(art.width, 240);
    EXPECT_EQ(art.height, 136);
    // With this variable set, the postcard is also written there, enlarged by a factor of 3, for a
    // person to look at. No assertion depends on the file, and the directory must already exist.
    if (const char* look = std::getenv("TALLYROAM_LOOK_DIR")) {
        const auto bytes = PixelPng::encode(EncounterPostcardArt::upscale(art, 3));
        std::ofstream(fs::path(look) / "postcard-encounter.png", std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    }

    // Consent withdrawn with the records deleted: the hub is asked to delete, and nothing more is sent.
    model->updateHubBook([&](HubBook& book) { book.hubEncountersAvailable = true; });
    work->disableEncounters(true);
    EXPECT_FALSE(model->encountersEnabled());
    ASSERT_TRUE(waitUntil([&] { return !work->isRunning("delete"); }, generous));
    EXPECT_EQ(routes().back(), "DELETE /v1/me");
    // The mark that a deletion is still owed goes away once the hub has confirmed it; while it
    // stands, the deletion is sent again.
    EXPECT_FALSE(defaults.contains(EncounterWork::deletionPendingKey));
    // Counted after the deletion, so any growth would come from the begin an hour later. The stay
    // must still end as finalChecked, without another question to the hub.
    const auto sent = routes().size();
    model->setNow(fixedNow().advanced(3600));
    work->begin(*model->state(), utc);
    EXPECT_EQ(routes().size(), sent);
    EXPECT_TRUE(model->state()->encounterStaysByTrip->begin()->second.finalChecked);
}

TEST_F(EncounterWorkTest, ADeletionThatFailedIsSentAgainUntilTheHubConfirmsIt) {
    model->setEncountersEnabled(true);
    hub.script("DELETE /v1/me", {.status = 503, .times = 2});
    int answered = 0;
    // Counts ended attempts rather than waiting for isRunning to turn false: after a refusal the
    // deletion still counts as running while it waits for its next try. The connection ends with
    // this work object at the next launch.
    QObject::connect(work.get(), &EncounterWork::taskEnded,
                     [&](const QString& key) { answered += key == QStringLiteral("delete") ? 1 : 0; });
    work->disableEncounters(true);
    ASSERT_TRUE(waitUntil([&] { return answered == 1; }, generous));
    EXPECT_EQ(hub.count("DELETE /v1/me"), 1u);
    EXPECT_TRUE(work->isRunning("delete"));
    // Kept in the user defaults, which outlive the launch, so a restart can tell that a deletion
    // is still owed.
    EXPECT_TRUE(defaults.boolean(EncounterWork::deletionPendingKey).value_or(false));

    // Before the pause is over nothing is sent; after it, again.
    work->begin(previous, utc);
    EXPECT_EQ(hub.count("DELETE /v1/me"), 1u);
    // Exactly 900 s later the pause counts as over. The begin at 0 s left the count at 1, and this
    // one brings it to 2.
    model->setNow(fixedNow().advanced(900));
    work->begin(previous, utc);
    ASSERT_TRUE(waitUntil([&] { return hub.count("DELETE /v1/me") == 2; }, generous));

    // A new start sends it too, and a confirmed deletion is forgotten, with what waited for the hub:
    // the leave of stray letters and the end of a pen pal.
    model->setStrayLetterChoice(StrayLetterChoice{.state = StrayLetterChoice::State::leaving, .version = 4});
    JourneyState journey = *model->state();
    journey.penPals = PenPalState{};
    journey.penPals->pendingEnd = Uuid::random();
    model->setState(journey);
    // The pending end must be on disk before launch, since the next model reads the saves and not
    // this one's memory.
    ASSERT_TRUE(model->persist());
    // The new model takes its time from fixedNow again, so the third deletion comes from the start
    // itself and not from more time having passed.
    launch();
    ASSERT_TRUE(waitUntil([&] { return !work->isRunning("delete"); }, generous));
    // The hub outlives the launches, so this lists all the attempts: two refused and one
    // confirmed, with no other request between them.
    EXPECT_EQ(routes(), (std::vector<std::string>{"DELETE /v1/me", "DELETE /v1/me", "DELETE /v1/me"}));
    EXPECT_FALSE(defaults.contains(EncounterWork::deletionPendingKey));
    // The choice moves from leaving to off without the hub being asked about it, and keeps its
    // version 4.
    EXPECT_EQ(model->strayLetterChoice(),
              (StrayLetterChoice{.state = StrayLetterChoice::State::off, .version = 4}));
    EXPECT_FALSE(model->state()->penPals->pendingEnd.has_value());
    launch();
    EXPECT_FALSE(model->state()->penPals->pendingEnd.has_value());  // written
}

// Turning on opens the consent sheet only if the hub offers encounters and they are off. Turning
// off opens the opt-out sheet only if they are on and either the hub offers them or the stray
// letters are in a state other than off. For example, not offered, enabled and leaving gives the
// opt-out sheet, while the same with off gives none.
TEST_F(EncounterWorkTest, TheSwitchAsksBeforeEitherWayAndOnlyWhereItCanMove) {
    using State = StrayLetterChoice::State;
    struct Case {
        const char* what;
        bool available;
        bool enabled;
        std::optional<State> choice;
        bool on;  // the way the user moves the switch
        bool consentSheet;
        bool optOutSheet;
    };
    const Case cases[] = {
        {"on, offered", true, false, {}, true, true, false},
        {"on, already on", true, true, {}, true, false, false},
        {"on, not offered", false, false, {}, true, false, false},
        {"off, offered", true, true, {}, false, false, true},
        {"off, already off", true, false, State::joined, false, false, false},
        {"off, not offered, no stray letters", false, true, {}, false, false, false},
        {"off, not offered, stray letters joined", false, true, State::joined, false, false, true},
        {"off, not offered, stray letters joining", false, true, State::joining, false, false, true},
        {"off, not offered, stray letters leaving", false, true, State::leaving, false, false, true},
        {"off, not offered, stray letters off", false, true, State::off, false, false, false},
    };
    for (const Case& c : cases) {
        model->updateHubBook([&](HubBook& book) { book.hubEncountersAvailable = c.available; });
        model->setEncountersEnabled(c.enabled);
        // An empty choice is written too, which clears the one left by the case before.
        model->setStrayLetterChoice(
            c.choice ? std::optional(StrayLetterChoice{.state = *c.choice, .version = 1}) : std::nullopt);
        // Closes any sheet the last case opened, so the flags read below belong to this request
        // alone.
        work->dismissSheets();
        work->requestEncountersEnabled(c.on);
        EXPECT_EQ(model->showingEncounterConsent(), c.consentSheet) << c.what;
        EXPECT_EQ(model->showingEncounterOptOut(), c.optOutSheet) << c.what;
        EXPECT_EQ(model->encountersEnabled(), c.enabled) << c.what;  // only the sheets move it
    }
    // The consent is taken only from its sheet.
    model->updateHubBook([&](HubBook& book) { book.hubEncountersAvailable = true; });
    model->setEncountersEnabled(false);
    // With no sheet open, confirming must change nothing, even though the hub offers encounters
    // and the switch could be turned on.
    work->dismissSheets();
    work->confirmEncounterConsent();
    EXPECT_FALSE(model->encountersEnabled());
}

}  // namespace
}  // namespace roam::app
