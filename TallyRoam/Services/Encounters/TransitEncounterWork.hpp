#pragma once

// The model's side of the daily transit passage: while the pet is on the road, today's passage is
// prepared in the journey, registered with the hub or asked after, and each answer or failure becomes
// the passage's new state. Retry times live in memory only (60 s after a registration, 900 s after a
// status query), so after a restart every open passage is due at once.
//
//     TransitEncounterWork transit(model, hub);
//     transit.begin();   // on the tick, while no usage read holds the scan slot
//
// The hub's switches (transit encounters, route couriers, shared rides) and the encounter generation
// are the model's, as the configuration refresh and the switch-off leave them.
//
// One task at a time works through the due passages, one hub call after another; a result is applied
// to a fresh copy of the journey, guarded by the passage's stored status and both generations.

#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "RoamCore/Records/Encounters/CourierSnapshot.hpp"
#include "RoamCore/Records/Encounters/EncounterAppearance.hpp"
#include "RoamCore/Records/Encounters/TransitPassage.hpp"
#include "RoamCore/Support/Instant.hpp"
#include "RoamCore/Support/Uuid.hpp"
#include "TallyRoam/Platform/Cancellation.hpp"
#include "TallyRoam/Services/Hub/HubEncounters.hpp"

#include <QObject>

namespace roam::app {

class AppModel;

// A refused passage request; `httpStatus` for an answer outside 200 to 299, none for the hub client's
// own refusals (disabled, an invalid request or answer). Any other exception is a transport failure.
class TransitHubError : public std::runtime_error {
  public:
    TransitHubError(std::optional<int> httpStatus, const std::string& message)
        : std::runtime_error(message), httpStatus_(httpStatus) {}
    std::optional<int> httpStatus() const { return httpStatus_; }

  private:
    std::optional<int> httpStatus_;
};

class TransitHub {
  public:
    virtual ~TransitHub() = default;
    virtual PassageResponse registerPassage(const TransitPassage& passage) = 0;
    virtual PassageResponse passageStatus(const Uuid& passageID) = 0;
};

namespace TransitEncounters {

inline constexpr double registrationRetry = 60;  // s
inline constexpr double statusRetry = 900;       // s

// What an answer means for the passage: the status to record (none: nothing), with what, and whether
// the next attempt waits the status interval.
struct Outcome {
    std::optional<TransitPassage::Status> record = std::nullopt;
    std::optional<EncounterAppearance> partner = std::nullopt;
    std::optional<CourierSnapshot> courier = std::nullopt;
    bool sameRide = false;
    bool waitStatusInterval = false;
};
// `palette` is the set of the catalog's sprite characters; none without a catalog.
Outcome outcome(const PassageResponse& answer, const std::optional<std::set<std::string>>& palette);
// What a refused request records: "abandoned" for 404, and for 400 or 409 unless carried over.
std::optional<TransitPassage::Status> outcome(std::optional<int> httpStatus, bool carriedOver);
// A pending passage of an earlier day that asks for a courier or a vehicle.
bool isCarriedOver(const TransitPassage& passage, const std::string& today);

}  // namespace TransitEncounters

class TransitEncounterWork : public QObject {
    Q_OBJECT

  public:
    // `hub` none: no hub is configured. The model outlives this object.
    TransitEncounterWork(AppModel& model, std::shared_ptr<TransitHub> hub, QObject* parent = nullptr);

    // While the hub deletes the user's records nothing happens here.
    void setDeletionRunning(bool running) { deletionRunning_ = running; }

    void begin();
    void abandon();
    void cancel();
    bool isRunning() const { return running_.has_value(); }
    const std::map<Uuid, Instant>& retryTimes() const { return retryAfter_; }

  signals:
    void taskEnded();

  private:
    struct Pass {
        std::vector<TransitPassage> due{};
        std::optional<Uuid> prepared = std::nullopt;
        std::int64_t generation = 0;
        std::int64_t encounterGeneration = 0;
        std::size_t next = 0;
    };

    bool gate() const;
    bool canMatchSameRide() const;
    EncounterAppearance ownAppearance() const;
    // The pass is still the one to run: not cancelled, the gate open, the journey and consent unchanged.
    bool passCurrent(const Pass& pass) const;
    void step(Pass pass);
    // The passage's request to the hub, and what its reply comes to.
    void send(Pass pass, const TransitPassage& passage, bool carried, Instant now, bool registering);
    void finish();
    void save(const TransitPassage& passage, TransitPassage::Status status,
              const TransitEncounters::Outcome& outcome);

    AppModel& model_;
    std::shared_ptr<TransitHub> hub_;
    bool deletionRunning_ = false;
    std::map<Uuid, Instant> retryAfter_;
    std::optional<Cancellation> running_;
};

}  // namespace roam::app
