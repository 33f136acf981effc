/*
 * Keeps the journey's list of passages and moves each one from pending registration, through
 * waiting, to paired or abandoned. Preparing a passage runs a chain of refusals and appends a
 * pending one as its last step. A hub answer is matched to its passage by id, and a pairing also
 * writes a card for the day after. Expiry and abandoning only change statuses, so old passages
 * stay in the list, where the daily limit, the two slots and the spacing between passages are
 * worked out from them. Preparing and recording both work on copies and write to the journey once
 * nothing can refuse any more.
 */
#include "RoamCore/Rules/Encounters/TransitPassages.hpp"

#include <algorithm>
#include <cmath>
#include <limits>

#include "RoamCore/Content/Catalog/CityCatalog.hpp"
#include "RoamCore/Content/Encounters/TransitEncounterCard.hpp"
#include "RoamCore/Content/Encounters/TransitPhoto.hpp"
#include "RoamCore/Content/Encounters/TransitRegions.hpp"
#include "RoamCore/Records/Correspondence/StrayLetter.hpp"
#include "RoamCore/Records/Encounters/TransitEncounterContent.hpp"
#include "RoamCore/Records/World/WorldMapData.hpp"
#include "RoamCore/Support/DayKey.hpp"

namespace roam::TransitPassages {

namespace {

using Status = TransitPassage::Status;

// The pointer leads into journey.days and holds only while that entry stays there; null means the
// day has no record.
const DayRecord* dayRecord(const JourneyState& journey, std::string_view day) {
    const auto found = journey.days.find(std::string(day));
    return found == journey.days.end() ? nullptr : &found->second;
}

// The hub keys same-ride matching by vehicle id: lower-case ASCII, 1 to 96 characters.
bool isHubVehicleId(const std::string& id) {
    if (id.empty() || id.size() > 96)
        return false;
    const auto plain = [](char c) { return (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9'); };
    // A hyphen may not come first: "a-1" passes, "-a1" does not.
    if (!plain(id.front()))
        return false;
    return std::all_of(id.begin(), id.end(), [&](char c) { return plain(c) || c == '-'; });
}

// The vehicle a same-ride passage names: today's decided ride of this trip, when the hub may hear of
// it. False when no passage may be prepared today at all.
bool sameRideVehicle(const JourneyState& journey, const DayRecord* today, std::int64_t trip,
                     const CityCatalog& catalog, std::optional<std::string>& vehicleId) {
    // A false here stops today's passage altogether, while a true with no vehicle still allows a
    // passage without a same ride.
    if (today == nullptr || !today->tokens || *today->tokens < 1)
        return false;
    if (journey.outboundSegments) {
        const std::optional<JourneySegment> segment = journey.currentSegment();
        if (segment && segment->mode == JourneySegment::Mode::flight)
            return false;
        if (!catalog.vehicles().all().empty() && !today->rideEncounterChecked.value_or(false))
            return false;  // the day's ride is not decided yet
    }
    // The day's ride may belong to another trip. From here on, each miss returns true and leaves
    // vehicleId unset, so the passage is prepared without naming a vehicle.
    if (today->rideTripNumber != trip)
        return true;
    // A scheduled ride takes precedence over the recorded one.
    const std::optional<std::string>& candidate =
        today->scheduledRideVehicleId ? today->scheduledRideVehicleId : today->rideVehicleId;
    if (!candidate)
        return true;
    // The ticket must be in the ride book with its sprite, because a same-ride pairing later looks
    // up this same ticket for the photo and the vehicle's names.
    const auto ticket = journey.rideBook.find(*candidate);
    if (ticket == journey.rideBook.end() || !ticket->second.sprite)
        return true;
    if (ticket->second.vehicle.mode == JourneySegment::Mode::flight || !isHubVehicleId(*candidate))
        return true;
    vehicleId = candidate;
    return true;
}

// A passage that has already received a courier counts whatever its status, so a trip that got one
// asks for no second. One that asked and closed without a courier does not count, which lets a
// later passage of the trip ask again.
bool hasOpenCourierRequest(const JourneyState& journey, std::int64_t trip) {
    if (!journey.transitPassages)
        return false;
    return std::any_of(journey.transitPassages->begin(), journey.transitPassages->end(),
                       [trip](const TransitPassage& passage) {
                           return passage.tripNumber == trip &&
                                  (passage.courier || (passage.courierTerrain && passage.isOpen()));
                       });
}

// The card a pairing writes, or nothing when one of its parts is missing.
std::optional<TransitEncounterCard> pairingCard(const JourneyState& journey, TransitPassage& passage,
                                                const PassageResult& result, const CityCatalog& catalog,
                                                DeliveryTime deliveryTime, const Calendar& calendar) {
    // The card arrives one calendar day after the passage: a passage of the 31st is delivered on
    // the 1st at the delivery time. The day comes from the passage and not from the answer, so a
    // late answer does not move it.
    const std::optional<Instant> passageDay = DayKey::date(passage.day, calendar);
    if (!passageDay)
        return std::nullopt;
    const std::optional<Instant> nextDay = calendar.addingDays(1, *passageDay);
    if (!nextDay)
        return std::nullopt;
    const std::optional<StrayLetter::Delivery> delivery =
        StrayLetter::Delivery::received(*nextDay, deliveryTime, calendar);
    if (!delivery)
        return std::nullopt;

    TransitEncounterCard card;
    card.id = passage.passageId;
    card.passageDay = passage.day;
    card.delivery = *delivery;
    // The kinds are tried in the order same ride, courier, ordinary meeting. This branch reads
    // result.partner without a check and relies on recordTransitPassageResult having refused a
    // same-ride answer that lacks one.
    if (result.sameRide) {
        const auto ticket = journey.rideBook.find(passage.vehicleId.value_or(""));
        if (ticket == journey.rideBook.end())
            return std::nullopt;
        std::optional<SameRidePhoto> photo =
            SameRidePhoto::make(ticket->second, passage.appearance, *result.partner, catalog.pets());
        const LocalizedText& names = ticket->second.vehicle.names;
        // Both languages are required because names.at below throws for a missing key.
        if (!names.contains("zh-Hans") || !names.contains("en"))
            return std::nullopt;
        // Each language falls back by itself: a traveler with only an English name is named in the
        // English text and is "another traveler" in the Chinese one.
        const auto travelerZh = result.traveler.find("zh-Hans");
        const auto travelerEn = result.traveler.find("en");
        card.partner = *result.partner;
        card.texts = LocalizedText{
            {"zh-Hans", "我和" + (travelerZh != result.traveler.end() ? travelerZh->second : "另一位旅人") +
                            "一起搭了" + names.at("zh-Hans") + "。这是我们在路上拍的合影。"},
            {"en", "I met " +
                       (travelerEn != result.traveler.end() ? travelerEn->second : "another traveler") +
                       " aboard " + names.at("en") + ". We took this photo together."},
        };
        card.sameRidePhoto = std::move(photo);
        return card;
    }
    if (result.courier) {
        const CourierSnapshot& courier = *result.courier;
        // The courier must be of the route tier and match the terrain the passage asked for. A sea
        // courier for a land request gives no card, and the passage stays open.
        if (courier.tier != CourierSnapshot::Tier::route || !passage.courierTerrain || !courier.route ||
            courier.route->terrain != *passage.courierTerrain)
            return std::nullopt;
        card.partner = EncounterAppearance{.species = courier.id, .stage = "route"};
        card.region = passage.region;
        card.routePhoto = RouteCourierPhoto{
            .courier = courier,
            .rgb = TransitPhoto::render(*passage.courierTerrain, passage.appearance, courier.sprite,
                                        std::nullopt, catalog.pets()),
        };
        // This passage is the caller's working copy. The courier is stored only once nothing can
        // fail any more, and it is what keeps hasOpenCourierRequest true for the trip after the
        // passage closes.
        passage.courier = courier;
        return card;
    }
    // An ordinary meeting needs a partner and the catalog's encounter texts; without either, the
    // answer is refused and can be applied later.
    if (!result.partner || !catalog.transitEncounters())
        return std::nullopt;
    // The meeting was on the road of the passage's day, under the skies of its moves.
    const DayRecord* day = dayRecord(journey, passage.day);
    std::optional<LocalizedText> texts = catalog.transitEncounters()->text(
        passage, result.traveler, day == nullptr ? std::vector<SkyPlace>{} : day->moveSkies());
    if (!texts)
        return std::nullopt;
    card.partner = *result.partner;
    card.region = passage.region;
    card.texts = std::move(*texts);
    return card;
}

}  // namespace

// Looks at the current segment and the one after it. With walk, flight, walk, index 0 gives true,
// and index 2 gives false because nothing follows it; the range check also keeps both lookups
// inside the vector.
bool walksToFlight(const JourneyState& journey) {
    if (journey.phase != JourneyPhase::outbound || !journey.outboundSegments)
        return false;
    const std::vector<JourneySegment>& segments = *journey.outboundSegments;
    const std::int64_t index = journey.segmentIndex;
    if (index < 0 || index + 1 >= static_cast<std::int64_t>(segments.size()))
        return false;
    return segments[static_cast<std::size_t>(index)].mode == JourneySegment::Mode::walk &&
           segments[static_cast<std::size_t>(index) + 1].mode == JourneySegment::Mode::flight;
}

// Two sources are asked in turn: the day's own record, then the homecoming, whose return time may
// fall on this day even when the record shows no arrival.
bool hasArrived(const JourneyState& journey, std::string_view day, const Calendar& calendar) {
    if (const DayRecord* record = dayRecord(journey, day))
        if (!record->arrivals.empty() || record->returnedHome)
            return true;
    return journey.homecoming && DayKey::string(journey.homecoming->returnedAt, calendar) == day;
}

// With one paired and one waiting passage, holdingWaiting counts 2 and the phase is full; without
// it the count is 1 and a slot is free. Passages pending registration count in neither case.
bool hasFilledTransitEncounterSlots(const JourneyState& journey, std::int64_t tripNumber, JourneyPhase phase,
                                    bool holdingWaiting) {
    if (!journey.transitPassages)
        return false;
    const auto count = std::count_if(journey.transitPassages->begin(), journey.transitPassages->end(),
                                     [&](const TransitPassage& passage) {
                                         return passage.tripNumber == tripNumber && passage.phase == phase &&
                                                (passage.status == Status::paired ||
                                                 (holdingWaiting && passage.status == Status::waiting));
                                     });
    return count >= slotsPerPhase;
}

TransitTerrain terrain(const JourneyState& journey, const Coordinate& point) {
    if (journey.outboundSegments) {
        if (const std::optional<JourneySegment> segment = journey.currentSegment()) {
            switch (segment->mode) {
                case JourneySegment::Mode::ferry:
                case JourneySegment::Mode::liner:
                    return TransitTerrain::sea;
                case JourneySegment::Mode::train:
                    return TransitTerrain::land;
                case JourneySegment::Mode::walk:
                case JourneySegment::Mode::flight:
                    break;
            }
        }
    }
    return WorldMapData::terrain(point);
}

std::optional<TransitPassage> prepareTransitPassage(JourneyState& journey, const PassageRequest& request,
                                                    const CityCatalog& catalog, const Calendar& calendar) {
    // The trip under way is numbered tripCount + 1, so the greatest value is refused before the
    // addition can overflow.
    if (journey.tripCount < 0 || journey.tripCount == std::numeric_limits<std::int64_t>::max())
        return std::nullopt;
    const CalendarDay openDay = DayKey::day(request.at, calendar);
    const std::string day = openDay.text();
    const std::int64_t trip = journey.tripCount + 1;
    const JourneyPhase phase = journey.phase;
    // The request's day must be the day the journey is open on; otherwise the day record and the
    // passage would speak of different days.
    if (!catalog.hasTransitEncounterContent() || day != journey.openDate)
        return std::nullopt;
    if (phase != JourneyPhase::outbound && phase != JourneyPhase::returning)
        return std::nullopt;
    if (journey.inFlight())
        return std::nullopt;
    // A flight earlier today rules out the whole day, even after the pet has landed.
    const DayRecord* today = dayRecord(journey, day);
    if (today != nullptr && today->hadFlight.value_or(false))
        return std::nullopt;
    if (walksToFlight(journey) || hasArrived(journey, day, calendar))
        return std::nullopt;
    // Waiting passages count here because each may still be paired and then needs its slot.
    if (hasFilledTransitEncounterSlots(journey, trip, phase, true))
        return std::nullopt;

    // Changes go to this copy, so the refusals below need nothing undone.
    std::vector<TransitPassage> passages = journey.transitPassages.value_or(std::vector<TransitPassage>{});
    const auto todays = std::find_if(passages.rbegin(), passages.rend(),
                                     [&](const TransitPassage& passage) { return passage.day == day; });
    // One passage a day. The newest of today is handed back if it is still pending for this trip
    // and phase, so a repeated registration carries the same passage id; in any other state it
    // closes the day.
    if (todays != passages.rend()) {
        if (todays->status == Status::pendingRegistration && todays->tripNumber == trip &&
            todays->phase == phase)
            return *todays;
        return std::nullopt;
    }

    // Only outbound passages may name a vehicle. On the way back the ride checks are skipped and
    // vehicleId stays empty.
    std::optional<std::string> vehicleId;
    if (request.sameRideEnabled && phase == JourneyPhase::outbound &&
        !sameRideVehicle(journey, today, trip, catalog, vehicleId))
        return std::nullopt;

    // A phase that began with an arrival counts from the following day.
    CalendarDay phaseDay = DayKey::day(journey.phaseSince, calendar);
    // The first passage falls on the day after the phase began. A phase begun on the 10th allows
    // one from the 11th; if the pet also arrived on the 10th, counting starts on the 11th and the
    // 12th is the first day.
    if (hasArrived(journey, phaseDay.text(), calendar))
        phaseDay = DayKey::next(phaseDay, calendar);
    if (!(phaseDay.text() < day))
        return std::nullopt;

    // A pending passage of any day, trip or phase blocks a new one. Expiry keeps old pending ones
    // that ask for a courier or a vehicle, so these hold back new passages until they are answered
    // or abandoned.
    if (std::any_of(passages.begin(), passages.end(), [](const TransitPassage& passage) {
            return passage.status == Status::pendingRegistration;
        }))
        return std::nullopt;

    // Past 9999-12-31 today has no key, and so no passage day to count from.
    if (!DayKey::hasKey(openDay))
        return std::nullopt;
    const std::int64_t todayOrdinal = DayKey::ordinal(openDay, calendar);
    // Registered passages of this trip and phase need a free day between them: with one on day
    // 100, day 101 gives 1 and is refused, and day 102 gives 2 and passes. A stored day that
    // cannot be read refuses as well.
    for (const TransitPassage& passage : passages) {
        if (passage.tripNumber != trip || passage.phase != phase || !passage.registeredAt)
            continue;
        const std::optional<std::int64_t> ordinal = DayKey::ordinal(passage.day, calendar);
        if (!ordinal || todayOrdinal - *ordinal < 2)
            return std::nullopt;
    }

    const Coordinate point = journey.legFrom().greatCirclePoint(journey.legTo(), journey.legProgress());
    if (!std::isfinite(point.lat) || !std::isfinite(point.lon) || journey.legCost <= 0)
        return std::nullopt;
    const TransitTerrain where = terrain(journey, point);
    std::optional<LocalizedText> region = TransitRegions::names(point, where, catalog);
    if (!region)
        return std::nullopt;
    // courierTerrain doubles as the request itself: when set, it asks for a courier and fixes the
    // terrain a returned courier must match.
    const bool asksForCourier = request.routeCouriersEnabled && !hasOpenCourierRequest(journey, trip);

    TransitPassage passage;
    passage.passageId = Uuid::random();
    passage.day = day;
    passage.cell = TransitPassage::cellAt(point);
    passage.appearance = request.appearance;
    passage.region = std::move(*region);
    passage.terrain = where;
    passage.tripNumber = trip;
    passage.phase = phase;
    // The hub's day is written from the same instant in Gregorian form and the calendar's time
    // zone, separately from the journey's own day key.
    passage.hubDay = DayKey::gregorianString(request.at, calendar.timeZoneID());
    passage.status = Status::pendingRegistration;
    if (asksForCourier)
        passage.courierTerrain = where;
    passage.vehicleId = vehicleId;
    passages.push_back(passage);
    // The only write to the journey in this function. The list keeps the same passage id the
    // caller gets, by which the answer is matched later.
    journey.transitPassages = std::move(passages);
    return passage;
}

void expireTransitPassages(JourneyState& journey, std::string_view today, Instant now) {
    if (!journey.transitPassages)
        return;
    for (TransitPassage& passage : *journey.transitPassages) {
        // Today's pending passage is kept, as only earlier days are given up. Waiting is measured
        // as elapsed time from registration, not in calendar days: it ends once 7 * 86,400 =
        // 604,800 seconds have passed, that exact moment included.
        if (passage.status == Status::pendingRegistration && passage.day < today && !passage.courierTerrain &&
            !passage.vehicleId)
            passage.status = Status::abandoned;
        else if (passage.status == Status::waiting && passage.registeredAt &&
                 now.since(*passage.registeredAt) >= waitingLimit)
            passage.status = Status::abandoned;
    }
}

// Closed passages keep their status, and cards already written stay.
void abandonTransitPassages(JourneyState& journey) {
    if (!journey.transitPassages)
        return;
    for (TransitPassage& passage : *journey.transitPassages)
        if (passage.isOpen())
            passage.status = Status::abandoned;
}

bool recordTransitPassageResult(JourneyState& journey, const PassageResult& result,
                                const CityCatalog& catalog, DeliveryTime deliveryTime,
                                const Calendar& calendar) {
    if (!journey.transitPassages)
        return false;
    std::vector<TransitPassage>& passages = *journey.transitPassages;
    // An answer to a passage that is no longer open finds nothing here, so a repeated answer
    // cannot write a second card.
    const auto found = std::find_if(passages.begin(), passages.end(), [&](const TransitPassage& passage) {
        return passage.passageId == result.id && passage.isOpen();
    });
    if (found == passages.end() || result.status == Status::pendingRegistration)
        return false;
    // A same-ride answer must be a pairing with a partner and no courier, for a passage that named
    // a vehicle. pairingCard depends on the partner being there.
    if (result.sameRide &&
        (result.status != Status::paired || result.courier || !result.partner || !found->vehicleId))
        return false;

    // Worked on a copy: a card that cannot be written leaves the passage open for a later poll.
    TransitPassage passage = *found;
    Status next = result.status;
    // Only pairings count here, so the waiting passage being answered does not fill a slot against
    // itself. With two already paired, this one is abandoned without a card, yet the answer counts
    // as applied and true is returned.
    if (next == Status::paired &&
        hasFilledTransitEncounterSlots(journey, passage.tripNumber, passage.phase, false))
        next = Status::abandoned;
    if (next == Status::paired) {
        std::optional<TransitEncounterCard> card =
            pairingCard(journey, passage, result, catalog, deliveryTime, calendar);
        // Nothing has been written to the journey yet, so refusing here leaves both the passage
        // and the card list untouched.
        if (!card)
            return false;
        if (!journey.transitEncounterCards)
            journey.transitEncounterCards.emplace();
        journey.transitEncounterCards->push_back(std::move(*card));
    }
    passage.status = next;
    // The first answer's time is kept: waiting on day 3 and paired on day 5 leaves day 3. The test
    // reads the hub's status and not `next`, so a pairing given up for want of a slot still counts
    // as registered in the two-day spacing, while a passage the hub itself abandoned gains no
    // registration time.
    if (result.status != Status::abandoned && !passage.registeredAt)
        passage.registeredAt = result.at;
    *found = std::move(passage);
    return true;
}

}  // namespace roam::TransitPassages
