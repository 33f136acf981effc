#pragma once

// Which quantity of a usage total the dashboard measures, and how it is written. The dashboard's fuel is
// every kind of token, cache reads and reasoning included, so it is not the journey's fuel of
// UsageTotals::fuel.
//
//     const double km = value(DashboardMetric::fuel, row.tokens);
//     const std::string shown = format(DashboardMetric::fuel, km, Language::en);  // "1 km"

#include <array>
#include <string>

#include "RoamCore/Records/Usage/UsageRecords.hpp"
#include "RoamCore/Support/Json.hpp"
#include "RoamCore/Support/Language.hpp"

namespace roam {

enum class DashboardMetric { total, fuel, cost, messages };

constexpr auto enumTexts(DashboardMetric) {
    return enumTextTable<DashboardMetric>("DashboardMetric", {{DashboardMetric::total, "total"},
                                                              {DashboardMetric::fuel, "fuel"},
                                                              {DashboardMetric::cost, "cost"},
                                                              {DashboardMetric::messages, "messages"}});
}

// Every metric in the order the dashboard lists them.
inline constexpr std::array<DashboardMetric, 4> allDashboardMetrics{
    DashboardMetric::total, DashboardMetric::fuel, DashboardMetric::cost, DashboardMetric::messages};

// The metric's quantity of the totals: tokens, kilometres (a million tokens each), dollars or messages.
double value(DashboardMetric metric, const UsageTotals& totals);
// The quantity as the dashboard writes it: short tokens, whole kilometres, dollars or grouped messages.
std::string format(DashboardMetric metric, double value, Language language);

}  // namespace roam
