#pragma once

// The hub's extra content for the city a trip sets off to. A trip that departs is recorded in the
// journey as pending; `beginDepartureContent` claims every pending trip at once (saved, so a trip is
// fetched at most once, even when nothing comes of it) and starts one task per trip: refresh the hub's
// configuration, ask for the city's content (once more after the model's retry delay while the hub is
// still writing it), hand the answer to the content store, merge what it kept into the catalog and
// record in the journey which entries belong to the trip.
//
//     DepartureContent departure(model, hub, clock);
//     departure.beginDepartureContent();     // after new letters, a new start city, the first run
//
// Everything here runs on the main thread; only the hub requests leave it. Each task takes the model's
// background generation when it starts and, after every wait, stops without touching the model when
// the generation moved, the saves locked, city content was switched off or the task was cancelled.

// The model first: Qt's keyword macros would otherwise rewrite the core's own names ("slots").
#include "TallyRoam/Model/AppModel.hpp"

#include <QObject>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "TallyRoam/Flows/Common/FlowOutcome.hpp"
#include "TallyRoam/Platform/Cancellation.hpp"
#include "TallyRoam/Services/Hub/HubClient.hpp"

namespace roam::app {

class DepartureContent : public QObject {
    Q_OBJECT

  public:
    // `hub` none: there is no hub, and trips are claimed without being fetched.
    DepartureContent(AppModel& model, std::shared_ptr<HubClient> hub, AppModel::Clock clock);

    // Claims the journey's pending trips and, once the claim is on disk, starts their tasks. `done`
    // with the claim's save on the way; `unchanged` when no trip is pending. When the claim cannot be
    // written nothing starts, and the trips are put back pending for the next call.
    FlowOutcome beginDepartureContent();
    // Stops every running task and forgets them; their trips stay claimed with no entries. The start
    // city's change calls it after raising the background generation.
    void cancelAll();

    // The trips whose task is still running.
    std::vector<std::int64_t> runningTrips() const;

    // The hub's vehicle roster at most once a day (the check's time is kept in memory only, so each
    // launch may ask once; a failed ask waits a day too), taken into the catalog while the saves are
    // open and city content is on.
    static constexpr double vehicleCheckInterval = 86400;  // seconds
    void refreshVehiclesIfDue();

  signals:
    // A vehicle roster request came back, taken or not.
    void vehicleCheckEnded();

    // A trip's task ended, on whatever path.
    void tripEnded(std::int64_t trip);

  private:
    struct Task {
        std::int64_t trip = 0;
        std::string cityID;
        std::int64_t generation = 0;
        Language language = Language::en;
        Instant startedAt;
        std::optional<CityCatalog> bundled;
        Cancellation cancellation;
    };
    using TaskPointer = std::shared_ptr<const Task>;

    // The tasks of trips whose claim is on disk.
    void startTasks(const std::map<std::int64_t, TripContentSnapshot>& pending);
    bool current(const Task& task) const;
    void askForContent(TaskPointer task, bool secondAsk, std::vector<std::string> firstEntries);
    void keep(const TaskPointer& task, const std::vector<std::string>& entries);
    void end(const Task& task);

    AppModel& model_;
    std::shared_ptr<HubClient> hub_;
    AppModel::Clock clock_;
    std::map<std::int64_t, TaskPointer> tasks_;  // by trip number
};

}  // namespace roam::app
