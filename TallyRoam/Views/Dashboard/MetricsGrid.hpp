#pragma once

// The ten metric tiles of the dashboard, two rows of five. An equal set of stats leaves the tiles as
// they are.

#include <optional>

#include "RoamCore/Display/Dashboard/DashboardStats.hpp"
#include "TallyRoam/Views/Dashboard/DashboardStyle.hpp"

#include <QWidget>

class QGridLayout;

namespace roam::app {

class MetricsGrid : public QWidget {
    Q_OBJECT

  public:
    explicit MetricsGrid(const DashboardEnvironment& env, QWidget* parent = nullptr);
    void show(const DashboardStats& stats);

  private:
    DashboardEnvironment env_;
    std::optional<DashboardStats> shown_;
    QGridLayout* grid_ = nullptr;
};

}  // namespace roam::app
