#pragma once

// The hub's traveller footprints for the city the pet travels out to: how many other users' pets the
// hub counts there ("none", "few", "some", "many") and up to three of their anonymous looks. Fetched
// once per attempt key (city, trip, save generation, day), only while the network is reachable; a fetch
// held back while offline starts when the connection returns. Nothing is saved.
//
//     TripFootprints footprints(model, hubFootprints, makeMonitor);
//     footprints.refreshIfNeeded();              // at the start of each encounter pass
//
// The hub's footprints switch and the monitor's last report are the model's (`hubFootprintsAvailable`,
// `footprintsOnline`).
//     row.show(footprints.visible());

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "RoamCore/Records/Encounters/EncounterAppearance.hpp"
#include "RoamCore/Support/Calendar.hpp"
#include "TallyRoam/Platform/NetworkMonitor.hpp"
#include "TallyRoam/Services/Hub/HubEncounters.hpp"

#include <QObject>

namespace roam::app {

class AppModel;

struct FootprintsAttempt {
    std::string cityID;
    std::int64_t trip = 0;  // the trip under way: tripCount + 1
    std::int64_t saveGeneration = 0;
    std::string day;
    bool operator==(const FootprintsAttempt&) const = default;
};

class TripFootprints : public QObject {
    Q_OBJECT

  public:
    // The hub's footprints of a city; blocks on a worker thread, throws on any failure.
    using Fetch = std::function<Footprints(const std::string& cityID)>;
    // A new monitor; none when the model's run-time services are off (then nothing is ever fetched).
    using MonitorFactory = std::function<std::unique_ptr<NetworkMonitor>()>;

    TripFootprints(AppModel& model, Fetch fetch, MonitorFactory monitors, QObject* parent = nullptr);

    // While the hub deletes the user's records nothing is fetched.
    void setDeletionRunning(bool running) { deletionRunning_ = running; }
    void setSnapshotFootprints(std::optional<Footprints> footprints) { snapshot_ = std::move(footprints); }
    // Consent given again: the same key is fetched anew.
    void forgetLastAttempt() { lastAttempt_.reset(); }
    // Encounters switched off: the fetch, the answer and the monitor go.
    void stop();

    void refreshIfNeeded();
    std::optional<Footprints> visible() const;
    std::optional<FootprintsAttempt> attempt() const;

  signals:
    void footprintsChanged();

  private:
    void stopWatching();

    AppModel& model_;
    Fetch fetch_;
    MonitorFactory monitors_;
    bool deletionRunning_ = false;
    std::unique_ptr<NetworkMonitor> monitor_;
    std::int64_t monitorGeneration_ = 0;  // reports of a monitor that was replaced are ignored
    bool footprintsAvailable_ = false;    // the hub's flag as last seen
    std::int64_t fetchGeneration_ = 0;    // an answer of a fetch that was replaced is ignored
    std::optional<FootprintsAttempt> lastAttempt_;
    std::optional<Footprints> footprints_;
    std::optional<Footprints> snapshot_;
};

}  // namespace roam::app
