#pragma once

// Every tool, or every model, of the period with eight figures each. A click on a line filters the
// dashboard by that entry, a second click removes the filter; two chips switch tools and models.

#include <optional>

#include "RoamCore/Records/Usage/UsageLedger.hpp"
#include "TallyRoam/Services/Dashboard/DashboardSelectionBinding.hpp"
#include "TallyRoam/Views/Dashboard/DashboardStyle.hpp"

#include <QWidget>

class QVBoxLayout;

namespace roam::app {

class DetailTable : public QWidget {
    Q_OBJECT

  public:
    struct Input {
        UsageLedger ledger;
        bool showModels = false;
        bool operator==(const Input&) const = default;
    };

    DetailTable(const DashboardEnvironment& env, DashboardSelectionBinding* selection,
                QWidget* parent = nullptr);
    void show(const Input& input);

  private:
    DashboardEnvironment env_;
    DashboardSelectionBinding* selection_;
    std::optional<Input> shown_;
    QVBoxLayout* frame_ = nullptr;
};

}  // namespace roam::app
