#pragma once

// The dashboard page of the data tab: period and filter chips, the metric tiles, the trend and activity
// cards, the breakdown and the detail table, and the page's own states (no records yet, loading, a failed
// read with a retry). It turns the selection into a request whenever the selection or the store's data or
// day changes, and shows the store's newest presentation; it computes nothing from usage itself.
//
//     DashboardTab tab(env, &store, &model.dashboardSelection());
//     tab.setPageState({.noRecords = false, .failure = std::nullopt, .retry = [&] { load(); }});

#include <functional>
#include <optional>
#include <string>

#include "TallyRoam/Services/Dashboard/DashboardSelectionBinding.hpp"
#include "TallyRoam/Services/Dashboard/DashboardStore.hpp"
#include "TallyRoam/Views/Dashboard/DashboardStyle.hpp"

#include <QScrollArea>

class QHBoxLayout;
class QVBoxLayout;

namespace roam::app {

class PixelLabel;

class ActivityCard;
class BreakdownRow;
class DetailTable;
class MetricsGrid;
class TrendCard;

class DashboardTab : public QScrollArea {
    Q_OBJECT

  public:
    // What the page shows besides the figures; the application model's loader decides these.
    struct PageState {
        bool noRecords = false;
        std::optional<std::string> failure = {};  // the failed read's message, already worded
        std::function<void()> retry = {};
    };

    DashboardTab(DashboardEnvironment env, DashboardStore* store, DashboardSelectionBinding* selection,
                 QWidget* parent = nullptr);

    void setPageState(PageState state);
    // The refresh key the page last asked with.
    const std::optional<DashboardRefresh>& lastRefresh() const { return lastRefresh_; }
    // True when the store's result answers what the page would ask now.
    bool showsCurrentSelection() const;

  private:
    void refresh();
    void render();
    void renderControls();

    DashboardEnvironment env_;
    DashboardStore* store_;
    DashboardSelectionBinding* selection_;
    PageState state_;
    std::optional<DashboardRefresh> lastRefresh_;

    PixelLabel* noRecords_ = nullptr;
    QWidget* content_ = nullptr;
    QHBoxLayout* controls_ = nullptr;
    MetricsGrid* metrics_ = nullptr;
    TrendCard* trend_ = nullptr;
    ActivityCard* activity_ = nullptr;
    BreakdownRow* breakdown_ = nullptr;
    DetailTable* details_ = nullptr;
    PixelLabel* loading_ = nullptr;
    QWidget* failure_ = nullptr;
    PixelLabel* failureText_ = nullptr;
};

}  // namespace roam::app
