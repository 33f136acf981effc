#pragma once

// The trend card: a stacked bar chart of the chosen metric over the range, by hour for one day and by
// day or week otherwise, split by tool, with metric chips, a readout of the bar under the pointer and
// a legend. A tap on a day's bar picks that day. Everything drawn comes precomputed in the trend.

#include <optional>
#include <string>
#include <vector>

#include "RoamCore/Display/Dashboard/DashboardTrend.hpp"
#include "TallyRoam/Services/Dashboard/DashboardSelectionBinding.hpp"
#include "TallyRoam/Views/Dashboard/DashboardStyle.hpp"

#include <QWidget>

class QLabel;
class QVBoxLayout;

namespace roam::app {

class TrendChart;

class TrendCard : public QWidget {
    Q_OBJECT

  public:
    struct Input {
        DashboardTrend data;
        DashboardMetric metric = DashboardMetric::total;
        std::vector<std::string> tools;
        bool operator==(const Input&) const = default;
    };

    TrendCard(const DashboardEnvironment& env, DashboardSelectionBinding* selection,
              QWidget* parent = nullptr);
    void show(const Input& input);
    const std::optional<std::string>& hovered() const { return hovered_; }

  private:
    void rebuild();
    void setHovered(std::optional<std::string> key);
    void showReadout();

    DashboardEnvironment env_;
    DashboardSelectionBinding* selection_;
    std::optional<Input> shown_;
    std::optional<std::string> hovered_;  // survives new data; cleared when the pointer leaves the chart
    QVBoxLayout* frame_ = nullptr;
    QWidget* readout_ = nullptr;
    TrendChart* chart_ = nullptr;
};

}  // namespace roam::app
