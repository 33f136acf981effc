/*
 * Turns a leg's fuel and cost into distances and shares, and combines them with the plan's
 * segments into progress over the whole outbound trip. All functions are stateless and work only
 * on their arguments.
 */
#include "RoamCore/Records/Journey/LegArithmetic.hpp"

#include <algorithm>

#include "RoamCore/Records/Usage/TokenRates.hpp"

namespace roam::LegArithmetic {

bool petIsHome(JourneyPhase phase) {
    return phase == JourneyPhase::home || phase == JourneyPhase::pending;
}

double tokensPerKm(JourneyPhase phase) {
    return static_cast<double>(phase == JourneyPhase::returning ? returnTokensPerKm : outboundTokensPerKm);
}

double legKm(JourneyPhase phase, double legCost) {
    return legCost / tokensPerKm(phase);
}

double legProgress(JourneyPhase phase, double legFuel, double legCost) {
    // The cost test also keeps the division below from dividing by zero.
    if (petIsHome(phase) || legCost <= 0)
        return 0;
    return legFuel / legCost;
}

double remainingKm(JourneyPhase phase, double legFuel, double legCost) {
    // Not clamped: fuel beyond the leg's cost gives a negative distance.
    const double fuel = petIsHome(phase) ? legCost : legCost - legFuel;
    return fuel / tokensPerKm(phase);
}

const JourneySegment* currentSegment(const std::vector<JourneySegment>* segments, std::int64_t segmentIndex) {
    // The sign is tested before the cast, because a negative index would turn into a huge unsigned
    // one.
    if (segments == nullptr || segmentIndex < 0 || static_cast<std::size_t>(segmentIndex) >= segments->size())
        return nullptr;
    return &(*segments)[static_cast<std::size_t>(segmentIndex)];
}

double outboundTripKm(const std::vector<JourneySegment>* segments, std::optional<double> distanceBeforePlan,
                      double legKm) {
    if (segments == nullptr)
        return legKm;
    double km = distanceBeforePlan.value_or(0);
    for (const JourneySegment& segment : *segments)
        km += segment.km;
    return km;
}

double outboundTripProgress(JourneyPhase phase, const std::vector<JourneySegment>* segments,
                            std::int64_t segmentIndex, std::optional<double> distanceBeforePlan, double legKm,
                            double legProgress) {
    switch (phase) {
        case JourneyPhase::staying:
            return 1;
        case JourneyPhase::returning:
        case JourneyPhase::home:
        case JourneyPhase::pending:
            return 0;
        case JourneyPhase::outbound:
            break;
    }
    const double tripKm = outboundTripKm(segments, distanceBeforePlan, legKm);
    // Written as a negation so that a NaN length also takes this branch, as a zero one does, and
    // never reaches the division.
    if (segments == nullptr || !(tripKm > 0))
        return legProgress;
    double done = distanceBeforePlan.value_or(0);
    // With 50 km before the plan, segments of 100 and 300 km, index 1 and leg progress 0.5, done
    // is 50 + 100 + 150 = 300 of 450 km, about 0.67. An index past the end counts every segment
    // whole and adds no partial one.
    for (std::size_t i = 0; i < segments->size() && static_cast<std::int64_t>(i) < segmentIndex; ++i)
        done += (*segments)[i].km;
    if (const JourneySegment* current = currentSegment(segments, segmentIndex))
        done += current->km * legProgress;
    return std::min(done / tripKm, 1.0);
}

}  // namespace roam::LegArithmetic
