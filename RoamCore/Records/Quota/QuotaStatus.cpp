/*
 * Writes a status as short text, choosing the form by its kind and adding the payload where there
 * is one.
 */
#include "RoamCore/Records/Quota/QuotaStatus.hpp"

#include <ostream>

#include "RoamCore/Support/NumberText.hpp"

namespace roam {

std::ostream& operator<<(std::ostream& out, const QuotaStatus& status) {
    // The payload pointers below are used without a null check because kind() comes from the
    // variant's index. That holds only while Kind and the variant list their cases in the same
    // order.
    switch (status.kind()) {
        case QuotaStatus::Kind::stale:
            return out << "stale(lastGoodAt: "
                       << shortestText(status.get<QuotaStatus::Stale>()->lastGoodAt.seconds) << ")";
        case QuotaStatus::Kind::rateLimited: {
            const auto& until = status.get<QuotaStatus::RateLimited>()->until;
            return out << "rateLimited(until: " << (until ? shortestText(until->seconds) : "none") << ")";
        }
        case QuotaStatus::Kind::unavailable:
            return out << "unavailable(" << enumText(status.get<QuotaStatus::Unavailable>()->reason) << ")";
        case QuotaStatus::Kind::notLinked:
            return out << "notLinked";
        case QuotaStatus::Kind::ok:
            return out << "ok";
        case QuotaStatus::Kind::expired:
            return out << "expired";
    }
    return out;
}

}  // namespace roam
