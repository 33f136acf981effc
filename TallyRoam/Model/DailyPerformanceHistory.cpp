/*
 * Reads a key's recorded days and appends a new one, rewriting the whole list on each successful
 * take.
 */
#include "TallyRoam/Model/DailyPerformanceHistory.hpp"

#include <algorithm>

namespace roam::app::DailyPerformanceHistory {

std::vector<std::string> days(std::string_view key, const UserDefaults& defaults) {
    if (std::optional<std::vector<std::string>> list = defaults.strings(key))
        return std::move(*list);
    if (std::optional<std::string> one = defaults.string(key))
        return {std::move(*one)};
    return {};
}

bool take(const std::string& day, std::string_view key, UserDefaults& defaults) {
    std::vector<std::string> stored = days(key, defaults);
    if (std::find(stored.begin(), stored.end(), day) != stored.end())
        return false;
    // Makes room before the append: with 7 days stored, the oldest goes and 6 stay, so the push
    // gives 7 again; an overlong list of 10 loses its first 4.
    if (stored.size() >= keptDays)
        stored.erase(stored.begin(), stored.end() - static_cast<std::ptrdiff_t>(keptDays - 1));
    stored.push_back(day);
    Json list = Json::array();
    for (const std::string& each : stored)
        list.push_back(each);
    defaults.set(key, std::move(list));
    return true;
}

}  // namespace roam::app::DailyPerformanceHistory
