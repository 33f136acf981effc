#pragma once

// The encounter and transit work's view of the hub, over the application's hub client. The client's
// refusals become the failures the work understands: a stay request the hub may answer later (429, 5xx)
// is retryable, any other refusal final; a passage request carries the hub's status code when it has
// one. Transport failures, time-outs and cancellations pass through unchanged.
//
//     auto hub = std::make_shared<HubClient>(options);
//     EncounterWork work(model, std::make_shared<HubEncounterAdapter>(hub), &scenes, &letters);
//     TransitEncounterWork transit(model, std::make_shared<HubTransitAdapter>(hub));

#include <memory>

#include "TallyRoam/Services/Encounters/EncounterHub.hpp"
#include "TallyRoam/Services/Encounters/TransitEncounterWork.hpp"
#include "TallyRoam/Services/Hub/HubClient.hpp"

namespace roam::app {

class HubEncounterAdapter final : public EncounterHub {
  public:
    explicit HubEncounterAdapter(std::shared_ptr<HubClient> hub) : hub_(std::move(hub)) {}

    StayResponse registerStay(const EncounterStay& stay, const std::set<std::string>& spritePalette) override;
    StayResponse stayStatus(const std::string& stayID, const std::set<std::string>& spritePalette) override;
    void syncCollection(const std::vector<std::string>& collection) override;
    void deleteRecords() override;

  private:
    std::shared_ptr<HubClient> hub_;
};

class HubTransitAdapter final : public TransitHub {
  public:
    explicit HubTransitAdapter(std::shared_ptr<HubClient> hub) : hub_(std::move(hub)) {}

    PassageResponse registerPassage(const TransitPassage& passage) override;
    PassageResponse passageStatus(const Uuid& passageID) override;

  private:
    std::shared_ptr<HubClient> hub_;
};

}  // namespace roam::app
