#pragma once

// The one home of the journey's leg and trip arithmetic, over the fields it reads. The journey
// state's getters and the trip route's view both call these, so a map never shows a trip the
// journey itself would measure differently.

#include <cstdint>
#include <optional>
#include <vector>

#include "RoamCore/Records/Journey/JourneyPhase.hpp"
#include "RoamCore/Records/Journey/JourneySegment.hpp"

namespace roam::LegArithmetic {

bool petIsHome(JourneyPhase phase);  // at home or about to leave
// Fuel units of one km: the outbound rate, or the cheaper one on the way home.
double tokensPerKm(JourneyPhase phase);
double legKm(JourneyPhase phase, double legCost);
// 0 at home and while pending, and for a leg without cost (only ever a broken journey); not clamped.
double legProgress(JourneyPhase phase, double legFuel, double legCost);
// Fuel still missing to the leg's end, in km; the whole leg while the pet is home.
double remainingKm(JourneyPhase phase, double legFuel, double legCost);
// The segment of the plan at `segmentIndex`; null without a plan or outside it.
const JourneySegment* currentSegment(const std::vector<JourneySegment>* segments, std::int64_t segmentIndex);
// The whole outbound trip: the distance before the plan plus every segment, else the leg alone.
double outboundTripKm(const std::vector<JourneySegment>* segments, std::optional<double> distanceBeforePlan,
                      double legKm);
// The share of the outbound trip behind the pet, at most 1: the segments before the current one
// whole, the current one (when the index names one) by the leg's progress.
double outboundTripProgress(JourneyPhase phase, const std::vector<JourneySegment>* segments,
                            std::int64_t segmentIndex, std::optional<double> distanceBeforePlan, double legKm,
                            double legProgress);

}  // namespace roam::LegArithmetic
