/*
 * Lets one task run per key: start refuses a key already in the table, and cancel signals without
 * removing the entry.
 */
#include "TallyRoam/Flows/Hub/HubTasks.hpp"

namespace roam::app {

std::optional<Cancellation> HubTaskTable::start(const std::string& key) {
    if (tasks_.contains(key))
        return std::nullopt;
    return tasks_.emplace(key, Cancellation()).first->second;
}

void HubTaskTable::cancel(const std::string& key) {
    if (const auto it = tasks_.find(key); it != tasks_.end())
        it->second.cancel();
}

}  // namespace roam::app
