#pragma once

#include <chrono>
#include <filesystem>
#include <memory>
#include <string_view>

#include "TallyRoam/Platform/InstanceLock.hpp"

namespace roam::app {

// The launch's first step: take the data folder's lock, or hand the request to the copy that has it.
struct SingleInstanceOutcome {
    std::unique_ptr<InstanceLock> lock;     // held: this copy runs and should listen on the channel
    std::filesystem::path canonicalFolder;  // links resolved, so every spelling of one folder meets here
    bool forwarded = false;                 // no lock: whether the running copy acknowledged the request
};

namespace SingleInstance {

// Creates the folder when missing; throws as InstanceLock::acquire does.
SingleInstanceOutcome start(const std::filesystem::path& dataFolder, std::string_view request,
                            std::chrono::milliseconds timeout = std::chrono::seconds(2));

}  // namespace SingleInstance

}  // namespace roam::app
