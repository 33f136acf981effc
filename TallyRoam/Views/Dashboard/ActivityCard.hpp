#pragma once

// The activity card: the last 53 weeks as a grid of days shaded by how busy each was, a readout of the
// day under the pointer, and two small bar profiles of the range, by hour of day and by weekday. A
// click on a day picks it for the whole dashboard.

#include <optional>
#include <string>
#include <vector>

#include "RoamCore/Records/Dashboard/DashboardHeat.hpp"
#include "RoamCore/Records/Dashboard/DashboardMetric.hpp"
#include "TallyRoam/Services/Dashboard/DashboardSelectionBinding.hpp"
#include "TallyRoam/Views/Dashboard/DashboardSection.hpp"
#include "TallyRoam/Views/Dashboard/DashboardStyle.hpp"

#include <QWidget>

namespace roam::app {

class PixelLabel;

struct ActivityCardInput {
    DashboardHeat heat;
    std::vector<double> hours;     // empty under a tool or model filter
    std::vector<double> weekdays;  // Monday first
    bool filtered = false;
    std::string rangeStart;
    std::string rangeEnd;
    DashboardMetric metric = DashboardMetric::total;
    bool operator==(const ActivityCardInput&) const = default;
};

class ActivityCard : public DashboardSection<ActivityCardInput> {
  public:
    using Input = ActivityCardInput;
    using DashboardSection::DashboardSection;
    void setHovered(std::optional<HeatCell> cell);
    QString readoutText() const;

  private:
    void rebuild(const Input& input) override;

    std::optional<HeatCell> hovered_;  // survives new data; the readout looks the day up again
    PixelLabel* readout_ = nullptr;
};

// The 53-week grid, painted in one pass.
class HeatGrid : public QWidget {
    Q_OBJECT

  public:
    HeatGrid(const DashboardEnvironment& env, DashboardHeat heat, std::string rangeStart,
             std::string rangeEnd, std::function<void(std::optional<HeatCell>)> onHover,
             std::function<void(std::string)> onSelect, QWidget* parent = nullptr);
    double pitch() const;

  protected:
    void paintEvent(QPaintEvent*) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void leaveEvent(QEvent*) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

  private:
    DashboardEnvironment env_;
    DashboardHeat heat_;
    std::string rangeStart_;
    std::string rangeEnd_;
    std::function<void(std::optional<HeatCell>)> onHover_;
    std::function<void(std::string)> onSelect_;
};

// A row of small bars with labels under them and a readout of the bar under the pointer.
class MiniBars : public QWidget {
    Q_OBJECT

  public:
    MiniBars(const DashboardEnvironment& env, std::vector<double> values, std::vector<std::string> labels,
             std::function<std::string(int, double)> describe, QWidget* parent = nullptr);
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

  protected:
    void paintEvent(QPaintEvent*) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void leaveEvent(QEvent*) override;

  private:
    int barAt(double x) const;

    DashboardEnvironment env_;
    std::vector<double> values_;
    std::vector<std::string> labels_;
    std::function<std::string(int, double)> describe_;
    std::optional<int> hovered_;
};

}  // namespace roam::app
