#pragma once

// What encounter work asks of the hub: register a stay, ask for its status, send the collection and
// delete the user's records. The hub client implements it over its signed requests; every call blocks
// and is made on a worker thread.
//
// A failure is an EncounterHubError that says whether the hub may answer later (429, 5xx); transport
// failures and time-outs (any other exception) count as retryable, a cancelled request as cancelled.

#include <set>
#include <stdexcept>
#include <string>
#include <vector>

#include "RoamCore/Records/Encounters/EncounterStay.hpp"
#include "TallyRoam/Services/Encounters/EncounterStays.hpp"

namespace roam::app {

class EncounterHubError : public std::runtime_error {
  public:
    EncounterHubError(StayFailure failure, const std::string& message)
        : std::runtime_error(message), failure_(failure) {}
    StayFailure failure() const { return failure_; }

  private:
    StayFailure failure_;
};

class EncounterHub {
  public:
    virtual ~EncounterHub() = default;
    // POST "/v1/stays"; the answer is checked against the sprite palette (courier sprites).
    virtual StayResponse registerStay(const EncounterStay& stay,
                                      const std::set<std::string>& spritePalette) = 0;
    // GET "/v1/stays/<id>".
    virtual StayResponse stayStatus(const std::string& stayID,
                                    const std::set<std::string>& spritePalette) = 0;
    // PUT "/v1/sync" with {"collection": […]}.
    virtual void syncCollection(const std::vector<std::string>& collection) = 0;
    // DELETE "/v1/me".
    virtual void deleteRecords() = 0;
};

}  // namespace roam::app
