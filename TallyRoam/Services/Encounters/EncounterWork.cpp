/*
 * Carries stays, the daily collection sync and the deletion of the user's records between the
 * model and the hub. begin finds what is due and saves it through saveThen before the request
 * leaves; a worker then blocks on the hub and hands the result back to this object, which changes
 * the journey again. tasks_ holds a cancellation for each key of work under way: it prevents
 * doubles, and a deletion waits for it to empty of everything but scene work. Results are applied
 * only while current still accepts the generation numbers noted at the start.
 */
#include "RoamCore/Records/Pets/PetForm.hpp"
#include "RoamCore/Rules/Encounters/EncounterSettlement.hpp"
#include "RoamCore/Support/DayKey.hpp"
#include "RoamCore/Support/Uuid.hpp"
#include "TallyRoam/Model/AppModel.hpp"
#include "TallyRoam/Platform/HttpClient.hpp"
#include "TallyRoam/Platform/OffMainThread.hpp"
#include "TallyRoam/Services/Encounters/TransitEncounterWork.hpp"
#include "TallyRoam/Services/Encounters/TripFootprints.hpp"
#include "TallyRoam/Services/Enrichment/LetterEnrichment.hpp"
#include "TallyRoam/Services/Scenes/EncounterSceneStore.hpp"

#include "TallyRoam/Services/Encounters/EncounterWork.hpp"

#include <QCoreApplication>
#include <QPointer>
#include <QThreadPool>

