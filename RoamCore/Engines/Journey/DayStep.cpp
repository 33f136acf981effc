#include "RoamCore/Engines/Journey/DayStep.hpp"

#include <algorithm>
#include <limits>
#include <utility>

#include "RoamCore/Content/Catalog/CityCatalog.hpp"
#include "RoamCore/Engines/Journey/DayEnd.hpp"
#include "RoamCore/Engines/Journey/TravelFuel.hpp"
#include "RoamCore/Records/World/WorldMapData.hpp"
#include "RoamCore/Rules/Encounters/EncounterSettlement.hpp"
#include "RoamCore/Rules/Rides/RideBook.hpp"
#include "RoamCore/Rules/Usage/JourneyUsageEvents.hpp"
#include "RoamCore/Support/DayKey.hpp"

namespace roam {

namespace JourneyEngine {

namespace {

using Phase = JourneyState::Phase;

// Closed days spend their tokens a minute before their end, when there is no hourly data.
constexpr double closedDayUsageOffset = 59;

// A stored or given key parsed once, where the day step reads it.
CalendarDay requireDay(std::string_view key, const Calendar& calendar, const char* role) {
    const std::optional<CalendarDay> day = DayKey::parse(key, calendar);
    if (!day) {
        throw JourneyError(JourneyError::Kind::invalidDayKey,
                           std::string(role) + " \"" + std::string(key) + "\" is not a valid day key.");
    }
    return *day;
}

// The following day, which becomes the stored open day: it needs a key that reads back (none follows
// 9999-12-31), and the calendar has to be able to form it.
CalendarDay requireNextDay(CalendarDay day, const Calendar& calendar) {
    std::optional<CalendarDay> next;
    try {
        next = DayKey::next(day, calendar);
    } catch (const CalendarError&) {
    }
    if (!next || !DayKey::hasKey(*next)) {
        throw JourneyError(JourneyError::Kind::calendar, "The calendar has no day after " + day.text() + ".");
    }
    return *next;
}

Instant requireDayEnd(CalendarDay day, const Calendar& calendar) {
    return DayKey::date(requireNextDay(day, calendar), calendar).advanced(-1);
}

// Hourly entries come from the usage tool's report and only weigh the day's tokens, so their sums
// stop at the 64-bit limits instead of stopping the day step.
std::int64_t hourWeight(const UsageTotals& tokens) {
    std::int64_t weight = 0;
    for (const std::int64_t part :
         {tokens.input, tokens.output, tokens.cacheRead, tokens.cacheWrite, tokens.reasoning}) {
        weight = saturatingAdd(weight, part);
    }
    return weight;
}

// GCC's 128-bit integers are an extension; the marker keeps pedantic warnings quiet.
__extension__ using UInt128 = unsigned __int128;

// The share of `tokens` that `running` of `total` weight is worth, truncated; the product is exact.
std::int64_t proportionalTokens(std::int64_t tokens, std::int64_t running, std::int64_t total) {
    const UInt128 product =
        static_cast<UInt128>(static_cast<std::uint64_t>(tokens)) * static_cast<std::uint64_t>(running);
    const UInt128 quotient = product / static_cast<std::uint64_t>(total);
    if (quotient > static_cast<UInt128>(std::numeric_limits<std::int64_t>::max())) {
        throw JourneyError(JourneyError::Kind::overflow,
                           "An hour's share of the day's tokens left the 64-bit range.");
    }
    return static_cast<std::int64_t>(quotient);
}

// Spends tokens as `advance` does and keeps, for the day, the first and last moments the pet moved and
// where it then stood: the skies its road lines are told under.
void advanceNotingMoves(JourneyState& journey, std::int64_t tokens, Instant at,
                        const Surroundings& surroundings) {
    const Coordinate before = journey.position();
    advance(journey, tokens, at, surroundings, TokenSource::usage);
    const Coordinate after = journey.position();
    if (after == before)
        return;
    DayRecord& record = journey.days[DayKey::string(at, surroundings.calendar)];
    const SkyPlace move{after, at, before.headingTo(after)};
    if (!record.firstMove)
        record.firstMove = move;
    record.lastMove = move;
}

// Spreads the day's new tokens over the ends of the hours they were used in. False when no hour is
// usable, so the caller spends them at once.
bool spreadOverHours(JourneyState& journey, const DayUsage& day, CalendarDay usageDay, std::int64_t newTokens,
                     const std::vector<HourUsage>& hourly, const std::optional<Instant>& previousObservation,
                     const Surroundings& surroundings) {
    const Calendar& calendar = surroundings.calendar;
    const Instant dayStart = DayKey::date(usageDay, calendar);
    const Instant dayEnd = requireDayEnd(usageDay, calendar);
    std::map<Instant, std::int64_t> slots;
    for (const HourUsage& entry : hourly) {
        if (entry.date != day.date || entry.hour < 0 || entry.hour > 23) {
            continue;
        }
        const std::int64_t weight = hourWeight(entry.tokens);
        if (weight < 1) {
            continue;
        }
        const std::optional<Instant> hourStart =
            calendar.atTime(dayStart, static_cast<int>(entry.hour), 0, 0, SkippedTime::nextValid);
        if (!hourStart) {
            throw JourneyError(
                JourneyError::Kind::calendar,
                "The calendar has no hour " + std::to_string(entry.hour) + " on " + day.date + ".");
        }
        const Instant slot = std::min(hourStart->advanced(3600), dayEnd);
        // Hours already observed were spent when they were seen.
        if (previousObservation && !(slot > *previousObservation)) {
            continue;
        }
        std::int64_t& sum = slots[slot];
        sum = saturatingAdd(sum, weight);
    }
    std::int64_t total = 0;
    for (const auto& [slot, weight] : slots) {
        total = saturatingAdd(total, weight);
    }
    if (total < 1) {
        return false;
    }
    std::int64_t running = 0;
    std::int64_t handedOut = 0;
    for (const auto& [slot, weight] : slots) {
        running = saturatingAdd(running, weight);
        // The last slot always gets the remainder, so exactly the new tokens are spent.
        const std::int64_t target =
            running == total ? newTokens : proportionalTokens(newTokens, running, total);
        checkTime(journey, slot, surroundings);
        advanceNotingMoves(journey, target - handedOut, slot, surroundings);
        handedOut = target;
    }
    return true;
}

// Records where the pet is at the end of a closed day.
void recordLeg(JourneyState& journey, const std::string& day) {
    const auto record = journey.days.find(day);
    if (record == journey.days.end()) {
        return;
    }
    const bool travelling = journey.phase == Phase::outbound || journey.phase == Phase::returning;
    std::optional<TransitTerrain> terrain;
    if (travelling || journey.phase == Phase::pending) {
        terrain = journey.legTerrain.value_or(WorldMapData::terrain(journey.legFrom(), journey.legTo()));
    }
    record->second.transitLegProgress =
        travelling ? std::optional<double>(journey.legProgress()) : std::nullopt;
    record->second.terrain = terrain;
}

// A trip waiting to board a scheduled segment already shows its vehicle on the waiting day.
void recordWaitingVehicle(JourneyState& journey, const std::string& day, Instant at,
                          const Surroundings& surroundings) {
    if (journey.phase != Phase::pending || !journey.outboundSegments) {
        return;
    }
    fitDeparture(journey, at, surroundings.catalog);
    const std::optional<JourneySegment> segment = journey.currentSegment();
    if (!segment || segment->mode == JourneySegment::Mode::walk) {
        return;
    }
    if (segment->vehicleId) {
        if (const RideVehicle* vehicle = surroundings.catalog.vehicles().vehicle(*segment->vehicleId)) {
            recordVehicle(journey, *vehicle, false, day, at, surroundings.calendar, surroundings.catalog);
        }
    }
    if (segment->mode == JourneySegment::Mode::flight) {
        journey.days[day].hadFlight = true;
    }
}

std::optional<Homecoming> returnedOn(const JourneyState& journey, const std::string& day,
                                     const Calendar& calendar) {
    const auto record = journey.days.find(day);
    if (record != journey.days.end() && record->second.returnedHome) {
        return record->second.returnedHome;
    }
    if (journey.homecoming && DayKey::string(journey.homecoming->returnedAt, calendar) == day) {
        return journey.homecoming;
    }
    return std::nullopt;
}

void closeDay(JourneyState& journey, CalendarDay closing, const DayUsage& usage, const HourlyUsage& hourly,
              const Surroundings& surroundings, const DeliveryTime& deliveryTime) {
    const Calendar& calendar = surroundings.calendar;
    const CityCatalog& catalog = surroundings.catalog;
    const std::string day = closing.text();
    const Instant dayStart = DayKey::date(closing, calendar);
    const Instant dayEnd = requireDayEnd(closing, calendar);

    // A pet that stayed six hours before an idle day began, or was already on its way home, is home
    // at the end of that day.
    if (usage.observedTokens == 0) {
        const bool staying = journey.phase == Phase::staying;
        if (staying || journey.phase == Phase::returning) {
            const Instant deadline = staying ? journey.phaseSince.advanced(stayLength) : journey.phaseSince;
            if (!(deadline > dayStart)) {
                arriveHome(journey, dayEnd, surroundings);
            }
        }
    }

    const auto dayHours = hourly.find(day);
    apply(journey, usage, closing, dayEnd.advanced(-closedDayUsageOffset),
          dayHours == hourly.end() ? nullptr : &dayHours->second, surroundings);
    checkTime(journey, dayEnd, surroundings);
    recordWaitingVehicle(journey, day, dayEnd, surroundings);
    recordLeg(journey, day);
    settleUsageEvents(journey, usage, closing, catalog.usageEvents());

    const std::optional<Homecoming> returned = returnedOn(journey, day, calendar);
    if (returned) {
        const auto record = journey.days.find(day);
        if (record != journey.days.end() && record->second.tokens && *record->second.tokens >= 1 &&
            record->second.arrivals.empty()) {
            record->second.tripNumber = returned->tripNumber;
        }
    }
    settle(journey, closing, returned, calendar, catalog, deliveryTime);
    settleEncounters(journey, closing, catalog.encounterPostcards(), calendar, deliveryTime);
}

// Puts the journey back as it was when a step fails. The day step only appends letters and only
// writes the records of days from the open day on, so those two are restored by cutting the new
// letters and replacing the open days' records; of the ride book only what a step writes on a ticket
// is kept, and the tickets it added are dropped; everything else is kept whole. This spares copying every
// letter, day and vehicle of the journey on each call.
class StepRollback {
  public:
    // The letters, the route and the stamps only grow during a step, so they are kept in place and
    // cut back to their old length on a failure; of the day records only the open ones can change.
    // Copying the rest of the journey is cheap however long its history.
    explicit StepRollback(JourneyState& journey)
        : journey_(journey),
          letterCount_(journey.letters.size()),
          routeCount_(journey.route.size()),
          stampCount_(journey.stamps.size()) {
        std::vector<Letter> letters = std::move(journey.letters);
        std::map<std::string, DayRecord> days = std::move(journey.days);
        std::vector<std::string> route = std::move(journey.route);
        std::vector<Stamp> stamps = std::move(journey.stamps);
        std::map<std::string, RideTicket> rideBook = std::move(journey.rideBook);
        LetterIndex index = std::move(journey.letterIndex());
        VisitedCities visitedCities = std::move(journey.visitedCities);
        ArrivalDays arrivalDays = std::move(journey.arrivalDays);
        LetterTally letterTally = std::move(journey.letterTally);
        journey.letters.clear();
        journey.days.clear();
        journey.route.clear();
        journey.stamps.clear();
        journey.rideBook.clear();
        saved_ = journey;
        journey.letters = std::move(letters);
        journey.days = std::move(days);
        journey.route = std::move(route);
        journey.stamps = std::move(stamps);
        journey.rideBook = std::move(rideBook);
        journey.letterIndex() = std::move(index);
        journey.visitedCities = std::move(visitedCities);
        journey.arrivalDays = std::move(arrivalDays);
        journey.letterTally = std::move(letterTally);
        openDays_.insert(journey.days.lower_bound(journey.openDate), journey.days.end());
        tickets_.reserve(journey.rideBook.size());
        for (auto& entry : journey.rideBook) {
            tickets_.push_back(TicketState::of(entry.second));
        }
    }
    StepRollback(const StepRollback&) = delete;
    StepRollback& operator=(const StepRollback&) = delete;

