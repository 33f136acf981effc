/*
 * Decides at launch whether this copy runs or passes its request to the one already running.
 */
#include "TallyRoam/Platform/SingleInstance.hpp"

#include "RoamCore/Records/Save/PrivateStorage.hpp"
#include "TallyRoam/Platform/InstanceChannel.hpp"

namespace roam::app::SingleInstance {

SingleInstanceOutcome start(const std::filesystem::path& dataFolder, std::string_view request,
                            std::chrono::milliseconds timeout) {
    PrivateStorage::createDirectory(dataFolder);
    SingleInstanceOutcome outcome;
    // The folder must exist before its links can be resolved, and the lock and channel both use
    // the resolved path so that two spellings cannot yield two running copies.
    outcome.canonicalFolder = std::filesystem::canonical(dataFolder);
    outcome.lock = InstanceLock::acquire(outcome.canonicalFolder);
    if (!outcome.lock)
        outcome.forwarded = InstanceChannel::send(outcome.canonicalFolder, request, timeout);
    return outcome;
}

}  // namespace roam::app::SingleInstance