namespace roam::app {

namespace {

// Sorts an exception caught on the worker into the outcomes that EncounterStays::failed knows. An
// HttpError is either cancelled or retryable, so a final failure can come only from an
// EncounterHubError.
StayFailure failureOf(std::exception_ptr error) {
    try {
        std::rethrow_exception(error);
    } catch (const EncounterHubError& hub) {
        return hub.failure();
    } catch (const CancellationError&) {
        return StayFailure::cancelled;
    } catch (const HttpError& http) {
        return http.kind() == HttpError::Kind::cancelled ? StayFailure::cancelled : StayFailure::retryable;
    } catch (...) {
        return StayFailure::retryable;  // transport failures and time-outs: the hub may answer later
    }
}

// A backward search from position 0 can match only at the start, so the rest of the text is not
// scanned.
bool startsWith(const std::string& text, std::string_view prefix) {
    return text.rfind(prefix, 0) == 0;
}

}  // namespace

EncounterWork::EncounterWork(AppModel& model, std::shared_ptr<EncounterHub> hub,
                             std::shared_ptr<EncounterSceneStore> scenes, LetterEnrichment* letters,
                             QObject* parent)
    : QObject(parent), model_(model), hub_(std::move(hub)), scenes_(std::move(scenes)), letters_(letters) {
    // A deletion that had not gone through when the application last ran is sent again.
    if (model_.defaults().boolean(deletionPendingKey).value_or(false) && hub_ && model_.outsideServices()) {
        // The key is entered before sending, so that begin starts no stay or sync while the
        // deletion is pending. Nothing else is in tasks_ yet to hold the deletion back.
        tasks_.emplace("delete", Cancellation());
        sendDeletionWhenIdle();
    }
}

void EncounterWork::attach(TripFootprints* footprints, TransitEncounterWork* transit) {
    footprints_ = footprints;
    transit_ = transit;
    // The constructor may have started a deletion before these two were known, so they are told
    // its state now.
    tellDeletion();
}

void EncounterWork::tellDeletion() {
    const bool running = tasks_.contains("delete");
    if (footprints_ != nullptr)
        footprints_->setDeletionRunning(running);
    if (transit_ != nullptr)
        transit_->setDeletionRunning(running);
}

// ---- consent

bool EncounterWork::encountersAvailable() const {
    return model_.hubBook().snapshotEncountersAvailable ||
           (hub_ != nullptr && model_.hubBook().hubEncountersAvailable);
}

// This only opens a sheet. The setting itself changes in confirmEncounterConsent or
// disableEncounters, once the user has answered.
void EncounterWork::requestEncountersEnabled(bool on) {
    if (on) {
        if (encountersAvailable() && !model_.encountersEnabled())
            model_.setShowingEncounterConsent(true);
        return;
    }
    // With the hub no longer offering encounters, the switch still turns off for a user who takes
    // part in stray letters (or is leaving them): the opt-out is what ends that too.
    const auto& choice = model_.strayLetterChoice();
    const bool inStrayLetters = choice && (choice->state == StrayLetterChoice::State::joining ||
                                           choice->state == StrayLetterChoice::State::joined ||
                                           choice->state == StrayLetterChoice::State::leaving);
    if ((encountersAvailable() || inStrayLetters) && model_.encountersEnabled())
        model_.setShowingEncounterOptOut(true);
}

void EncounterWork::confirmEncounterConsent() {
    // Availability is checked again, because the hub may have stopped offering encounters while
    // the sheet was open.
    if (!model_.showingEncounterConsent() || !encountersAvailable())
        return;
    model_.setShowingEncounterConsent(false);
    model_.setEncountersEnabled(true);
    if (footprints_ != nullptr) {
        footprints_->forgetLastAttempt();
        footprints_->refreshIfNeeded();
    }
    if (transit_ != nullptr)
        transit_->begin();
}

void EncounterWork::dismissSheets() {
    model_.setShowingEncounterConsent(false);
    model_.setShowingEncounterOptOut(false);
}

// Encounters are switched off and the generation is raised before anything is cancelled, so a
// result that still arrives is refused by current. Without deleteRecords the recorded stays are
// kept; with it they are closed and a deletion is queued behind the work that is still ending.
void EncounterWork::disableEncounters(bool deleteRecords) {
    dismissSheets();
    model_.setEncountersEnabled(false);
    model_.setSameRideEnabled(false);
    model_.updateHubBook([](HubBook& book) { ++book.encounterGeneration; });
    // Cancelled entries stay in tasks_ until their own completion calls end, which is how the
    // deletion learns that they are done. A deletion already under way does not look at its flag
    // and carries on.
    for (const auto& [key, cancellation] : tasks_)
        cancellation.cancel();
    if (footprints_ != nullptr)
        footprints_->stop();
    if (transit_ != nullptr)
        transit_->abandon();
    if (!deleteRecords || !model_.outsideServices() || !hub_)
        return;
    // The stays are forgotten here and never contacted again.
    if (model_.state() && model_.state()->encounterStaysByTrip) {
        JourneyState copy = *model_.state();
        for (auto& [trip, stay] : *copy.encounterStaysByTrip) {
            // finalChecked is what makes visit pass over these stays; the retry dates are cleared
            // along with it.
            stay.registered = false;
            stay.finalChecked = true;
            stay.registerRetryAfter.reset();
            stay.finalRetryAfter.reset();
        }
        model_.change({.state = std::move(copy)});
    }
    // The flag is stored before the request is sent, so a quit in between leaves it for the
    // constructor to find at the next start.
    model_.defaults().set(deletionPendingKey, true);
    tasks_.insert_or_assign("delete", Cancellation());
    tellDeletion();
    emit taskStarted(QStringLiteral("delete"));
    sendDeletionWhenIdle();
}

void EncounterWork::outsideTaskEnded() {
    if (tasks_.contains("delete"))
        sendDeletionWhenIdle();
}

// Several places call this whenever something ends or a pass begins, so it must bear being called
// too early or too often: it returns while a request is out, while the pause lasts, or while other
// work is running.
void EncounterWork::sendDeletionWhenIdle() {
    if (deletionSent_)
        return;
    if (deletionRetryAt_) {
        if (model_.now().seconds < deletionRetryAt_->seconds)
            return;
        deletionRetryAt_.reset();
        // Another attempt is due: the outside requests are held back again until it has ended.
        emit taskStarted(QStringLiteral("delete"));
    }
    // The deletion waits for every running request but the scene completions, which it does not need:
    // nothing the user sent may reach the hub after their records are gone.
    for (const auto& [key, cancellation] : tasks_)
        if (key != "delete" && !startsWith(key, "scene-"))
            return;  // end() calls again when the last one is done
    if (outsideRunning_ && outsideRunning_())
        return;  // and outsideTaskEnded() when the last outside one is
    deletionSent_ = true;
    // The worker holds the hub through its own shared pointer and touches nothing of this object.
    // Any exception becomes false, which leads to another attempt.
    runOffMainThread(
        this,
        [hub = hub_]() -> bool {
            try {
                hub->deleteRecords();
                return true;
            } catch (...) {
                return false;
            }
        },
        [](EncounterWork& self, bool deleted) {
            self.deletionSent_ = false;
            if (deleted) {
                // The stored flag goes only after the hub has confirmed; end then removes the key
                // and lets stays and syncs start again.
                self.model_.defaults().remove(deletionPendingKey);
                self.forgetDeletedRecords();
                self.end("delete");
                return;
            }
            // Not done: tried again at the next pass after the pause, and at the next start.
            self.deletionRetryAt_ = self.model_.now().advanced(deletionRetryAfter);
            // The key stays in tasks_ through the pause, so begin still starts no stay or sync.
            // The signal only releases the outside requests until the next attempt.
            emit self.taskEnded(QStringLiteral("delete"));
        });
}

void EncounterWork::forgetDeletedRecords() {
    // The hub no longer knows the user: a leave still waiting to be sent has nothing left to leave,
    // and an end of a pen pal nothing left to end.
    if (const auto& choice = model_.strayLetterChoice();
        choice && choice->state == StrayLetterChoice::State::leaving) {
        model_.setStrayLetterChoice(
            StrayLetterChoice{.state = StrayLetterChoice::State::off, .version = choice->version});
        model_.updateHubBook([&](HubBook& book) { book.strayParticipationRetry = std::nullopt; });
    }
    if (model_.state() && model_.state()->penPals && model_.state()->penPals->pendingEnd) {
        JourneyState copy = *model_.state();
        copy.penPals->pendingEnd.reset();
        model_.change({.state = std::move(copy)});
    }
}

// ---- work

bool EncounterWork::current(std::int64_t generation, std::int64_t encounterGeneration) const {
    // The last condition lets callers use model_.state() without a further check once this has
    // returned true.
    return model_.encountersEnabled() && !model_.isLocked() && model_.backgroundGeneration() == generation &&
           model_.hubBook().encounterGeneration == encounterGeneration && model_.state().has_value();
}

std::set<std::string> EncounterWork::spritePalette() const {
    return model_.catalog() ? model_.catalog()->pets().palette().spriteSymbols() : std::set<std::string>{};
}

// The key is erased before the signal and the deletion check, so both see the work as finished.
// `key` is used after the erase and must therefore not refer to the entry inside tasks_.
void EncounterWork::end(const std::string& key) {
    tasks_.erase(key);
    if (key == "delete")
        tellDeletion();
    emit taskEnded(QString::fromStdString(key));
    if (tasks_.contains("delete") && key != "delete")
        sendDeletionWhenIdle();
}

// One pass of the run loop: a deletion retry first, then the two helpers, then a fresh stay, the
// recorded stays and the daily sync. The helpers are called ahead of the checks below, so they run
// even when those end the pass.
void EncounterWork::begin(const JourneyState& previous, const Calendar& calendar) {
    // A retry date exists only after a failed deletion, so this is where a paused one is taken up
    // again.
    if (tasks_.contains("delete") && deletionRetryAt_)
        sendDeletionWhenIdle();
    if (footprints_ != nullptr)
        footprints_->refreshIfNeeded();
    if (transit_ != nullptr)
        transit_->begin();
    if (!model_.outsideServices() || model_.isLocked() || !model_.encountersEnabled() ||
        !encountersAvailable() || tasks_.contains("delete") || !model_.state() || !hub_)
        return;
    const Instant now = model_.now();
    const std::string today = DayKey::string(now, calendar);

    // A fresh arrival opens its stay and registers it at once.
    {
        const JourneyState& journey = *model_.state();
        // Without a scene store the capacity is 1. With a store, a cached pack of 3 spots gives 3,
        // and no cached pack gives none, which open reads as 2.
        std::optional<std::int64_t> capacity = 1;
        if (scenes_ != nullptr) {
            const auto pack = scenes_->cachedPack(journey.currentCityId, std::nullopt);
            capacity = pack ? std::optional<std::int64_t>(static_cast<std::int64_t>(pack->spots.size()))
                            : std::nullopt;
        }
        const PetForm form =
            model_.care() ? currentPetForm(static_cast<std::int64_t>(model_.care()->companionDays.size()))
                          : PetForm::hatchling;
        if (auto stay = EncounterStays::open({.previous = previous,
                                              .journey = journey,
                                              .now = now,
                                              .calendar = calendar,
                                              .capacity = capacity,
                                              .form = form,
                                              .stayId = Uuid::random().text()})) {
            JourneyState copy = journey;
            const std::int64_t trip = copy.tripCount + 1;
            if (!copy.encounterStaysByTrip)
                copy.encounterStaysByTrip.emplace();
            (*copy.encounterStaysByTrip)[trip] = *stay;
            // saveThen enters the stay's id in tasks_ at once, so if the loop below already meets
            // this stay, visit sees it as running and does not register it a second time.
            saveThen(std::move(copy), stay->stayId,
                     [this, trip, opened = *stay] { launch(trip, opened, true); });
        }
    }

    // Every recorded stay, oldest trip first, against the journey as it is at that moment.
    if (model_.state()->encounterStaysByTrip) {
        // The loop walks a copy, because saveThen hands the model a new journey while the original
        // map belongs to the old one.
        const auto stays = *model_.state()->encounterStaysByTrip;
        for (const auto& [trip, recorded] : stays) {
            const auto step =
                EncounterStays::visit(*model_.state(), trip, recorded, now, tasks_.contains(recorded.stayId));
            if (!step)
                continue;
            // The journey is copied afresh for each stay; one copy made before the loop would undo
            // what the earlier rounds changed.
            JourneyState copy = *model_.state();
            (*copy.encounterStaysByTrip)[trip] = step->after;
            // The retry or poll date is saved before sending, so a quit right after the save does
            // not lead to a second request within the 900 s pause.
            saveThen(std::move(copy), recorded.stayId,
                     [this, trip, before = step->before, registering = step->registering] {
                         launch(trip, before, registering);
                     });
        }
    }
    syncCollection(today);
}

void EncounterWork::syncCollection(const std::string& today) {
    if (!model_.state() || tasks_.contains("sync") || tasks_.contains("delete"))
        return;
    // The days are compared by order, not for equality: if the clock was set back and the last
    // sync day is later than today, nothing is sent.
    if (!(model_.state()->lastEncounterSyncDay.value_or("") < today))
        return;
    JourneyState copy = *model_.state();
    copy.lastEncounterSyncDay = today;
    // The day is spent even when the sync fails: there is no second try on the same day.
    saveThen(std::move(copy), "sync", [this] { sendCollection(); });
}

void EncounterWork::sendCollection() {
    // The collection is gathered here, after the save, so that the worker needs no access to the
    // model. saveThen has just confirmed that a state exists.
    const auto collection = EncounterStays::collection(model_.care(), *model_.state());
    runOffMainThread(
        this,
        [hub = hub_, collection] {
            try {
                hub->syncCollection(collection);
            } catch (...) {
            }
            return true;
        },
        [](EncounterWork& self, bool) { self.end("sync"); });
}

void EncounterWork::launch(std::int64_t trip, const EncounterStay& stay, bool registering) {
    // The generations are noted at sending; handle compares them with the model's when the answer
    // arrives.
    const Request request{.trip = trip,
                          .stay = stay,
                          .registering = registering,
                          .generation = model_.backgroundGeneration(),
                          .encounterGeneration = model_.hubBook().encounterGeneration};
    const auto city = model_.catalog() ? model_.catalog()->find(stay.cityId) : std::nullopt;
    // The city's scenes are wanted soon after a registration: fetched alongside, the result dropped.
    if (registering && scenes_ != nullptr)
        QThreadPool::globalInstance()->start(
            [scenes = scenes_, cityID = stay.cityId, city] { (void)scenes->load(cityID, city); });
    Cancellation cancellation;
    // This replaces the cancellation that saveThen held under the same key. The key is never
    // absent in between, so neither a new pass nor a waiting deletion can slip in.
    tasks_.insert_or_assign(stay.stayId, cancellation);
    runOffMainThread(
        this,
        [hub = hub_, scenes = scenes_, request, palette = spritePalette(), cancellation]() {
            Outcome outcome;
            try {
                outcome.answer = request.registering ? hub->registerStay(request.stay, palette)
                                                     : hub->stayStatus(request.stay.stayId, palette);
                // An answer that arrives after the cancellation is thrown away through the same
                // catch as a failure.
                if (cancellation.isCancelled())
                    throw CancellationError();
                if ((outcome.answer->status == "paired" || outcome.answer->status == "courier") &&
                    scenes != nullptr)
                    outcome.pack = scenes->cachedPack(request.stay.cityId, std::nullopt);
            } catch (...) {
                // Clearing the answer matters when the exception came after it was stored: handle
                // takes any answer present as a success and ignores the failure.
                outcome.answer.reset();
                outcome.failure = failureOf(std::current_exception());
            }
            return outcome;
        },
        [request, cancellation](EncounterWork& self, Outcome outcome) {
            // A cancelled request changes nothing, but end still has to run, since a deletion may
            // be waiting for this key.
            if (!cancellation.isCancelled())
                self.handle(request, outcome);
            self.end(request.stay.stayId);
        });
}

void EncounterWork::handle(const Request& request, const Outcome& outcome) {
    if (!current(request.generation, request.encounterGeneration) || !model_.state()->encounterStaysByTrip)
        return;
    JourneyState copy = *model_.state();
    // The trip may since have lost its stay or hold another one, so the id must match as well
    // before the answer is applied.
    const auto entry = copy.encounterStaysByTrip->find(request.trip);
    if (entry == copy.encounterStaysByTrip->end() || entry->second.stayId != request.stay.stayId)
        return;
    // `stay` refers into `copy`: changes to it are saved with the copy, and it must not be used
    // once the copy has been moved.
    EncounterStay& stay = entry->second;
    const Instant now = model_.now();

    if (!outcome.answer) {
        if (EncounterStays::failed(stay, request.registering, outcome.failure, now))
            model_.change({.state = std::move(copy)});
        return;
    }
    EncounterStays::answered(stay, request.registering, now);
    std::optional<EncounterSceneImage> image;
    auto photo = EncounterStays::photo(*outcome.answer, stay, DayKey::string(now, Calendar::current()),
                                       outcome.pack, &image);
    // The same courier, spot or city is never recorded twice.
    if (photo && hasEncounter(copy, photo->slot()))
        photo.reset();
    if (photo)
        recordEncounter(copy, *photo);
    // The work is finished if there is no photo, or if its scene is present and names no picture.
    // A photo without a scene still needs the pack, and one with a picture reference still needs
    // the file.
    if (!photo || (photo->scene && !image)) {
        model_.change({.state = std::move(copy)});
        return;
    }
    // The scene is completed over the photo once it is on disk.
    const std::string key = "scene-" + request.stay.stayId;
    // The scene work has a key of its own, so the end of the stay's request, which follows at once
    // in launch, does not remove it. The "scene-" prefix is what sendDeletionWhenIdle looks for
    // when it decides not to wait.
    saveThen(std::move(copy), key,
             [this, key, kept = *photo, image = std::move(image), generation = request.generation,
              encounterGeneration = request.encounterGeneration] {
                 completeScene(key, kept, image, generation, encounterGeneration);
             });
}

// Saves the journey and runs `next` only if the save succeeded and nothing was cancelled or
// outdated meanwhile. Otherwise the key is released here; once `next` runs, releasing it is the
// duty of `next` or of the work it starts.
void EncounterWork::saveThen(JourneyState journey, const std::string& key, std::function<void()> next) {
    const Cancellation held;
    // The key is taken before the save begins, so another pass during the save does not start the
    // same work.
    tasks_.insert_or_assign(key, held);
    const std::int64_t generation = model_.backgroundGeneration();
    const std::int64_t encounterGeneration = model_.hubBook().encounterGeneration;
    // The save may finish after this object is gone, so the callback holds a guarded pointer and
    // checks it before anything else.
    model_.change({.state = std::move(journey)}, [self = QPointer<EncounterWork>(this), key, held, generation,
                                                  encounterGeneration, next = std::move(next)](bool saved) {
        if (!self)
            return;
        if (!saved || held.isCancelled() || !self->current(generation, encounterGeneration))
            return self->end(key);
        next();
    });
}

// Works in up to two rounds. A photo without a scene first gets one from the pack, then the method
// calls itself with the scene and its picture reference to fetch the picture. Each path that stops
// releases the key through end.
void EncounterWork::completeScene(const std::string& key, const EncounterPhoto& photo,
                                  std::optional<EncounterSceneImage> image, std::int64_t generation,
                                  std::int64_t encounterGeneration) {
    if (scenes_ == nullptr || letters_ == nullptr)
        return end(key);
    if (!photo.scene) {
        // The pack first: the photo takes its spot, and then the spot's picture.
        const auto city = model_.catalog() ? model_.catalog()->find(photo.cityId) : std::nullopt;
        runOffMainThread(
            this, [scenes = scenes_, cityID = photo.cityId, city] { return scenes->load(cityID, city); },
            [key, photo, generation, encounterGeneration](EncounterWork& self,
                                                          std::optional<EncounterScenePack> pack) {
                if (!pack || !self.current(generation, encounterGeneration))
                    return self.end(key);
                EncounterSceneSnapshot spot = pack->spot(photo.spotIndex);
                const auto spotImage = spot.image;
                // The recorded scene carries no picture reference; it travels separately to the
                // second round.
                spot.image.reset();
                EncounterPhoto updated = photo;
                updated.scene = std::move(spot);
                // The second round needs both a replaced photo and a picture to fetch; if either
                // is missing, the work ends with what has been recorded so far.
                if (!self.letters_->replaceEncounter(photo, updated) || !spotImage)
                    return self.end(key);
                self.completeScene(key, updated, spotImage, generation, encounterGeneration);
            });
        return;
    }
    if (!image)
        return end(key);
    runOffMainThread(
        this, [scenes = scenes_, image = *image] { return scenes->loadImage(image); },
        [key, photo, image = *image, generation, encounterGeneration](
            EncounterWork& self, std::optional<std::filesystem::path> file) {
            // The path only shows that the picture could be loaded; the attachment goes by the
            // reference and the photo. If encounters were switched off during the loading, the
            // picture is not attached.
            if (file && self.current(generation, encounterGeneration))
                self.letters_->attachEncounterImage(image, photo, generation);
            self.end(key);
        });
}

}  // namespace roam::app