    ~StepRollback() {
        if (!committed_) {
            restore();
        }
    }

    void commit() { committed_ = true; }

  private:
    // What a step may change on a ticket it finds in the book. The book's nodes stay where they are,
    // as a step adds tickets but removes none, so a ticket is known again by its node. A ticket's
    // vehicle, picture and first day are fixed at its first ride, and its gift at the ride that makes
    // the crew a friend, so only a gift still to come is kept: a long life's book holds many vehicles
    // and their pictures.
    struct TicketState {
        const RideTicket* node = nullptr;
        std::int64_t rideCount = 0;
        std::optional<std::string> friendSince;
        std::optional<LocalizedText> gift;  // only before the friendship ride
        std::int64_t replyCount = 0;
        std::optional<std::int64_t> lastServiceTrip;
        std::optional<std::string> nextPostcardDate;
        std::optional<PenPalCategory> pendingReply;
        std::optional<bool> sharedStory;

        static TicketState of(const RideTicket& ticket) {
            TicketState state{.node = &ticket,
                              .rideCount = ticket.rideCount,
                              .friendSince = ticket.friendSince,
                              .gift = std::nullopt,
                              .replyCount = ticket.replyCount,
                              .lastServiceTrip = ticket.lastServiceTrip,
                              .nextPostcardDate = ticket.nextPostcardDate,
                              .pendingReply = ticket.pendingReply,
                              .sharedStory = ticket.sharedStory};
            if (!state.giftFixed()) {
                state.gift = ticket.giftNames;
            }
            return state;
        }

