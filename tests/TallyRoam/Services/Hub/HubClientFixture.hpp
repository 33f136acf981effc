#pragma once

// A client of the stand-in hub for the tests of the endpoint operations, and the failure a call ends in.

#include <memory>
#include <optional>

#include "../../QtTestSupport.hpp"
#include "StandInHub.hpp"

namespace roam::app::testsupport {

struct HubClientFixture {
    TemporaryFolder folder;
    StandInHub hub{folder.path()};
    std::shared_ptr<MemorySecretStore> secrets = std::make_shared<MemorySecretStore>();
    std::unique_ptr<HubClient> made = std::make_unique<HubClient>(hub.clientOptions(secrets));
    HubClient& client() { return *made; }

    // A client that has read the hub's configuration with these changes (a client fetches it once a
    // day, so a new one is made with the same device key).
    void configure(const StandInHub::Document& changes) {
        hub.config.update(changes);
        made = std::make_unique<HubClient>(hub.clientOptions(secrets));
        client().refreshConfig(Instant::now());
    }
};

// The kind of HubClientError the call failed with; nothing when it did not fail so.
template <class Call>
std::optional<HubClientError::Kind> hubFailure(Call call) {
    try {
        call();
    } catch (const HubClientError& error) {
        return error.kind();
    }
    return std::nullopt;
}

}  // namespace roam::app::testsupport
