#pragma once

// Below the activity card: three cards side by side (top tools, top models, tokens by kind), each entry
// with its tokens, its share of the period and a share bar. A click on a tool or model filters the
// dashboard by it; a second click removes the filter.

#include <optional>
#include <string>
#include <vector>

#include "RoamCore/Records/Usage/UsageLedger.hpp"
#include "TallyRoam/Services/Dashboard/DashboardSelectionBinding.hpp"
#include "TallyRoam/Views/Dashboard/DashboardStyle.hpp"

#include <QWidget>

class QHBoxLayout;

namespace roam::app {

class BreakdownRow : public QWidget {
    Q_OBJECT

  public:
    struct Input {
        UsageLedger ledger;
        std::vector<std::string> tools;
        std::optional<std::string> client;
        std::optional<std::string> model;
        bool operator==(const Input&) const = default;
    };

    BreakdownRow(const DashboardEnvironment& env, DashboardSelectionBinding* selection,
                 QWidget* parent = nullptr);
    void show(const Input& input);

  private:
    DashboardEnvironment env_;
    DashboardSelectionBinding* selection_;
    std::optional<Input> shown_;
    QHBoxLayout* row_ = nullptr;
};

}  // namespace roam::app