        void restore(RideTicket& ticket) {
            if (!giftFixed()) {
                ticket.giftNames = std::move(gift);
            }
            ticket.rideCount = rideCount;
            ticket.friendSince = std::move(friendSince);
            ticket.replyCount = replyCount;
            ticket.lastServiceTrip = lastServiceTrip;
            ticket.nextPostcardDate = std::move(nextPostcardDate);
            ticket.pendingReply = pendingReply;
            ticket.sharedStory = sharedStory;
        }

        // Whether the ticket had passed the ride that gives the gift when the step began.
        bool giftFixed() const { return rideCount >= RideTicket::friendshipRide; }
    };

    // Drops the tickets the step added and puts back what it wrote on the others; both lists are in
    // the book's order, the kept one a part of the current one.
    void restoreRideBook() noexcept {
        auto kept = tickets_.begin();
        for (auto entry = journey_.rideBook.begin(); entry != journey_.rideBook.end();) {
            if (kept != tickets_.end() && kept->node == &entry->second) {
                kept->restore(entry->second);
                ++kept;
                ++entry;
            } else {
                entry = journey_.rideBook.erase(entry);
            }
        }
    }

    void restore() noexcept {
        journey_.letters.erase(journey_.letters.begin() + static_cast<std::ptrdiff_t>(letterCount_),
                               journey_.letters.end());
        journey_.route.resize(std::min(journey_.route.size(), routeCount_));
        journey_.stamps.erase(journey_.stamps.begin() +
                                  static_cast<std::ptrdiff_t>(std::min(journey_.stamps.size(), stampCount_)),
                              journey_.stamps.end());
        journey_.days.erase(journey_.days.lower_bound(saved_.openDate), journey_.days.end());
        journey_.days.merge(openDays_);
        saved_.letters = std::move(journey_.letters);
        saved_.days = std::move(journey_.days);
        saved_.route = std::move(journey_.route);
        saved_.stamps = std::move(journey_.stamps);
        restoreRideBook();
        saved_.rideBook = std::move(journey_.rideBook);
        // The caches beside the journey may have taken in route entries and letters cut away here,
        // and later ones may look the same: the journey comes back without them.
        journey_ = std::move(saved_);
    }

