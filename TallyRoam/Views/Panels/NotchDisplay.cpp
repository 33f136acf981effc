/*
 * Turns a journey, the care record and the current time into finished texts and flags for small
 * views. make first works out what all phases share, namely the destination, the distance left and
 * the vehicle aboard, and then one switch fills in the headline, status and detail for the phase.
 * Countdowns come from minutesUntil, measured from the start of the phase plus a fixed length.
 * When a departure is pending, the nested preview also carries the item that carryOptions later
 * puts first.
 */
#include "TallyRoam/Views/Panels/NotchDisplay.hpp"

#include <algorithm>
#include <cmath>

#include "RoamCore/Content/Journey/DestinationPicker.hpp"
#include "RoamCore/Engines/Care/LetterSnapshot.hpp"
#include "RoamCore/Records/Letters/LetterLocalization.hpp"
#include "RoamCore/Records/Usage/Format.hpp"
#include "RoamCore/Rules/Rides/TripRoute.hpp"
#include "RoamCore/Support/Calendar.hpp"
#include "RoamCore/Support/DayKey.hpp"

namespace roam::app {

std::int64_t NotchDisplay::minutesUntil(Instant until, Instant now) {
    const double seconds = until.since(now);
    // The negated test sends a NaN difference to 0 as well as a time already past. Above that, 60
    // seconds give 1 minute and 61 give 2.
    if (!(seconds > 0))
        return 0;
    return static_cast<std::int64_t>(std::ceil(seconds / 60));
}

double compactProgress(const JourneyState& journey) {
    switch (journey.phase) {
        case JourneyPhase::home:
        case JourneyPhase::pending:
            return 0;
        case JourneyPhase::outbound:
            return journey.outboundSegments ? journey.outboundTripProgress() : journey.legProgress();
        case JourneyPhase::staying:
            return 1;
        case JourneyPhase::returning:
            return journey.legProgress();
    }
    return 0;
}

NotchDisplay NotchDisplay::make(const JourneyState& journey, const std::optional<CareState>& care,
                                Instant now, const CityCatalog& catalog, const L10n& l10n) {
    NotchDisplay display;
    const City target = catalog.city(journey.targetCityId);
    display.destination = l10n.cityName(target);
    const double remaining = TripRoute::tripRemainingKm(journey);
    const std::string kmLeft = Format::km(remaining);

    // What the pet rides today, in every phase: a ride recorded for the day speaks at home too.
    const RideVehicle* vehicle =
        TripRoute::vehicleAboard(journey, DayKey::string(now, Calendar::current()), catalog.vehicles());
    const std::optional<JourneySegment> segment = TripRoute::aboardSegment(journey);
    const bool train = segment && segment->mode == JourneySegment::Mode::train;
    if (train) {
        // The segment's own service number wins; the vehicle's number only stands in when the
        // segment has none.
        if (segment->serviceNumber)
            display.trainNumber = segment->serviceNumber;
        else if (vehicle != nullptr)
            display.trainNumber = vehicle->number;
    }
    std::optional<std::string> vehicleName;
    if (vehicle != nullptr)
        vehicleName = LetterComposer::localized(vehicle->names, l10n);
    // A train without a named vehicle still gets a general name, so from here on `train` implies
    // that `vehicleName` is set. The outbound status relies on this.
    if (!vehicleName && train)
        vehicleName = l10n("vehicle.trainName");
    if (vehicleName) {
        display.ridingLine = l10n("floating.riding", *vehicleName);
        // Set only inside this branch, so an id never appears without its riding line.
        if (vehicle != nullptr)
            display.vehicleID = vehicle->id;
    }

    const std::string towards = l10n("compact.destination", display.destination);
    switch (journey.phase) {
        case JourneyPhase::home:
            display.title = l10n("home.status.home");
            display.status = display.title;
            break;
        case JourneyPhase::pending: {
            // A departure set for later in the day counts down in hours and minutes past the first hour.
            const std::int64_t minutes = minutesUntil(journey.phaseSince.advanced(pendingWait), now);
            const bool hours = minutes >= 60;
            const auto countdown = [&](std::string_view key, std::string_view hoursKey) {
                return hours ? l10n(hoursKey, minutes / 60, minutes % 60) : l10n(key, minutes);
            };
            display.title = hours
                                ? l10n("notch.pendingHours", display.destination, minutes / 60, minutes % 60)
                                : l10n("notch.pending", display.destination, minutes);
            display.status = towards;
            display.detail = countdown("floating.leavesIn", "floating.leavesInHours");
            const double medianKm = journey.homecoming ? journey.homecoming->medianKm : 0;
            const double distance = target.coordinate().distanceKm(journey.homeCoordinate);
            // The band is judged by the distance between the home and target coordinates, while
            // the distance text below shows the planned trip's length, so the two can rest on
            // different figures. Without a homecoming record the median passed in is 0.
            const bool reachable =
                DestinationPicker::previewBand(distance, medianKm) == DestinationPicker::Band::reachableToday;
            Pending pending{
                .destination = display.destination,
                .distance = l10n("notch.distanceFromHome", Format::km(TripRoute::tripKm(journey))),
                .band = l10n(reachable ? "notch.band.reachableToday" : "notch.band.wander"),
                .countdown = countdown("notch.departureCountdown", "notch.departureCountdownHours"),
                .carriedItemID = std::nullopt};
            if (care)
                pending.carriedItemID =
                    CareEngine::carriedItem(care->bag, journey.seed, journey.nextLetterID());
            display.pending = std::move(pending);
            break;
        }
        case JourneyPhase::outbound:
            display.nearDestination = remaining <= nearKm;
            // The vehicle takes the headline even close to the destination; the flag is set
            // separately above, and exactly 50 km already counts as near.
            if (vehicleName)
                display.title = l10n("notch.riding", *vehicleName, display.destination);
            else if (display.nearDestination)
                display.title = l10n("journey.remaining", kmLeft);
            else
                display.title = towards;
            // Aboard a train the title is the riding headline, and the status repeats it; any
            // other vehicle leaves the status naming the destination.
            display.status = train ? display.title : towards;
            display.detail = l10n("journey.remaining", kmLeft);
            break;
        case JourneyPhase::staying: {
            // The stay is 21600 seconds, or 6 hours: 10 minutes in, 350 minutes remain, shown as 5
            // and 50. Once it has run out, both numbers are 0.
            const std::int64_t minutes = minutesUntil(journey.phaseSince.advanced(stayLength), now);
            const std::string city = l10n.cityName(catalog.city(journey.currentCityId));
            display.title = l10n("notch.staying", city, minutes / 60, minutes % 60);
            display.status = l10n("journey.status.staying", city);
            display.detail = l10n("floating.stayLeft", minutes / 60, minutes % 60);
            display.nearDestination = true;
            break;
        }
        case JourneyPhase::returning:
            display.title = l10n("notch.returning", kmLeft);
            display.status = towards;
            display.detail = l10n("journey.remaining", kmLeft);
            // `nearDestination` stays false on the way home, however few kilometres are left.
            display.returning = true;
            break;
    }
    return display;
}

std::string NotchDisplay::accessibilityLabel(std::int64_t unread, const L10n& l10n) const {
    if (unread < 1)
        return title;
    return title + " \u00B7 " + l10n("compact.mail", Format::grouped(unread));
}

std::vector<Item> NotchDisplay::Pending::carryOptions(
    const std::vector<Item>& items, const std::optional<std::string>& matchingGiftID) const {
    std::vector<std::string> preferred;
    if (carriedItemID)
        preferred.push_back(*carriedItemID);
    // Comparing the two optionals keeps a gift that is also the carried item from being listed
    // twice.
    if (matchingGiftID && matchingGiftID != carriedItemID)
        preferred.push_back(*matchingGiftID);
    std::vector<Item> options;
    for (const std::string& id : preferred) {
        const auto found =
            std::find_if(items.begin(), items.end(), [&](const Item& item) { return item.id == id; });
        // A preferred id that is not among `items` is dropped silently, and its place goes to the
        // next item.
        if (found != items.end())
            options.push_back(*found);
    }
    for (const Item& item : items)
        if (std::find(preferred.begin(), preferred.end(), item.id) == preferred.end())
            options.push_back(item);
    // The cut comes last, so the preferred items survive it. With items a, b, c, d, carried c and
    // gift b, the result is c, b, a.
    if (options.size() > 3)
        options.resize(3);
    return options;
}

}  // namespace roam::app
