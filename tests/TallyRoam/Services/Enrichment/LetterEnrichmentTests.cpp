/*
 * Tests how letters gain weather, a place description, a photo or an encounter scene. A test
 * builds a journey, launches an AppModel with a LetterEnrichment on it and calls enrichLatest,
 * enrichPlace or replaceEncounter; results land in the model's state, where letter(id) reads them
 * back. Lookups run in the background, so a test waits for lookupEnded or sceneEnded before it
 * checks them. Two tests go through the loopback server; others use a CannedReader, whose gate can
 * hold a lookup in flight while the test acts.
 */
#include <gtest/gtest.h>

#include <condition_variable>
#include <mutex>

// The core and the model before any Qt header: Qt's keyword macros would rewrite the core's names.
#include "RoamCore/Engines/Journey/HomeAndMailbox.hpp"
#include "RoamCore/Support/Sha256.hpp"
#include "TallyRoam/Model/AppModel.hpp"
#include "TallyRoam/Services/Enrichment/LetterEnrichment.hpp"
#include "TallyRoam/Services/Scenes/EncounterSceneStore.hpp"
#include "tests/TallyRoam/Model/ModelFixture.hpp"
#include "tests/TallyRoam/QtTestSupport.hpp"
#include "tests/TallyRoam/Services/Enrichment/EnrichmentServers.hpp"

#include <QBuffer>
#include <QImage>
#include <QPainter>

namespace roam::app {
namespace {

using namespace std::chrono_literals;
using namespace testsupport;
namespace fs = std::filesystem;

constexpr auto generous = 30s;

Letter letterIn(std::int64_t id, Letter::Kind kind, const std::string& city) {
    Letter letter;
    letter.id = id;
    letter.kind = kind;
    letter.date = "2026-03-10";
    letter.cityId = city;
    // An hour before the model's clock, so the letter counts as delivered from the start.
    letter.deliverAt = fixedNow().advanced(-3600);
    return letter;
}

// A reader that answers from a canned value, remembers the queries, and holds its answers back while
// the gate is closed.
class CannedReader {
  public:
    // Set before the lookup starts: the reader reads it under the lock, while tests write it
    // without.
    Enrichment answer;

    // The query is recorded before the wait at the gate, so a test can tell from queries() that a
    // lookup has arrived and is being held. Waiting releases the lock, which lets open() and
    // queries() in meanwhile. If the gate stays closed for 30 seconds, the answer is returned
    // anyway.
    LetterEnrichment::Reader reader() {
        return [this](const Enricher::Query& query) {
            std::unique_lock guard(lock_);
            queries_.push_back(query);
            opened_.wait_for(guard, generous, [this] { return open_; });
            return answer;
        };
    }
    void close() {
        std::lock_guard guard(lock_);
        open_ = false;
    }
    void open() {
        {
            // Changed under the lock so that a reader between testing open_ and going to sleep
            // cannot miss the wake-up.
            std::lock_guard guard(lock_);
            open_ = true;
        }
        opened_.notify_all();
    }
    std::vector<Enricher::Query> queries() const {
        std::lock_guard guard(lock_);
        return queries_;
    }

  private:
    mutable std::mutex lock_;
    std::condition_variable opened_;
    bool open_ = true;
    std::vector<Enricher::Query> queries_;
};

class LetterEnrichmentTest : public ::testing::Test {
  protected:
    TemporaryFolder folder;
    MemoryUserDefaults defaults;
    std::unique_ptr<AppModel> model;
    CannedReader canned;
    std::unique_ptr<LetterEnrichment> enrichment;
    int ended = 0;

