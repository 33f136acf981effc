/*
 * Picks the figure a dashboard metric stands for out of the usage totals and turns such a figure
 * into text. Every metric travels between the two functions as a double, so the token and message
 * counts are rounded back to whole numbers before they are formatted. A new metric needs a case in
 * both switches.
 */
#include "RoamCore/Records/Dashboard/DashboardMetric.hpp"

#include <cmath>
#include <limits>

#include "RoamCore/Records/Usage/Format.hpp"
#include "RoamCore/Records/Usage/TokenRates.hpp"

namespace roam {

namespace {

constexpr auto tokensPerKm = static_cast<double>(distanceTokensPerKm);

// Rounded half away from zero and held in the 64-bit range the formatters take.
std::int64_t roundedCount(double value) {
    const double rounded = std::round(value);
    // 2^63 is exact in binary; anything from it on (and NaN) would be undefined to convert.
    constexpr double limit = 9223372036854775808.0;
    // The comparison is negated so that NaN, which fails every comparison, is caught here and
    // becomes the minimum instead of reaching the cast.
    if (!(rounded > -limit)) {
        return std::numeric_limits<std::int64_t>::min();
    }
    if (!(rounded < limit)) {
        return std::numeric_limits<std::int64_t>::max();
    }
    return static_cast<std::int64_t>(rounded);
}

}  // namespace

double value(DashboardMetric metric, const UsageTotals& totals) {
    switch (metric) {
        case DashboardMetric::total:
            return static_cast<double>(totals.total());
        case DashboardMetric::fuel:
            // Divides as floating point, so a part of a kilometre is kept.
            return static_cast<double>(totals.total()) / tokensPerKm;
        case DashboardMetric::cost:
            return totals.cost;
        case DashboardMetric::messages:
            return static_cast<double>(totals.messages);
    }
    // Reached only by a value outside the enumerators, as each of the four cases returns.
    return 0;
}

std::string format(DashboardMetric metric, double value, Language language) {
    switch (metric) {
        case DashboardMetric::total:
            return Format::tokens(roundedCount(value), language);
        case DashboardMetric::fuel:
            return Format::km(value);
        case DashboardMetric::cost:
            return Format::cost(value);
        case DashboardMetric::messages:
            return Format::grouped(roundedCount(value));
    }
    return {};
}

}  // namespace roam
