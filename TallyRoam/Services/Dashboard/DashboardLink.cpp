/*
 * Passes dashboard data between the run loop, the store and the disk cache. New input goes
 * straight to the store, and preparing asks the store for the presentation of the selection held
 * here. At construction `loadSnapshot` has to run before `restore`: it keeps the loaded copy in
 * `loaded_`, and `restore` feeds that copy to the store and then drops it.
 */
#include "TallyRoam/Services/Dashboard/DashboardLink.hpp"

#include <utility>


namespace roam::app {

void DashboardLink::update(const std::optional<std::vector<DayDetail>>& days, const std::vector<HourUsage>& hours,
                           std::optional<Instant> updatedAt) {
    store_.update(days, hours, updatedAt);
}

void DashboardLink::prepare() {
    store_.select(store_.request(selection_, seriesLimit_, Calendar::current()));
}

void DashboardLink::writeDiskCopy(const DashboardData& data) {
    if (!data.days || !data.updatedAt)
        return;  // nothing read yet: the copy on disk stays as it is
    // The read times stay optional on the way to disk, so a reading that never happened is still
    // absent after a restart.
    cache_.write({.version = DashboardDiskSnapshot::formatVersion,
                  .days = *data.days,
                  .monthHours = data.monthHours,
                  .todayHours = data.todayHours,
                  .updatedAt = *data.updatedAt,
                  .historyReadAt = data.historyReadAt,
                  .todayHoursReadAt = data.todayHoursReadAt,
                  .monthHoursReadAt = data.monthHoursReadAt,
                  .monthDaysReadAt = data.monthDaysReadAt});
}

std::optional<DashboardCacheSnapshot> DashboardLink::loadSnapshot() {
    loaded_ = cache_.load(Calendar::current());
    if (!loaded_)
        return std::nullopt;
    return DashboardCacheSnapshot{.updatedAt = loaded_->updatedAt,
                                  .historyReadAt = loaded_->historyReadAt,
                                  .todayHoursReadAt = loaded_->todayHoursReadAt,
                                  .monthHoursReadAt = loaded_->monthHoursReadAt,
                                  .monthDaysReadAt = loaded_->monthDaysReadAt,
                                  .monthHours = loaded_->monthHours,
                                  .todayHours = loaded_->todayHours,
                                  .days = loaded_->days};
}

void DashboardLink::restore(std::size_t seriesLimit) {
    if (!loaded_)
        return;
    // Kept as well as used here, so a later `prepare` asks for the same number of series.
    seriesLimit_ = static_cast<std::int64_t>(seriesLimit);
    // The input has to go in first: the store's `restore` returns without publishing while it has
    // no input.
    store_.update(loaded_->days, combinedDashboardHours(loaded_->todayHours, loaded_->monthHours),
                  loaded_->updatedAt);
    store_.restore(selection_, seriesLimit_, Calendar::current());
    // The copy is used once; a second `restore` finds nothing and returns.
    loaded_.reset();
}

}  // namespace roam::app
