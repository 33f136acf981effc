#include "TallyRoam/Services/Quota/QuotaOutcome.hpp"

#include <ostream>

#include "RoamCore/Support/NumberText.hpp"

namespace roam::app {

std::ostream& operator<<(std::ostream& out, const QuotaFailure& failure) {
    if (const auto* limited = failure.get<QuotaFailure::RateLimited>())
        return out << "rateLimited(until: "
                   << (limited->until ? shortestText(limited->until->seconds) : "none") << ")";
    if (const auto* unavailable = failure.get<QuotaFailure::Unavailable>())
        return out << "unavailable(" << enumText(unavailable->reason) << ")";
    return out << "expired";
}

std::ostream& operator<<(std::ostream& out, const QuotaOutcome& outcome) {
    if (const auto* success = outcome.get<QuotaOutcome::Success>())
        return out << "success(" << success->readings.size() << " readings)";
    if (const auto* failure = outcome.get<QuotaFailure>())
        return out << *failure;
    return out << "cancelled";
}

}  // namespace roam::app
