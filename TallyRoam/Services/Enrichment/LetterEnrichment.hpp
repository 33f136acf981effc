#pragma once

// The model's flows that decorate letters after they were written: the weather of the letter's place,
// a pixel picture of the city and a short description of the place in the reader's language. Lookups
// run on a worker thread through the reader; each result is applied on the main thread to a fresh copy
// of the journey, and dropped when the saves were locked or replaced meanwhile or the letter is gone.
//
//     LetterEnrichment enrichment(model, LetterEnrichment::networkReader(client, places, endpoints));
//     enrichment.enrichLatest();            // at the end of a scan
//     enrichment.enrichPlace(letter.id);    // when a letter is shown
//
// Within one run a letter gets at most three weather-and-photo attempts and three place lookups per
// language, and never two of either at once; a call that finds its work running returns at once.

#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>

#include "RoamCore/Aggregates/Letters/Letter.hpp"
#include "RoamCore/Records/Encounters/EncounterPhoto.hpp"
#include "RoamCore/Records/Encounters/EncounterScenePack.hpp"
#include "RoamCore/Support/Language.hpp"
#include "TallyRoam/Model/AppModel.hpp"
#include "TallyRoam/Services/Enrichment/Enricher.hpp"

#include <QObject>

namespace roam::app {

class EncounterSceneStore;
class HttpClient;

class LetterEnrichment : public QObject {
    Q_OBJECT

  public:
    // Blocks; called on a worker thread, several at once.
    using Reader = std::function<Enrichment(const Enricher::Query&)>;

    using PlaceKey = roam::app::PlaceKey;

    static constexpr int weatherAndPhotoAttempts = 3;
    static constexpr int placeAttempts = 3;

    // The model outlives this object; the scene store, when given, is shared with the fetches this
    // object started, which may still run after it is gone.
    LetterEnrichment(AppModel& model, Reader reader, std::shared_ptr<EncounterSceneStore> scenes = nullptr,
                     QObject* parent = nullptr);
    // Enricher::fetch over `endpoints` through `client`, filling `places`, which the caller owns and
    // shares with its other lookups (none: every place is looked up again).
    static Reader networkReader(std::shared_ptr<HttpClient> client,
                                std::shared_ptr<Enricher::PlaceCache> places,
                                Enricher::Endpoints endpoints = Enricher::Endpoints::publicServices());

    // The newest travel letter or postcard without an encounter: its weather, photo and place.
    void enrichLatest();
    // A shown letter's place description in the current language; for a letter whose encounter photo
    // has no scene yet, the scene of its spot instead (and, once cached, the spot's picture).
    void enrichPlace(std::int64_t letterId);

    // The letter's photo file in the data folder's "photos", when its name is "letter-<digits>.png";
    // whether the file exists plays no part.
    static std::optional<std::filesystem::path> photoURL(const Letter& letter,
                                                         const std::filesystem::path& dataDirectory);
    std::optional<std::filesystem::path> photoURL(const Letter& letter) const;

    // Puts `updated` where `old` is, in the journey's encounter photos and in the first letter that
    // carries it; a scene arriving for a letter's photo also gives the letter its scene line. Whether
    // the journey changed (its save runs off the main thread; a failed one puts the journey back).
    bool replaceEncounter(const EncounterPhoto& old, const EncounterPhoto& updated);
    // The photo's scene with its cached image, unless the saves were replaced since `generation`.
    void attachEncounterImage(const EncounterSceneImage& image, const EncounterPhoto& photo,
                              std::int64_t generation);

    // The counters and in-flight marks, kept on the model for the run.
    const std::map<std::int64_t, std::int64_t>& enrichAttempts() const;
    const std::map<PlaceKey, std::int64_t>& placeLookups() const;
    const std::set<std::int64_t>& enrichingLetters() const;
    const std::set<PlaceKey>& enrichingPlaces() const;

  signals:
    // A lookup for the letter came back, whether its result was applied or dropped.
    void lookupEnded(std::int64_t letterId);
    // The scene path for the letter ended, with or without a change.
    void sceneEnded(std::int64_t letterId);

  private:
    // What a lookup in flight was started for, to check and apply its result against.
    struct Pending {
        std::int64_t letterId = 0;
        std::string placeCityId;
        std::int64_t generation = 0;
        PlaceKey place;
        bool weatherAndPhoto = false;
        bool placeOrPhoto = false;
        bool askedPlace = false;
        std::int64_t attemptsBefore = 0;
    };

    void enrich(std::int64_t letterId, bool weatherAndPhoto);
    void apply(const Enrichment& result, const Pending& pending);
    std::optional<std::string> savePhoto(const std::string& bytes, std::int64_t letterId);
    bool startScene(std::int64_t letterId);
    void applyScene(std::int64_t letterId, const EncounterPhoto& photo, std::int64_t generation,
                    const std::optional<EncounterScenePack>& pack);

    AppModel& model_;
    Reader reader_;
    std::shared_ptr<EncounterSceneStore> scenes_;
};

}  // namespace roam::app
