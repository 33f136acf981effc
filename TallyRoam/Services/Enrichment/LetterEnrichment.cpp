// The core before any Qt header: Qt's keyword macros would otherwise rewrite the core's own names.
#include "RoamCore/Display/Letters/LetterComposer.hpp"
#include "RoamCore/Records/Save/PrivateStorage.hpp"
#include "RoamCore/Rules/Correspondence/Mailbox.hpp"

#include "TallyRoam/Model/AppModel.hpp"
#include "TallyRoam/Platform/HttpClient.hpp"
#include "TallyRoam/Platform/OffMainThread.hpp"
#include "TallyRoam/Services/Enrichment/LetterEnrichment.hpp"
#include "TallyRoam/Services/Enrichment/PhotoPixelation.hpp"
#include "TallyRoam/Services/Scenes/EncounterSceneStore.hpp"

#include <QCoreApplication>
#include <QPointer>
#include <QThreadPool>
#include <algorithm>
#include <cstdio>

namespace roam::app {

namespace {

// Adds weather, a pixel photo, place text and encounter scenes to letters already in the journey.
// Each lookup is counted and marked as running in the model's enrichment book, runs on a worker
// thread, and comes back with the save generation it started under. A result is applied only if
// that generation still holds, the saves are unlocked and the letter still matches what was asked.
// Encounter scenes go a separate way: first the scene is put on the letter, then its picture is
// loaded into the local cache and attached to that same photo.
constexpr std::string_view photosFolder = "photos";

const Letter* findLetter(const JourneyState& journey, std::int64_t id) {
    // The pointer leads into the journey's own letters, so it must not be used once that vector
    // changes or the journey is replaced.
    const auto found = std::find_if(journey.letters.begin(), journey.letters.end(),
                                    [id](const Letter& letter) { return letter.id == id; });
    return found == journey.letters.end() ? nullptr : &*found;
}

Letter* findLetter(JourneyState& journey, std::int64_t id) {
    // The cast removes only the const that as_const added; the journey itself was passed in as
    // mutable.
    return const_cast<Letter*>(findLetter(std::as_const(journey), id));
}

const std::string& placeCityId(const Letter& letter) {
    // The target city wins for a letter written on the way. The same function is used when a
    // lookup starts and when its result is applied, so the two can be compared.
    return letter.transitTargetId ? *letter.transitTargetId : letter.cityId;
}

bool isPlainPhotoName(const std::string& name) {
    constexpr std::string_view prefix = "letter-";
    constexpr std::string_view suffix = ".png";
    // The size test demands at least one character between prefix and suffix: "letter-.png" has 7
    // + 4 = 11 characters and is refused, "letter-5.png" has 12 and goes on to the digit test.
    if (name.size() <= prefix.size() + suffix.size() || !name.starts_with(prefix) || !name.ends_with(suffix))
        return false;
    // With digits alone in the middle, the name holds no path separator and so cannot lead out of
    // the photos folder.
    return std::all_of(name.begin() + prefix.size(), name.end() - suffix.size(),
                       [](char c) { return c >= '0' && c <= '9'; });
}

}  // namespace

LetterEnrichment::LetterEnrichment(AppModel& model, Reader reader,
                                   std::shared_ptr<EncounterSceneStore> scenes, QObject* parent)
    : QObject(parent), model_(model), reader_(std::move(reader)), scenes_(std::move(scenes)) {}

LetterEnrichment::Reader LetterEnrichment::networkReader(std::shared_ptr<HttpClient> client,
                                                         std::shared_ptr<Enricher::PlaceCache> places,
                                                         Enricher::Endpoints endpoints) {
    Enricher::Lookup lookup = Enricher::Lookup::network(std::move(client), std::move(endpoints));
    // Moving the shared pointer into the lambda below leaves the cache object where it is, so this
    // raw pointer stays valid there.
    lookup.cache = places.get();
    // The cache lives as long as the reader: a lookup may still run after the enrichment is gone.
    return [lookup = std::move(lookup), places = std::move(places)](const Enricher::Query& query) {
        return Enricher::fetch(query, lookup);
    };
}

void LetterEnrichment::enrichLatest() {
    const auto& journey = model_.state();
    if (!journey)
        return;
    const Letter* newest = nullptr;
    for (const Letter& letter : journey->letters) {
        const bool candidate = letter.kind == Letter::Kind::departure || letter.kind == Letter::Kind::daily ||
                               letter.kind == Letter::Kind::logbook ||
                               letter.kind == Letter::Kind::postcard || letter.kind == Letter::Kind::reunion;
        // The highest id decides, not the position in the list. Letters with an encounter are left
        // to enrichPlace, which can start their scene.
        if (candidate && !letter.encounter && (newest == nullptr || letter.id > newest->id))
            newest = &letter;
    }
    if (newest != nullptr)
        enrich(newest->id, true);
}

void LetterEnrichment::enrichPlace(std::int64_t letterId) {
    if (!model_.state())
        return;
    if (!Mailbox::deliveredEntry(*model_.state(), letterId, model_.now()))
        return;
    // A started scene takes the whole call, so no place text is looked up this time. Once the
    // letter has its scene, startScene returns false and a later showing reaches the place lookup.
    if (!startScene(letterId))
        enrich(letterId, false);
}

bool LetterEnrichment::startScene(std::int64_t letterId) {
    if (scenes_ == nullptr || model_.isLocked() || !model_.outsideServices() || !model_.state())
        return false;
    const Letter* letter = findLetter(*model_.state(), letterId);
    if (letter == nullptr || !letter->encounter || letter->encounter->scene)
        return false;
    // Copied because the letter pointer may not survive a state change during the load. The copy
    // is also what applyScene compares the letter with.
    const EncounterPhoto photo = *letter->encounter;
    const std::int64_t generation = model_.backgroundGeneration();
    // Without a catalog or a match the city is none, and the scene is still asked for by the
    // photo's city id.
    const auto city = model_.catalog() ? model_.catalog()->find(photo.cityId) : std::nullopt;
    runOffMainThread(
        this, [scenes = scenes_, photo, city] { return scenes->load(photo.cityId, city); },
        [letterId, photo, generation](LetterEnrichment& self, std::optional<EncounterScenePack> pack) {
            self.applyScene(letterId, photo, generation, pack);
        });
    return true;
}

void LetterEnrichment::applyScene(std::int64_t letterId, const EncounterPhoto& photo, std::int64_t generation,
                                  const std::optional<EncounterScenePack>& pack) {
    // Each path through this method emits sceneEnded once: here, or in the last callback when
    // there is a picture to load.
    const auto ended = [&] { emit sceneEnded(letterId); };
    if (!pack || model_.backgroundGeneration() != generation || model_.isLocked() || !model_.state())
        return ended();
    JourneyState copy = *model_.state();
    Letter* letter = findLetter(copy, letterId);
    // The whole photo is compared, so a letter whose encounter changed in any field during the
    // load keeps what it has now.
    if (letter == nullptr || letter->encounter != photo)
        return ended();
    // The scene alone, and without its picture until that is in the local cache.
    EncounterSceneSnapshot spot = pack->spot(photo.spotIndex);
    // Taken out before the reset, as the picture is still needed for the second load.
    const std::optional<EncounterSceneImage> image = spot.image;
    spot.image.reset();
    EncounterPhoto withScene = photo;
    withScene.scene = std::move(spot);
    letter->encounter = withScene;
    // The picture comes from the local cache and is attached to the photo the journey then holds; a
    // failed save of the scene leaves nothing for it to attach to.
    model_.change({.state = std::move(copy)});
    if (!image)
        return ended();
    runOffMainThread(
        this, [scenes = scenes_, image = *image] { return scenes->loadImage(image); },
        [letterId, image = *image, withScene, generation](LetterEnrichment& self,
                                                          std::optional<std::filesystem::path> file) {
            // The path shows only that the picture is in the cache and is not stored. withScene is
            // passed because replaceEncounter finds the photo by equality, and this is the value
            // written above.
            if (file)
                self.attachEncounterImage(image, withScene, generation);
            emit self.sceneEnded(letterId);
        });
}

void LetterEnrichment::enrich(std::int64_t letterId, bool weatherAndPhoto) {
    if (model_.isLocked() || model_.onboarding() || !model_.outsideServices() || !model_.state() ||
        !model_.catalog())
        return;
    const JourneyState& journey = *model_.state();
    const CityCatalog& catalog = *model_.catalog();
    const Letter* letter = findLetter(journey, letterId);
    if (letter == nullptr || LetterComposer::isCompanionKind(letter->kind))
        return;
    const auto city = catalog.find(placeCityId(*letter));
    if (!city || city->isPlaceholder())
        return;

    const Language language = model_.language();
    const std::string key(rawValue(language));
    const PlaceKey place{letterId, language};
    const auto& attemptsByLetter = model_.enrichmentBook().enrichAttempts;
    const std::int64_t attempts = attemptsByLetter.contains(letterId) ? attemptsByLetter.at(letterId) : 0;
    // Weather attempts are counted per letter whatever the language, place lookups per letter and
    // language. A finished letter, a spent count or a running attempt turns the call into a
    // place-only lookup instead of ending it.
    const bool wantsWeather = weatherAndPhoto && !letter->enrichmentDone &&
                              attempts < weatherAndPhotoAttempts &&
                              !model_.enrichmentBook().enrichingLetters.contains(letterId);
    const auto& lookupsByPlace = model_.enrichmentBook().placeAttempts;
    const std::int64_t lookups = lookupsByPlace.contains(place) ? lookupsByPlace.at(place) : 0;
    const bool busy = model_.enrichmentBook().enrichingPlaces.contains(place);
    const auto title = city->wikipedia.find(key);
    // A place can be looked up only by an article title in this language or by the city's
    // structured-data id; without either, no attempt is spent on it.
    const bool needsPlace = !letter->place.contains(key) &&
                            ((title != city->wikipedia.end() && !title->second.empty()) || city->wikidata) &&
                            lookups < placeAttempts;

    Enricher::Query query{.city = *city, .language = language};
    if (!wantsWeather) {
        if (!needsPlace || busy)
            return;
        query.includePlace = true;
    } else {
        // Nothing at all starts while this letter's place lookup in this language runs.
        if (busy)
            return;
        query.includeWeather = true;
        // Photo and place text share one counter. With no weather attempt yet but three lookups
        // already made in this language, the query asks for weather alone.
        query.includePhoto = lookups < placeAttempts;
        query.includePlace = needsPlace;
        // Marked before the worker starts, so that a second call for this letter already sees the
        // attempt and does not start another.
        model_.updateEnrichmentBook([&](EnrichmentBook& book) {
            book.enrichAttempts[letterId] = attempts + 1;
            book.enrichingLetters.insert(letterId);
        });
    }
    // A photo counts as a lookup even when the place text is already there: with one lookup made,
    // a photo-only query raises the count to 2 and holds back place lookups in this language until
    // it returns.
    const bool placeOrPhoto = query.includePhoto || query.includePlace;
    if (placeOrPhoto) {
        model_.updateEnrichmentBook([&](EnrichmentBook& book) {
            book.placeAttempts[place] = lookups + 1;
            book.enrichingPlaces.insert(place);
        });
    }
    // On the road the weather is where the pet is; the place is the city it travels to.
    query.coordinate =
        letter->transitTargetId ? journey.position() : catalog.city(letter->cityId).coordinate();

    // Holds values, not pointers into the journey, since the state may be replaced before the
    // result arrives. attemptsBefore is the count without this attempt.
    const Pending pending{.letterId = letterId,
                          .placeCityId = placeCityId(*letter),
                          .generation = model_.backgroundGeneration(),
                          .place = place,
                          .weatherAndPhoto = wantsWeather,
                          .placeOrPhoto = placeOrPhoto,
                          .askedPlace = query.includePlace,
                          .attemptsBefore = attempts};
    // The worker gets its own copy of the reader and the query, and so touches neither the model
    // nor this object.
    runOffMainThread(
        this,
        [reader = reader_, query = std::move(query)] {
            try {
                return reader(query);
            } catch (...) {
                return Enrichment{};  // a reader that fails found nothing; the attempt still counts
            }
        },
        [pending](LetterEnrichment& self, Enrichment result) { self.apply(result, pending); });
}

void LetterEnrichment::apply(const Enrichment& result, const Pending& pending) {
    // Both marks are removed before any check, because a dropped result must also free the letter
    // for the next attempt.
    if (pending.weatherAndPhoto)
        model_.updateEnrichmentBook(
            [&](EnrichmentBook& book) { book.enrichingLetters.erase(pending.letterId); });
    if (pending.placeOrPhoto)
        model_.updateEnrichmentBook([&](EnrichmentBook& book) { book.enrichingPlaces.erase(pending.place); });

    const auto ended = [&] { emit lookupEnded(pending.letterId); };
    if (model_.isLocked() || model_.backgroundGeneration() != pending.generation || !model_.state())
        return ended();
    // The letter is changed alone first: most lookups bring nothing new (no place text, no network), and
    // a copy of a long journey, its comparison and its freeing would cost the main thread for nothing.
    const JourneyState& journey = *model_.state();
    const Letter* current = findLetter(journey, pending.letterId);
    // The letter may by now stand for another city, and facts about the old one must not be
    // written to it.
    if (current == nullptr || placeCityId(*current) != pending.placeCityId)
        return ended();
    Letter changed = *current;
    Letter* letter = &changed;

    // Only found values are written, so attempts add up: one may bring the weather and the next
    // the photo. With attemptsBefore 0 or 1 the letter closes only when it has both; with 2, the
    // limit 3 - 1 is reached and it closes anyway.
    if (pending.weatherAndPhoto) {
        std::optional<std::string> saved;
        // The file is written before the journey names it, so a failed save leaves the letter's
        // earlier photo name as it was.
        if (result.photoData)
            saved = savePhoto(*result.photoData, pending.letterId);
        if (result.weatherCode)
            letter->weatherCode = result.weatherCode;
        if (result.temperatureC)
            letter->temperatureC = result.temperatureC;
        if (saved)
            letter->photoFile = saved;
        // The third attempt closes the letter whatever it found.
        letter->enrichmentDone = (letter->weatherCode && letter->photoFile) ||
                                 pending.attemptsBefore >= weatherAndPhotoAttempts - 1;
    }
    // The language is the one asked for, not the model's present one, which may have changed
    // during the lookup.
    const std::string key(rawValue(pending.place.language));
    if (pending.askedPlace) {
        if (const auto found = result.place.find(key); found != result.place.end())
            letter->place.insert_or_assign(key, found->second);
    }
    if (changed != *current) {
        JourneyState copy = journey;
        // The copy has the same letter order, so the distance from the start of the old vector is
        // the index in the new one: for the fourth letter, 3. journey and current must not be used
        // after the state is replaced below.
        copy.letters[static_cast<std::size_t>(current - journey.letters.data())] = std::move(changed);
        // The letter differs, so the journey does: the model takes it without comparing every letter,
        // and a failed write puts back what the files hold.
        model_.replaceState(std::move(copy));
        model_.change({});
    }
    ended();
}

std::optional<std::string> LetterEnrichment::savePhoto(const std::string& bytes, std::int64_t letterId) {
    if (model_.isLocked())
        return std::nullopt;
    // Without a theme definition there is no palette to draw in: the letter goes without its photo.
    const auto theme = model_.theme();
    if (!theme.definition)
        return std::nullopt;
    const auto png = Enricher::pixelate(bytes, theme.definition->photoPalette);
    if (!png)
        return std::nullopt;
    // The name depends on the id alone, so a later photo replaces the earlier file. Letter 42
    // gives "letter-42.png", a form isPlainPhotoName accepts.
    const std::string name = "letter-" + std::to_string(letterId) + ".png";
    try {
        // The folder has to exist before the write, and the file before secureFile. A failure in
        // any step returns none, so the letter does not name the file.
        const auto folder = model_.dataDirectory() / photosFolder;
        PrivateStorage::createDirectory(folder);
        PrivateStorage::writeReplacingAtomically(std::span<const std::uint8_t>(*png), folder / name);
        PrivateStorage::secureFile(folder / name);
    } catch (const std::exception&) {
        return std::nullopt;
    }
    return name;
}

std::optional<std::filesystem::path> LetterEnrichment::photoURL(const Letter& letter,
                                                                const std::filesystem::path& dataDirectory) {
    // The name comes from the letter's data, so its form is checked before it becomes part of a
    // path.
    if (!letter.photoFile || !isPlainPhotoName(*letter.photoFile))
        return std::nullopt;
    return dataDirectory / photosFolder / *letter.photoFile;
}

const std::map<std::int64_t, std::int64_t>& LetterEnrichment::enrichAttempts() const {
    return model_.enrichmentBook().enrichAttempts;
}

const std::map<PlaceKey, std::int64_t>& LetterEnrichment::placeLookups() const {
    return model_.enrichmentBook().placeAttempts;
}

const std::set<std::int64_t>& LetterEnrichment::enrichingLetters() const {
    return model_.enrichmentBook().enrichingLetters;
}

const std::set<PlaceKey>& LetterEnrichment::enrichingPlaces() const {
    return model_.enrichmentBook().enrichingPlaces;
}

std::optional<std::filesystem::path> LetterEnrichment::photoURL(const Letter& letter) const {
    return photoURL(letter, model_.dataDirectory());
}

bool LetterEnrichment::replaceEncounter(const EncounterPhoto& old, const EncounterPhoto& updated) {
    if (model_.isLocked() || !model_.state())
        return false;
    JourneyState copy = *model_.state();
    bool found = false;
    if (copy.encounterPhotos) {
        // All fields must be equal to `old`. A photo that changed since the caller took its copy
        // is not found, and the newer value stays.
        const auto at = std::find(copy.encounterPhotos->begin(), copy.encounterPhotos->end(), old);
        if (at != copy.encounterPhotos->end()) {
            *at = updated;
            found = true;
        }
    }
    const auto letter = std::find_if(copy.letters.begin(), copy.letters.end(),
                                     [&old](const Letter& l) { return l.encounter == old; });
    if (letter != copy.letters.end()) {
        // A scene arriving for a pet meeting gives the letter the scene's story and line.
        if (!old.scene && !updated.courier && updated.scene) {
            // An update that only adds the picture has a scene in `old` already and skips this
            // step, so the letter keeps the text it was given with the scene.
            letter->storyId = "scene." + updated.scene->id;
            letter->texts = updated.scene->drawLine(copy.seed, updated.cityId);
        }
        letter->encounter = updated;
        found = true;
    }
    // Nothing matched, so the copy is thrown away and no save is started.
    if (!found)
        return false;
    model_.change({.state = std::move(copy)});
    return true;
}

void LetterEnrichment::attachEncounterImage(const EncounterSceneImage& image, const EncounterPhoto& photo,
                                            std::int64_t generation) {
    if (generation != model_.backgroundGeneration())
        return;
    // `photo` stays unchanged because it is the value to search for; the picture goes on a copy.
    EncounterPhoto withImage = photo;
    if (withImage.scene)
        withImage.scene->image = image;
    // The result is not needed: if the journey no longer holds `photo`, the picture is simply not
    // attached.
    replaceEncounter(photo, withImage);
}

}  // namespace roam::app
