#pragma once

// "--measure-dashboard": shows the dashboard in a window of its own, drives its selection through a fixed
// script of periods, metrics, filters, the detail switch and scrolling, waits after each change until the
// window has settled and one frame is drawn, and prints one "MEASURE" line per scenario and per
// measurement counter to standard output. It saves nothing; with "--synthetic-days N" it reads no usage
// tool either, so runs compare across machines.
//
//     if (const std::optional<int> status = DashboardMeasurement::runIfAsked(arguments)) return *status;

#include <optional>
#include <string>
#include <vector>

namespace roam::app::DashboardMeasurement {

// The process's exit status when the arguments ask for the mode, else none. Needs a running
// QApplication; returns after the script has run to its end.
std::optional<int> runIfAsked(const std::vector<std::string>& arguments);

}  // namespace roam::app::DashboardMeasurement
