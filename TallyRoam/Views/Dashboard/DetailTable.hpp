#pragma once

// Every tool, or every model, of the period with eight figures each. A click on a line filters the
// dashboard by that entry, a second click removes the filter; two chips switch tools and models.

#include <optional>

#include "RoamCore/Records/Usage/UsageLedger.hpp"
#include "TallyRoam/Services/Dashboard/DashboardSelectionBinding.hpp"
#include "TallyRoam/Views/Dashboard/DashboardSection.hpp"
#include "TallyRoam/Views/Dashboard/DashboardStyle.hpp"

namespace roam::app {

struct DetailTableInput {
    UsageLedger ledger;
    bool showModels = false;
    bool operator==(const DetailTableInput&) const = default;
};

class DetailTable : public DashboardSection<DetailTableInput> {
  public:
    using Input = DetailTableInput;
    using DashboardSection::DashboardSection;

  private:
    void rebuild(const Input& input) override;
};

}  // namespace roam::app
