#pragma once

// The trend card: a stacked bar chart of the chosen metric over the range, by hour for one day and by
// day or week otherwise, split by tool, with metric chips, a readout of the bar under the pointer and
// a legend. A tap on a day's bar picks that day. Everything drawn comes precomputed in the trend.

#include <optional>
#include <string>
#include <vector>

#include "RoamCore/Display/Dashboard/DashboardTrend.hpp"
#include "TallyRoam/Services/Dashboard/DashboardSelectionBinding.hpp"
#include "TallyRoam/Views/Dashboard/DashboardSection.hpp"
#include "TallyRoam/Views/Dashboard/DashboardStyle.hpp"

namespace roam::app {

class TrendChart;

struct TrendCardInput {
    DashboardTrend data;
    DashboardMetric metric = DashboardMetric::total;
    std::vector<std::string> tools;  // the tools with a series colour, in colour order
    bool operator==(const TrendCardInput&) const = default;
};

class TrendCard : public DashboardSection<TrendCardInput> {
  public:
    using Input = TrendCardInput;
    using DashboardSection::DashboardSection;
    const std::optional<std::string>& hovered() const { return hovered_; }

  private:
    void rebuild(const Input& input) override;
    void setHovered(std::optional<std::string> key);
    void showReadout();

    std::optional<std::string> hovered_;  // survives new data; cleared when the pointer leaves the chart
    QWidget* readout_ = nullptr;
    TrendChart* chart_ = nullptr;
};

}  // namespace roam::app
