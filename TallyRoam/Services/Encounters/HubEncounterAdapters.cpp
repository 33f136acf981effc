/*
 * Each call goes to the shared hub client as a lambda inside one of two wrappers, which turn the
 * client's two exception types into the error type the calling work catches. Stays and passages
 * have separate wrappers because a stay failure is sorted here by whether a retry makes sense,
 * while a passage failure keeps its status code for the transit work to judge.
 */
#include "TallyRoam/Services/Encounters/HubEncounterAdapters.hpp"

#include <chrono>

namespace roam::app {

namespace {

// The encounter flows always pass their own switch as on: consent is checked before they call.
constexpr bool switchOn = true;

template <typename Call>
auto stayCall(Call&& call) {
    // Returning the call's result also works for lambdas that return nothing, so deletion and the
    // collection sync share this wrapper.
    try {
        return call();
    } catch (const HubClientError& error) {
        // For example, 429 and 503 give retryable, while 404 or a refusal without an HTTP status
        // gives final.
        const bool later = error.kind() == HubClientError::Kind::httpStatus &&
                           (error.status() == 429 || error.status() >= 500);
        throw EncounterHubError(later ? StayFailure::retryable : StayFailure::final, error.what());
    } catch (const DecodingError& error) {
        throw EncounterHubError(StayFailure::final, error.what());
    }
}

template <typename Call>
PassageResponse passageCall(Call&& call) {
    try {
        return call();
    } catch (const HubClientError& error) {
        // Stays empty for a refusal without an HTTP status; the transit work then leaves the
        // passage as it is.
        std::optional<int> status;
        if (error.kind() == HubClientError::Kind::httpStatus)
            status = static_cast<int>(error.status());
        throw TransitHubError(status, error.what());
    } catch (const DecodingError& error) {
        throw TransitHubError(std::nullopt, error.what());
    }
}

}  // namespace

StayResponse HubEncounterAdapter::registerStay(const EncounterStay& stay,
                                               const std::set<std::string>& spritePalette) {
    return stayCall([&] { return hub_->registerStay(stay, spritePalette, switchOn); });
}

StayResponse HubEncounterAdapter::stayStatus(const std::string& stayID,
                                             const std::set<std::string>& spritePalette) {
    return stayCall([&] { return hub_->stayStatus(stayID, spritePalette, switchOn); });
}

void HubEncounterAdapter::syncCollection(const std::vector<std::string>& collection) {
    stayCall([&] { hub_->syncCollection(collection, switchOn); });
}

void HubEncounterAdapter::deleteRecords() {
    stayCall([&] {
        HttpRequest request = hub_->makeRequest("/v1/me", {}, std::chrono::milliseconds(2500));
        request.method = "DELETE";
        hub_->sendSigned(std::move(request));
    });
}

PassageResponse HubTransitAdapter::registerPassage(const TransitPassage& passage) {
    return passageCall([&] { return hub_->registerPassage(passage); });
}

PassageResponse HubTransitAdapter::passageStatus(const Uuid& passageID) {
    return passageCall([&] { return hub_->passageStatus(passageID); });
}

}  // namespace roam::app
