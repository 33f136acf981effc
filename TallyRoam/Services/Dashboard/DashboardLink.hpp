#pragma once

// The run loop's dashboard: the input its loads read goes to the dashboard's store, which computes the
// presentation of the selection held here, and to the disk copy, which the next launch restores. The
// model's construction reaches the disk copy and the store through `loadSnapshot` and `restore`.
//
//     DashboardStore store(today);
//     DashboardDiskCache cache(model.dataDirectory());
//     DashboardLink link(store, cache);
//     RunLoop loop({..., .dashboard = &link});

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "TallyRoam/Model/ModelServices.hpp"
#include "TallyRoam/Scanning/RunLoop.hpp"
#include "TallyRoam/Services/Dashboard/DashboardDiskCache.hpp"
#include "TallyRoam/Services/Dashboard/DashboardSelection.hpp"
#include "TallyRoam/Services/Dashboard/DashboardStore.hpp"

namespace roam::app {

class DashboardLink final : public DashboardSink {
  public:
    // Both outlive the link.
    DashboardLink(DashboardStore& store, DashboardDiskCache& cache) : store_(store), cache_(cache) {}

    // What the dashboard shows, and as many chart series as the theme has colours.
    const DashboardSelection& selection() const { return selection_; }
    void setSelection(DashboardSelection selection) { selection_ = std::move(selection); }
    std::int64_t seriesLimit() const { return seriesLimit_; }
    void setSeriesLimit(std::int64_t limit) { seriesLimit_ = limit; }

    void update(const std::optional<std::vector<DayDetail>>& days, const std::vector<HourUsage>& hours,
                std::optional<Instant> updatedAt) override;
    bool hasPresentation() const override { return store_.result().has_value(); }
    void prepare() override;
    void writeDiskCopy(const DashboardData& data) override;
    void clearDiskCopy() override { cache_.clear(); }
    void updateToday(const std::string& dayKey) override { store_.updateToday(dayKey); }

    // ---- at the model's construction
    // The previous run's disk copy, as the model takes it up.
    std::optional<DashboardCacheSnapshot> loadSnapshot();
    // The input of the copy `loadSnapshot` gave into the store, then the selection's presentation shown
    // at once; nothing when none was loaded.
    void restore(std::size_t seriesLimit);

  private:
    DashboardStore& store_;
    DashboardDiskCache& cache_;
    DashboardSelection selection_;
    std::int64_t seriesLimit_ = 1;
    std::optional<DashboardDiskSnapshot> loaded_;
};

}  // namespace roam::app
