#pragma once

// The model's encounter work with the hub, and the user's consent to it. After every scan or saved tick
// the run loop calls begin(): a fresh arrival opens a stay, recorded stays are registered, polled or
// checked a last time as their rules say, answers become encounter photos whose scene and picture are
// then completed from the scene store, and once a day the collection goes to the hub.
//
//     EncounterWork work(model, hub, &scenes, &letters);
//     work.requestEncountersEnabled(true);   // shows the consent sheet
//     work.confirmEncounterConsent();        // the user agreed: encounters are on
//     work.begin(before, Calendar::current());
//
// Nothing leaves the machine without consent: with encounters off, or while the hub deletes the user's
// records, no request starts. Hub calls run on worker threads; each result comes back to the main thread
// and is dropped when encounters were switched off, the saves were locked or replaced, or its stay is gone.

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>

#include "RoamCore/Aggregates/Journey/JourneyState.hpp"
#include "RoamCore/Support/Calendar.hpp"
#include "TallyRoam/Platform/Cancellation.hpp"
#include "TallyRoam/Services/Encounters/EncounterHub.hpp"

#include <QObject>

namespace roam::app {

class AppModel;
class EncounterSceneStore;
class LetterEnrichment;
class TransitEncounterWork;
class TripFootprints;

class EncounterWork : public QObject {
    Q_OBJECT

  public:
    // Kept in the user defaults until the hub confirmed it: a deletion the user asked for is retried.
    static constexpr std::string_view deletionPendingKey = "encounterDeletionPending";
    static constexpr double deletionRetryAfter = 900;  // s

    // `hub` none: no hub is configured. The model and the letters outlive this object; the scene store
    // is shared with the fetches this object started, which may still run after it is gone.
    EncounterWork(AppModel& model, std::shared_ptr<EncounterHub> hub,
                  std::shared_ptr<EncounterSceneStore> scenes, LetterEnrichment* letters,
                  QObject* parent = nullptr);

    // The footprints and the transit work that each pass, consent and the switch-off also drive.
    void attach(TripFootprints* footprints, TransitEncounterWork* transit);

    // ---- consent: the hub's switch, the snapshot's stand-in for it, the two sheets and the
    // encounter generation are the model's
    bool encountersAvailable() const;
    void requestEncountersEnabled(bool on);
    void confirmEncounterConsent();
    // Encounters off: every running request is cancelled and its answer dropped; with `deleteRecords`
    // the stays are forgotten and the hub is asked to delete the user's records once the running
    // requests (these and the outside ones below) have ended, again and again until it has.
    void disableEncounters(bool deleteRecords);
    // Other requests to the hub that the deletion waits for (the correspondence flows'): `running`
    // answers whether any is in flight, and outsideTaskEnded() is called when one ends.
    void waitForOutsideTasks(std::function<bool()> running) { outsideRunning_ = std::move(running); }
    void outsideTaskEnded();
    void dismissSheets();

    // ---- work
    void begin(const JourneyState& previous, const Calendar& calendar);
    bool isRunning(const std::string& key) const { return tasks_.contains(key); }

  signals:
    // The deletion is due ("delete"): from now until taskEnded("delete") no outside task may start.
    void taskStarted(const QString& key);
    // A task of the encounter family ended (its key: a stay id, "scene-" and one, "sync" or "delete").
    void taskEnded(const QString& key);

  private:
    struct Request {
        std::int64_t trip = 0;
        EncounterStay stay;
        bool registering = false;
        std::int64_t generation = 0;
        std::int64_t encounterGeneration = 0;
    };
    struct Outcome {
        std::optional<StayResponse> answer;
        StayFailure failure = StayFailure::retryable;
        std::optional<EncounterScenePack> pack;
    };

    void launch(std::int64_t trip, const EncounterStay& stay, bool registering);
    void handle(const Request& request, const Outcome& outcome);
    bool current(std::int64_t generation, std::int64_t encounterGeneration) const;
    void completeScene(const std::string& key, const EncounterPhoto& photo,
                       std::optional<EncounterSceneImage> image, std::int64_t generation,
                       std::int64_t encounterGeneration);
    void syncCollection(const std::string& today);
    void sendCollection();
    // Writes `journey` off the main thread and runs `next` once it is on disk: nothing goes to the hub
    // before the state it rests on is saved. The task `key` is held meanwhile, so that a pass in between
    // does not start it twice; it ends instead when the save fails or the work is no longer current.
    void saveThen(JourneyState journey, const std::string& key, std::function<void()> next);
    void sendDeletionWhenIdle();
    void forgetDeletedRecords();
    void end(const std::string& key);
    void tellDeletion();
    std::set<std::string> spritePalette() const;

    AppModel& model_;
    std::shared_ptr<EncounterHub> hub_;
    std::shared_ptr<EncounterSceneStore> scenes_;
    LetterEnrichment* letters_;
    TripFootprints* footprints_ = nullptr;
    TransitEncounterWork* transit_ = nullptr;
    std::map<std::string, Cancellation> tasks_;
    std::optional<Instant> deletionRetryAt_;
    bool deletionSent_ = false;  // the DELETE is on its way: sent once per attempt
    std::function<bool()> outsideRunning_;
};

}  // namespace roam::app
