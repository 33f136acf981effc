#pragma once

// Below the activity card: three cards side by side (top tools, top models, tokens by kind), each entry
// with its tokens, its share of the period and a share bar. A click on a tool or model filters the
// dashboard by it; a second click removes the filter.

#include <optional>
#include <string>
#include <vector>

#include "RoamCore/Records/Usage/UsageLedger.hpp"
#include "TallyRoam/Services/Dashboard/DashboardSelectionBinding.hpp"
#include "TallyRoam/Views/Dashboard/DashboardSection.hpp"
#include "TallyRoam/Views/Dashboard/DashboardStyle.hpp"

namespace roam::app {

struct BreakdownRowInput {
    UsageLedger ledger;
    std::vector<std::string> tools;  // the tools with a series colour
    std::optional<std::string> client;
    std::optional<std::string> model;
    bool operator==(const BreakdownRowInput&) const = default;
};

class BreakdownRow : public DashboardSection<BreakdownRowInput> {
  public:
    using Input = BreakdownRowInput;
    using DashboardSection::DashboardSection;

  private:
    void rebuild(const Input& input) override;
};

}  // namespace roam::app
