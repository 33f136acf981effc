/*
 * Keeps one cancellation per key from start until finish; cancel only signals, so a cancelled key
 * still refuses a new start.
 */
#include "TallyRoam/Flows/Common/HubTasks.hpp"

#include <algorithm>

namespace roam::app {

std::optional<Cancellation> HubTaskTable::start(const std::string& key) {
    if (tasks_.contains(key))
        return std::nullopt;
    return tasks_.emplace(key, Cancellation()).first->second;
}

bool HubTaskTable::isRunningBesides(const std::string& key) const {
    return std::any_of(tasks_.begin(), tasks_.end(), [&](const auto& task) { return task.first != key; });
}

void HubTaskTable::finish(const std::string& key) {
    // Erased before the observer hears of it, which may therefore start the key again; finishing
    // an unknown key stays silent.
    if (tasks_.erase(key) > 0 && ended_)
        ended_(key);
}

void HubTaskTable::cancel(const std::string& key) {
    if (const auto it = tasks_.find(key); it != tasks_.end())
        it->second.cancel();
}

}  // namespace roam::app
