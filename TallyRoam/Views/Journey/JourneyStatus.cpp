/*
 * Turns the journey's phase, its cities and the time into two status lines and, while travelling,
 * a fraction. journeyStatus() looks up names and distances first, then picks the wording by phase;
 * the pending and staying phases take their countdown from minutesLeft(), measured from
 * phaseSince. Nothing is stored, so a countdown moves only when the caller asks again with a later
 * time.
 */
#include "TallyRoam/Views/Journey/JourneyStatus.hpp"

#include <algorithm>
#include <cmath>

#include "RoamCore/Records/Usage/Format.hpp"
#include "RoamCore/Rules/Rides/TripRoute.hpp"

namespace roam::app {

namespace {

constexpr double departureDelay = 1800;  // a pending trip leaves half an hour after it was planned
constexpr double stayLength = 21600;     // a stay lasts six hours

}  // namespace

std::int64_t minutesLeft(Instant since, double span, Instant now) {
    // With a span of 1800 and now 90 seconds after since, 1710 seconds remain, 28.5 minutes, cut
    // to 28. Once the span has passed the difference is negative and the result stays at 0.
    const double seconds = since.advanced(span).seconds - now.seconds;
    return std::max<std::int64_t>(0, static_cast<std::int64_t>(std::trunc(seconds / 60)));
}

JourneyStatusDisplay journeyStatus(const JourneyState& journey, Instant now, const CityCatalog& catalog,
                                   const LetterLocalization& l10n) {
    const auto name = [&](const std::string& id) { return l10n.cityName(catalog.city(id)); };
    const std::string home = name(journey.homeCityId);
    const std::string target = name(journey.targetCityId);
    const std::string current = name(journey.currentCityId);
    const std::string trip = Format::km(TripRoute::tripKm(journey));
    const std::string remaining = Format::km(TripRoute::tripRemainingKm(journey));
    switch (journey.phase) {
        case JourneyPhase::home:
            return {l10n("journey.status.home", home), l10n("journey.status.next", target, trip), std::nullopt};
        case JourneyPhase::pending: {
            // Past the first hour the countdown says hours and minutes.
            const std::int64_t left = minutesLeft(journey.phaseSince, departureDelay, now);
            return {l10n("journey.status.pending", home, target),
                    left >= 60 ? l10n("journey.status.departureHours", trip, left / 60, left % 60)
                               : l10n("journey.status.departure", trip, left),
                    std::nullopt};
        }
        case JourneyPhase::outbound:
            return {l10n("journey.status.outbound", home, target), l10n("journey.remaining", remaining),
                    journey.outboundSegments ? journey.outboundTripProgress() : journey.legProgress()};
        case JourneyPhase::staying: {
            // 100 minutes into the stay 260 of its 360 minutes are left, shown as 4 and 20.
            const std::int64_t left = minutesLeft(journey.phaseSince, stayLength, now);
            return {l10n("journey.status.staying", current),
                    l10n("journey.status.stayTime", left / 60, left % 60), std::nullopt};
        }
        case JourneyPhase::returning:
            return {l10n("journey.status.returning", current, home), l10n("journey.remaining", remaining),
                    journey.legProgress()};
    }
    // Reached only when phase holds none of the listed values; without a default the compiler can
    // warn about a new phase.
    return {};
}

}  // namespace roam::app
