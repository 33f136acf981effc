#pragma once

// The journey's open stray-letter claim sent to the hub: another user's letter comes back and is
// stored with its origin city, the writer's pet and the texts of a stray-traveller template; when the
// hub has none, or the route to it is closed, the journey keeps the letter the pet found itself. A claim
// is sent only once it is on disk, with the same id every time, so the hub answers a repeat alike.
//
// Runs on the main thread; only the hub request leaves it. An answer is applied only while the journey
// it was sent for is still the model's and the gate still holds; anything else leaves the claim open
// for the next trigger.

// The model first: Qt's keyword macros would otherwise rewrite the core's own names ("slots").
#include "TallyRoam/Model/AppModel.hpp"

#include <QObject>
#include <chrono>
#include <memory>

#include "TallyRoam/Flows/Common/HubTasks.hpp"
#include "TallyRoam/Flows/Hub/StrayLetterParticipationFlow.hpp"
#include "TallyRoam/Services/Hub/HubClient.hpp"

namespace roam::app {

class StrayLetterClaimFlow : public QObject {
    Q_OBJECT

  public:
    static constexpr const char* taskKey = "stray-claim";

    StrayLetterClaimFlow(AppModel& model, const StrayLetterParticipationFlow& participation,
                         std::shared_ptr<HubClient> hub, HubTaskTable& tasks, std::function<Instant()> clock,
                         std::chrono::milliseconds watchdog = std::chrono::milliseconds(2500));

    // Sends the open claim when the gate holds and no claim is out, once the journey holding it is
    // written.
    void begin();
    // Ends the open claim `id` with the hub's letter, or with its own when there is none.
    void finish(const Uuid& id, const std::optional<ClaimedStrayLetter>& claimed);
    // Ends the open claim with its own letter when the hub cannot serve it.
    void settleUnavailable();

    // The local letter for a claimed hub letter; nothing when its writer's look is not acceptable or no
    // template fits.
    std::optional<StrayLetter> snapshotStrayTraveler(const ClaimedStrayLetter& claimed,
                                                     const StrayLetterClaim& pending) const;
    // The city in the active catalog, else in the one loaded at start.
    std::optional<City> strayCity(std::string_view id) const;
    static LocalizedText strayCityNames(const City& city);
    // How each language describes the look of the writer's (or forwarder's) pet.
    static LocalizedText strayTravelerNames(const EncounterAppearance& appearance);
    static bool validStrayAppearance(const EncounterAppearance& appearance);

  private:
    // The request for `claim`, still the open one and on disk.
    void send(const StrayLetterClaim& claim);

    AppModel& model_;
    const StrayLetterParticipationFlow& participation_;
    std::shared_ptr<HubClient> hub_;
    HubTaskTable& tasks_;
    std::function<Instant()> clock_;
    std::chrono::milliseconds watchdog_;
};

}  // namespace roam::app