    // Without a reader the canned one is used, so tests that pass none can inspect
    // canned.queries(). The saves must be on disk before the model is built, and the pet record is
    // made for the journey's own pet.
    void launch(const JourneyState& journey, LetterEnrichment::Reader reader = {},
                std::shared_ptr<EncounterSceneStore> scenes = nullptr) {
        ensureApplication();
        writeSaves(folder.path(), journey, petRecord(journey.pet.rawValue));
        model = std::make_unique<AppModel>(AppModel::Options{.defaults = &defaults,
                                                             .directory = folder.path(),
                                                             .now = fixedNow,
                                                             .applicationContent = shippedContent()});
        ASSERT_FALSE(model->isLocked());
        enrichment =
            std::make_unique<LetterEnrichment>(*model, reader ? reader : canned.reader(), std::move(scenes));
        QObject::connect(enrichment.get(), &LetterEnrichment::lookupEnded, [this] { ++ended; });
    }
    JourneyState journeyWith(std::vector<Letter> letters) {
        JourneyState journey = journeyFrom("kyoto");
        journey.letters = std::move(letters);
        return journey;
    }
    // Gives a reference into the model's state, so a test that edits a letter copies it first. An
    // unknown id throws, which fails the test with that id in the message.
    const Letter& letter(std::int64_t id) const {
        for (const Letter& l : model->state()->letters)
            if (l.id == id)
                return l;
        throw std::runtime_error("no letter " + std::to_string(id));
    }
    // Runs one call and waits until its lookup (if it started one) has come back.
    void settle(const std::function<void()>& call) {
        // Both counts are taken before the call because a quick lookup may be over by the time it
        // returns.
        const int before = ended;
        const auto asked = canned.queries().size();
        call();
        // Empty in-progress sets alone prove nothing, as a finished lookup empties them too; an
        // unchanged query count and end count rule that out. Without this exit a call that rightly
        // starts nothing would wait the full 30 seconds and fail.
        if (enrichment->enrichingLetters().empty() && enrichment->enrichingPlaces().empty() &&
            canned.queries().size() == asked && ended == before)
            return;  // nothing started
        ASSERT_TRUE(waitUntil([&] { return ended > before; }, generous));
    }
};

TEST_F(LetterEnrichmentTest, ALetterIsEnrichedEndToEndAndKeptWithItsPhotoFile) {
    const TemporaryFolder serverFolder;
    EnrichmentServers servers(serverFolder.path());
    servers.answer("/v1/forecast", {.body = forecastBody(12.5, 61)});
    servers.answer(
        "/en/api/rest_v1/page/summary/Kyoto",
        {.body = summaryBody("Kyoto", "Kyoto is a city on the island of Honshu.",
                             servers.imageUrl("/thumb/kyoto.jpg"), "https://en.localhost/wiki/Kyoto")});
    servers.answer("/thumb/kyoto.jpg", {.body = cityPhoto(), .contentType = "image/jpeg"});
    const auto lookup = servers.lookup();
    launch(journeyWith({letterIn(1, Letter::Kind::daily, "kyoto")}),
           [lookup](const Enricher::Query& query) { return Enricher::fetch(query, lookup); });

    enrichment->enrichLatest();
    ASSERT_TRUE(waitUntil([&] { return ended == 1; }, generous));

    const Letter& done = letter(1);
    EXPECT_EQ(done.weatherCode, 61);
    // The forecast's 12.5 is kept as a whole number, rounded up to 13.
    EXPECT_EQ(done.temperatureC, 13);
    EXPECT_EQ(done.photoFile, "letter-1.png");
    EXPECT_TRUE(done.enrichmentDone);
    ASSERT_EQ(done.place.count("en"), 1u);
    EXPECT_EQ(done.place.at("en").summary, "Kyoto is a city on the island of Honshu.");

    // The photo is a private 96 by 48 PNG in the data folder, found again by its plain name.
    const auto photo = enrichment->photoURL(done);
    ASSERT_TRUE(photo);
    EXPECT_EQ(*photo, folder.path() / "photos" / "letter-1.png");
    // The mask drops the file-type bits and leaves the permissions: read and write for the owner,
    // for the folder below also search, and nothing for group or others.
    EXPECT_EQ(modeOf(*photo) & 0777, 0600u);
    EXPECT_EQ(modeOf(folder.path() / "photos") & 0777, 0700u);
    EXPECT_EQ(QImage(QString::fromStdString(photo->string())).size(), QSize(96, 48));

    // What was saved is what the next start reads.
    AppModel reopened(AppModel::Options{.defaults = &defaults,
                                        .directory = folder.path(),
                                        .now = fixedNow,
                                        .applicationContent = shippedContent()});
    ASSERT_TRUE(reopened.state());
    EXPECT_EQ(reopened.state()->letters.front(), done);
}

TEST_F(LetterEnrichmentTest, ThreeAttemptsCloseALetterWhateverTheyFound) {
    canned.answer.weatherCode = 3;  // never a photo
    launch(journeyWith({letterIn(1, Letter::Kind::daily, "kyoto")}));
    for (int attempt = 1; attempt <= 3; ++attempt) {
        settle([&] { enrichment->enrichLatest(); });
        EXPECT_EQ(canned.queries().size(), static_cast<std::size_t>(attempt));
        EXPECT_EQ(letter(1).weatherCode, 3);
        // The photo is still lacking after attempts 1 and 2, so the letter stays open; the third
        // closes it even though nothing more was found.
        EXPECT_EQ(letter(1).enrichmentDone, attempt == 3) << attempt;
    }
    settle([&] { enrichment->enrichLatest(); });
    EXPECT_EQ(canned.queries().size(), 3u);  // a fourth call asks for nothing
    EXPECT_EQ(enrichment->enrichAttempts().at(1), 3);
}

TEST_F(LetterEnrichmentTest, OnlyTheNewestCandidateIsEnrichedAndCompanionKindsNever) {
    launch(
        journeyWith({letterIn(1, Letter::Kind::daily, "kyoto"), letterIn(2, Letter::Kind::postcard, "kyoto"),
                     letterIn(3, Letter::Kind::weekly, "kyoto")}));
    // The newest candidate is the postcard, a companion kind: nothing starts, not even for the daily letter.
    settle([&] { enrichment->enrichLatest(); });
    EXPECT_TRUE(canned.queries().empty());
    EXPECT_FALSE(letter(1).weatherCode);
}

TEST_F(LetterEnrichmentTest, ATransitLetterDescribesItsTargetButReadsTheWeatherWhereThePetIs) {
    Letter onTheRoad = letterIn(4, Letter::Kind::daily, "kyoto");
    // Target and current city differ so that the query shows which is used for what: the
    // description follows Shanghai, the weather the pet's position.
    onTheRoad.transitTargetId = "shanghai";
    JourneyState journey = journeyWith({onTheRoad});
    launch(journey);
    settle([&] { enrichment->enrichLatest(); });
    ASSERT_EQ(canned.queries().size(), 1u);
    const auto query = canned.queries().front();
    EXPECT_EQ(query.city.id, "shanghai");
    EXPECT_EQ(query.coordinate.lat, model->state()->position().lat);
    EXPECT_EQ(query.coordinate.lon, model->state()->position().lon);
    EXPECT_TRUE(query.includeWeather && query.includePhoto && query.includePlace);
}

TEST_F(LetterEnrichmentTest, WhileAPlaceLookupRunsASecondCallStartsNothing) {
    canned.answer.place["en"] = {.title = "Kyoto", .summary = "Old capital.", .url = std::nullopt};
    launch(journeyWith({letterIn(1, Letter::Kind::daily, "kyoto")}));
    // Closed before the call, so the lookup is sure to be in flight when the next two calls are
    // made.
    canned.close();
    enrichment->enrichLatest();
    ASSERT_TRUE(waitUntil([&] { return canned.queries().size() == 1; }, generous));
    enrichment->enrichPlace(1);
    enrichment->enrichLatest();
    // One lookup raises both counters, as a letter lookup that includes the place also counts as a
    // place lookup for letter 1 in English. The calls turned away leave both at 1.
    EXPECT_EQ(enrichment->enrichAttempts().at(1), 1);
    EXPECT_EQ(enrichment->placeLookups().at({1, Language::en}), 1);
    canned.open();
    ASSERT_TRUE(waitUntil([&] { return ended == 1; }, generous));
    EXPECT_EQ(canned.queries().size(), 1u);
    EXPECT_TRUE(enrichment->enrichingLetters().empty());
    EXPECT_TRUE(enrichment->enrichingPlaces().empty());
    EXPECT_EQ(letter(1).place.at("en").summary, "Old capital.");
}

TEST_F(LetterEnrichmentTest, SwitchingTheLanguageFetchesOnlyTheMissingEntry) {
    Letter read = letterIn(1, Letter::Kind::daily, "kyoto");
    // A letter closed to enrichLatest can still gain a place entry in another language.
    read.enrichmentDone = true;
    read.place["en"] = {.title = "Kyoto", .summary = "Old capital.", .url = std::nullopt};
    canned.answer.place["zh-Hans"] = {.title = "京都市", .summary = "千年古都。", .url = std::nullopt};
    launch(journeyWith({read}));

    settle([&] { enrichment->enrichPlace(1); });
    EXPECT_TRUE(canned.queries().empty());  // English is there already

    model->setLanguagePreference(LanguagePreference::zhHans);
    settle([&] { enrichment->enrichPlace(1); });
    ASSERT_EQ(canned.queries().size(), 1u);
    const auto query = canned.queries().front();
    EXPECT_EQ(query.language, Language::zhHans);
    EXPECT_TRUE(query.includePlace);
    EXPECT_FALSE(query.includeWeather || query.includePhoto);
    EXPECT_EQ(letter(1).place.at("zh-Hans").summary, "千年古都。");
    EXPECT_EQ(letter(1).place.at("en").summary, "Old capital.");
}

TEST_F(LetterEnrichmentTest, AResultArrivingAfterTheSavesWereReplacedChangesNothing) {
    canned.answer.weatherCode = 0;
    launch(journeyWith({letterIn(1, Letter::Kind::daily, "kyoto")}));
    // Read after launch, so whatever start-up itself writes is already in the bytes compared
    // below.
    const std::string saved = fileBytes(folder.path() / "journey.json");
    canned.close();
    enrichment->enrichLatest();
    ASSERT_TRUE(waitUntil([&] { return canned.queries().size() == 1; }, generous));
    model->retryRecovery();  // reads the saves again: a new background generation
    canned.open();
    // The lookup still reports its end and leaves the in-progress set although its result is
    // dropped; otherwise the letter would stay blocked for later calls.
    ASSERT_TRUE(waitUntil([&] { return ended == 1; }, generous));
    EXPECT_FALSE(letter(1).weatherCode);
    EXPECT_EQ(fileBytes(folder.path() / "journey.json"), saved);
    EXPECT_TRUE(enrichment->enrichingLetters().empty());
}

TEST_F(LetterEnrichmentTest, APhotoThatIsNoImageLeavesTheLetterWithoutOne) {
    canned.answer.weatherCode = 2;
    // Markup instead of pixel data: the photo is refused while the weather from the same answer is
    // kept.
    canned.answer.photoData = "<svg xmlns='http://www.w3.org/2000/svg'/>";
    launch(journeyWith({letterIn(1, Letter::Kind::daily, "kyoto")}));
    settle([&] { enrichment->enrichLatest(); });
    EXPECT_EQ(letter(1).weatherCode, 2);
    EXPECT_FALSE(letter(1).photoFile);
    EXPECT_FALSE(letter(1).enrichmentDone);
    EXPECT_FALSE(fs::exists(folder.path() / "photos" / "letter-1.png"));
}

TEST_F(LetterEnrichmentTest, AShownEncounterLetterGetsItsSpotsSceneAndThenItsPicture) {
    QImage picture(240, 136, QImage::Format_ARGB32);
    picture.fill(QColor(30, 90, 160));
    QByteArray encoded;
    QBuffer buffer(&encoded);
    buffer.open(QIODevice::WriteOnly);
    picture.save(&buffer, "PNG");
    const std::string png = encoded.toStdString();
    // Hash and length are computed from the encoded bytes the server will send, so the record
    // describes exactly that file; the hash is also its name on the server and in the local
    // folder.
    const EncounterSceneImage image{.sha256 = sha256Hex(png),
                                    .width = 240,
                                    .height = 136,
                                    .bytes = static_cast<std::int64_t>(png.size())};
    Json spots = Json::array();
    // Both spots share names, lines and image, so the id alone tells which one was picked.
    for (const char* id : {"gate", "bridge"})
        spots.push_back(
            {{"id", id},
             {"kind", "landmark"},
             {"names", {{"zh-Hans", "桥"}, {"en", "Bridge"}}},
             {"lines", Json::array({Json{{"zh-Hans", "桥上有风。"}, {"en", "A breeze on the bridge."}}})},
             {"image", image}});
    const Json pack{{"schemaVersion", 2}, {"cityId", "kyoto"}, {"size", {240, 136}}, {"spots", spots}};

    const TemporaryFolder serverFolder;
    EnrichmentServers server(serverFolder.path());
    server.answer("/v2/kyoto.json", {.body = dumpJson(pack)});
    server.answer("/v2/img/" + image.sha256 + ".png", {.body = png, .contentType = "image/png"});
    // The store's base is the server's /v2, under which the pack is answered as kyoto.json and the
    // picture under img. Its cache lies in the test's own folder, so it starts empty.
    const auto scenes = std::make_shared<EncounterSceneStore>(EncounterSceneStore::Options{
        .cacheDirectory = folder.path() / "scenes",
        .v2BaseURL = server.url("/v2"),
        .download = EncounterSceneStore::httpDownload(std::make_shared<CurlHttpClient>(server.trusting()))});

    Letter met = letterIn(5, Letter::Kind::postcard, "kyoto");
    // With 1 as the last argument the scene expected below is the pack's second spot, "bridge",
    // counting from 0.
    met.encounter = EncounterPhoto::meeting("kyoto", {}, "2026-03-10", {}, 1);
    // Story and text are filled in beforehand so that the checks at the end can show them
    // untouched.
    met.storyId = "encounter.first";
    met.texts = LocalizedText{{"en", "We met."}};
    launch(journeyWith({met}), {}, scenes);
    int scenesEnded = 0;
    QObject::connect(enrichment.get(), &LetterEnrichment::sceneEnded, [&] { ++scenesEnded; });

    ASSERT_TRUE(letter(5).encounter.has_value());
    ASSERT_EQ(JourneyEngine::deliveredLetters(*model->state(), model->now()).size(), 1u);
    enrichment->enrichPlace(5);
    ASSERT_TRUE(waitUntil([&] { return scenesEnded == 1; }, generous));
    const auto& scene = letter(5).encounter->scene;
    ASSERT_TRUE(scene);
    EXPECT_EQ(scene->id, "bridge");  // the photo's spot
    EXPECT_EQ(scene->image, image);  // attached once the picture was in the local cache
    EXPECT_TRUE(fs::exists(folder.path() / "encounter-art" / (image.sha256 + ".png")));
    EXPECT_EQ(letter(5).storyId, "encounter.first");  // the scene path changes the scene alone
    EXPECT_EQ(letter(5).texts, met.texts);
    EXPECT_TRUE(canned.queries().empty());  // and looks up no place description
}

TEST(LetterPhotoLocation, OnlyAPlainPhotoNameBecomesAPath) {
    struct Case {
        std::optional<std::string> file;
        bool found;
    };
    // The accepted form is "letter-", at least one digit and ".png" in lower case, with nothing
    // before or after. "letter-.png" lacks the digit, "letter-1a.png" has a stray letter, and the
    // trailing newline catches a pattern whose end also matches before a final line break. Names
    // with a slash could lead to another folder.
    for (const auto& c :
         {Case{"letter-12.png", true}, Case{"letter-0.png", true}, Case{std::nullopt, false},
          Case{"letter-.png", false}, Case{"letter-1a.png", false}, Case{"../letter-1.png", false},
          Case{"photos/letter-1.png", false}, Case{"letter-1.png/..", false}, Case{"letter-1.PNG", false},
          Case{"letter-1.png\n", false}, Case{"/etc/passwd", false}}) {
        Letter letter;
        letter.photoFile = c.file;
        const auto path = LetterEnrichment::photoURL(letter, "/data");
        EXPECT_EQ(path.has_value(), c.found) << c.file.value_or("(none)");
        if (path) {
            EXPECT_EQ(*path, fs::path("/data/photos") / *c.file);
        }
    }
}

EncounterSceneSnapshot spot(const std::string& id) {
    EncounterSceneSnapshot scene;
    scene.id = id;
    scene.names = LocalizedText{{"en", "The bridge"}, {"zh-Hans", "桥边"}};
    // A single line, so drawLine has one choice whatever the seed.
    scene.lines = {LocalizedText{{"en", "They met on the bridge."}, {"zh-Hans", "它们在桥上相遇。"}}};
    return scene;
}

TEST_F(LetterEnrichmentTest, ReplacingAnEncounterPhotoFollowsItIntoTheListAndTheLetter) {
    // The same value goes into the letter and the list, so one replacement has to reach both.
    const EncounterPhoto meeting = EncounterPhoto::meeting("kyoto", {}, "2026-03-10", {});
    const EncounterPhoto elsewhere = EncounterPhoto::meeting("nara", {}, "2026-03-09", {});
    Letter withPhoto = letterIn(2, Letter::Kind::postcard, "kyoto");
    withPhoto.encounter = meeting;
    JourneyState journey = journeyWith({letterIn(1, Letter::Kind::daily, "kyoto"), withPhoto});
    journey.encounterPhotos = std::vector{elsewhere, meeting};
    launch(journey);

    // A photo only in the list is updated there.
    EncounterPhoto elsewhereLater = elsewhere;
    elsewhereLater.spotIndex = 2;
    EXPECT_TRUE(enrichment->replaceEncounter(elsewhere, elsewhereLater));
    EXPECT_EQ(model->state()->encounterPhotos->front(), elsewhereLater);

    // A photo nowhere changes nothing.
    EXPECT_FALSE(enrichment->replaceEncounter(elsewhere, elsewhereLater));

    // A scene arriving for the letter's photo gives the letter its scene story and line.
    EncounterPhoto withScene = meeting;
    withScene.scene = spot("bridge");
    EXPECT_TRUE(enrichment->replaceEncounter(meeting, withScene));
    EXPECT_EQ(letter(2).encounter, withScene);
    EXPECT_EQ(letter(2).storyId, "scene.bridge");
    // The expected text is drawn again from the journey's seed and the city, so the pick has to be
    // repeatable.
    EXPECT_EQ(letter(2).texts, withScene.scene->drawLine(model->state()->seed, "kyoto"));
    EXPECT_EQ(model->state()->encounterPhotos->back(), withScene);

    // Its image later leaves the story and line alone.
    EncounterSceneImage image{.sha256 = std::string(64, 'a'), .width = 240, .height = 136, .bytes = 1000};
    Letter before = letter(2);
    // A text that differs from the drawn line, so drawing it again would show. Index 1 below is
    // letter 2, the second in the list.
    before.texts = LocalizedText{{"en", "kept"}};
    JourneyState edited = *model->state();
    edited.letters[1] = before;
    model->setState(edited);
    // The number does not match the model's current generation, so the image is dropped, as a
    // result from before a reload would be.
    enrichment->attachEncounterImage(image, withScene, model->backgroundGeneration() + 1);  // stale: nothing
    EXPECT_FALSE(letter(2).encounter->scene->image);
    enrichment->attachEncounterImage(image, withScene, model->backgroundGeneration());
    EXPECT_EQ(letter(2).encounter->scene->image, image);
    EXPECT_EQ(letter(2).texts, before.texts);
}

}  // namespace
}  // namespace roam::app