    JourneyState& journey_;
    JourneyState saved_;
    std::size_t letterCount_;
    std::size_t routeCount_;
    std::size_t stampCount_;
    std::map<std::string, DayRecord> openDays_;
    std::vector<TicketState> tickets_;  // in the book's order
    bool committed_ = false;
};

}  // namespace

void sync(JourneyState& journey, const SyncInput& input) {
    const auto& [today, finalized, hourly, now, calendar, catalog, wishTags, wishTarget, revisitCities,
                 deliveryTime, onOutbound] = input;
    const WishTarget target = resolveWishTarget(wishTags, wishTarget);
    const CalendarDay openDay = requireDay(journey.openDate, calendar, "The journey's open day");
    const CalendarDay todayDay = requireDay(today.date, calendar, "Today's usage day");
    if (today.date < journey.openDate) {
        return;
    }

    // A step that fails leaves the caller's journey untouched.
    StepRollback rollback(journey);
    JourneyState& working = journey;
    const Surroundings surroundings{calendar, catalog, target, revisitCities, onOutbound};
    enableRoadCluesAndUsageEvents(working, today.date);

    std::map<std::string, const DayUsage*> usageByDay;
    for (const DayUsage& usage : finalized) {
        usageByDay[usage.date] = &usage;
    }

    for (CalendarDay day = openDay; day < todayDay;) {
        const std::string key = day.text();
        const auto found = usageByDay.find(key);
        const DayUsage idle(key, 0, {}, 0, std::vector<std::string>{});
        closeDay(working, day, found == usageByDay.end() ? idle : *found->second, hourly, surroundings,
                 deliveryTime);
        day = requireNextDay(day, calendar);
        working.openDate = day.text();
    }

    // Today is not closed: its usage so far is spent now, and nothing is settled for it.
    apply(working, today, todayDay, now, nullptr, surroundings);
    rollback.commit();
}

void apply(JourneyState& journey, const DayUsage& day, CalendarDay usageDay, Instant at,
           const std::vector<HourUsage>* hourly, const Surroundings& surroundings) {
    recordFirstRoams(journey, day, usageDay, surroundings.catalog.usageEvents());

    DayRecord record = journey.days[day.date];
    const std::int64_t previousTokens = record.tokens.value_or(0);
    const std::int64_t dayTokens = std::min(day.observedTokens, DayUsage::amountLimit);
    const std::int64_t newTokens = riseAbove(dayTokens, previousTokens, "day tokens");
    const std::optional<Instant> previousObservation = record.lastObservedAt;

    // A reading past the stored limits (an outside tool's absurd count) is kept at them, clients
    // included, so that the journey stays within what its save archive accepts.
    std::int64_t clientsTotal = 0;
    for (const auto& [client, fuel] : record.byClient)
        clientsTotal = saturatingAdd(clientsTotal, std::max<std::int64_t>(fuel, 0));
    for (const auto& [client, value] : day.byClient) {
        const auto existing = record.byClient.find(client);
        const std::int64_t floor = existing == record.byClient.end() ? 0 : existing->second;
        const std::int64_t others = clientsTotal - std::max<std::int64_t>(floor, 0);
        const std::int64_t room = std::max<std::int64_t>(DayUsage::amountLimit - others, 0);
        const std::int64_t kept = std::max(floor, std::min(value, room));
        record.byClient[client] = kept;
        clientsTotal = saturatingAdd(others, std::max<std::int64_t>(kept, 0));
    }
    const std::int64_t dayFuel = std::min(day.fuel, DayUsage::amountLimit);
    // The journey's fuel total only counts and never steers anything: at its limit it stays there
    // rather than stopping every later day (and a total already past it is not lowered).
    const std::int64_t risenTotal =
        saturatingAdd(journey.totalFuel, riseAbove(dayFuel, record.fuel, "day fuel"));
    journey.totalFuel = std::max(journey.totalFuel, std::min(risenTotal, DayUsage::totalFuelLimit));
    record.fuel = std::max(dayFuel, record.fuel);
    record.tokens = std::max(previousTokens, dayTokens);

    if (*record.tokens >= 1 && !record.roadClueDecision && journey.roadCluesEligibleFrom &&
        day.date >= *journey.roadCluesEligibleFrom) {
        record.roadClueDecision =
            surroundings.catalog.roadClues().draw(journey.seed, usageDay, surroundings.calendar);
    }
    record.lastObservedAt = previousObservation ? std::max(at, *previousObservation) : at;
    journey.days[day.date] = std::move(record);

    if (hourly != nullptr && newTokens >= 1 &&
        spreadOverHours(journey, day, usageDay, newTokens, *hourly, previousObservation, surroundings)) {
        return;
    }
    checkTime(journey, at, surroundings);
    advanceNotingMoves(journey, newTokens, at, surroundings);
}

void backfillTokens(JourneyState& journey, const std::vector<DayUsage>& usages) {
    for (const DayUsage& usage : usages) {
        const auto record = journey.days.find(usage.date);
        if (record != journey.days.end() && !record->second.tokens) {
            record->second.tokens = std::min(usage.observedTokens, DayUsage::amountLimit);
        }
    }
}

}  // namespace JourneyEngine

}  // namespace roam
