/*
 * Changes where the journey is heading or where it starts, and lists what its mailbox has
 * delivered. A wish redraw works on the journey in place: it checks its guards, picks a city, sets
 * it as the target and then puts the waiting trip's fuel back. Moving home instead builds a second
 * journey beside the first, replays the open day on it through the day step, carries over state
 * such as usage events and pen pals, and replaces the old journey last. The mailbox queries read
 * the journey and change nothing.
 */
#include "RoamCore/Engines/Journey/HomeAndMailbox.hpp"

#include <algorithm>
#include <utility>

#include "RoamCore/Content/Catalog/CityCatalog.hpp"
#include "RoamCore/Content/Journey/DestinationPicker.hpp"
#include "RoamCore/Engines/Journey/DayEnd.hpp"
#include "RoamCore/Engines/Journey/DayStep.hpp"
#include "RoamCore/Engines/Journey/JourneyEngine.hpp"
#include "RoamCore/Engines/Journey/TravelFuel.hpp"
#include "RoamCore/Records/Usage/UsageRecords.hpp"
#include "RoamCore/Rules/Correspondence/Mailbox.hpp"
#include "RoamCore/Support/DayKey.hpp"

namespace roam::JourneyEngine {

namespace {

using Phase = JourneyState::Phase;

constexpr double tokensPerMedianKm = static_cast<double>(distanceTokensPerKm);

// The median a wish redraw plans with: the last homecoming's, else the recent days before the phase
// began, with the picker's floor and its assumption for a journey without history.
double redrawMedianKm(const JourneyState& journey, const std::string& phaseDay) {
    // Taken as stored: neither the floor nor the assumption below is applied to it.
    if (journey.homecoming)
        return journey.homecoming->medianKm;
    constexpr auto& configuration = DestinationPicker::configuration;
    const double km = static_cast<double>(recentDailyTokens(
                          journey, phaseDay, static_cast<std::size_t>(configuration.medianWindowDays))) /
                      tokensPerMedianKm;
    // An exact zero stands for no recent usage and takes the assumed median; the smallest result
    // above zero goes to the floor below instead.
    if (km == 0)
        return configuration.assumedMedianKm;
    return std::max(configuration.minimumMedianKm, km);
}

}  // namespace

bool redrawForWish(JourneyState& journey, const std::set<std::string>& wishTags,
                   const std::optional<WishTarget>& wishTarget, const CityCatalog& catalog,
                   const std::set<std::string>& revisitCities, const Calendar& calendar) {
    const WishTarget target = resolveWishTarget(wishTags, wishTarget);
    // Expressed as a day key in the caller's calendar so that it can be compared with `openDate`
    // as text. The comparison is strict: a trip waiting since the open day itself is not stale.
    const std::string phaseDay = DayKey::string(journey.phaseSince, calendar);
    // A trip left waiting since an earlier day is about to leave; its destination stays.
    const bool stalePending = journey.phase == Phase::pending && phaseDay < journey.openDate;
    // These guards run before anything is written, so a refused redraw leaves the journey
    // untouched. A `didRedrawForWish` that was never set counts as false.
    if (!journey.petIsHome() || journey.didRedrawForWish.value_or(false) || stalePending ||
        target.isEmpty() || hasPendingWishArrival(journey, target, catalog, calendar))
        return false;

    const double medianKm = redrawMedianKm(journey, phaseDay);
    // The cities recorded at the homecoming win over the caller's, even when that record is empty;
    // `revisitCities` counts only where none was recorded.
    const std::set<std::string> revisit =
        journey.homecomingRevisitCities ? std::set<std::string>(journey.homecomingRevisitCities->begin(),
                                                                journey.homecomingRevisitCities->end())
                                        : revisitCities;
    const bool pending = journey.phase == Phase::pending;
    // Read before `setTarget` runs, because these values are put back after it. At home there is
    // no buffer to keep: the fuel restarts at 0 and no useful day is counted.
    const std::int64_t keptFuel = pending ? journey.legFuel : 0;
    const std::int64_t keptUsefulDays = pending ? journey.outboundUsefulDays : 0;
    const std::optional<std::string> keptLastUsefulDay =
        pending ? journey.outboundLastUsefulDay : std::optional<std::string>();

    std::set<std::string> stampedCountries;
    for (const Stamp& stamp : journey.stamps)
        stampedCountries.insert(stamp.countryCode);
    const std::string city = DestinationPicker::pick({.from = journey.homeCoordinate,
                                                      .currentCityId = journey.homeCityId,
                                                      .route = journey.route,
                                                      .stampedCountries = stampedCountries,
                                                      .medianKm = medianKm,
                                                      .wishTarget = target,
                                                      .revisitCities = revisit,
                                                      .catalog = catalog,
                                                      .seed = journey.seed,
                                                      .tripCount = journey.tripCount,
                                                      .redrawingForWish = true,
                                                      .visited = &journey.visitedCities});
    journey.setTarget(city, journey.homeCoordinate, medianKm, catalog);
    journey.legFuel = keptFuel;
    // Without outbound segments the useful-day fields stay as `setTarget` left them; the fuel is
    // put back either way.
    if (journey.outboundSegments) {
        journey.outboundUsefulDays = keptUsefulDays;
        journey.outboundLastUsefulDay = keptLastUsefulDay;
    }
    journey.didRedrawForWish = true;
    return true;
}

void setStart(JourneyState& journey, std::string_view cityId, Instant now, const Calendar& calendar,
              const CityCatalog& catalog) {
    // Once a day has closed, the journey has a history that replaying a single day could not
    // rebuild.
    if (journey.startDate != journey.openDate)
        return;
    // Ids are compared as the catalog holds them, so "Kyoto" is the home "kyoto" already.
    const std::optional<City> city = catalog.find(cityId);
    if (!city || city->status != "active" || city->id == journey.homeCityId)
        return;

    // Points into `journey.letters`, so `journey` must not change before the opening letter is
    // copied further down.
    const auto firstLetter = std::find_if(journey.letters.begin(), journey.letters.end(),
                                          [](const Letter& letter) { return letter.id == 0; });
    const auto openDay = journey.days.find(journey.openDate);
    const DayRecord day = openDay != journey.days.end() ? openDay->second : DayRecord{};
    const Instant moment = journey.letters.empty() ? journey.phaseSince : journey.letters.front().deliverAt;

    JourneyState fresh = JourneyState::newJourney(journey.seed, city->id, journey.pet, journey.startDate,
                                                  moment, std::nullopt, std::nullopt, catalog);
    // A journey that holds remote content by trip goes on doing so, but its old entries give way
    // to a single one for trip 1, with the new journey's target.
    if (journey.remoteContentByTrip)
        fresh.remoteContentByTrip = std::map<std::int64_t, TripContentSnapshot>{
            {1, TripContentSnapshot{fresh.targetCityId, std::nullopt}}};

    // The first day is replayed from what it recorded so far; its tools follow from the fuel by tool.
    const DayUsage today(journey.openDate, day.fuel, day.byClient, day.tokens.value_or(0));
    // The empty lists and sets are temporaries bound to reference members; they last until this
    // call ends, which is as long as the day step needs them. With no hourly entries the day's
    // tokens are spent at `now`. If the step throws, only `fresh` has been touched.
    sync(fresh, {.today = today,
                 .finalized = {},
                 .hourly = {},
                 .now = now,
                 .calendar = calendar,
                 .catalog = catalog,
                 .wishTags = {},
                 .wishTarget = std::nullopt,
                 .revisitCities = {},
                 .deliveryTime = DeliveryTime{9, 0}});

    // Usage alone does not bring these three values back, so they are copied from the old record.
    // Where the replay left no record for the day, none is created for them.
    if (const auto replayed = fresh.days.find(journey.openDate); replayed != fresh.days.end()) {
        replayed->second.mainWindowOpened = day.mainWindowOpened;
        replayed->second.roadClueDecision = day.roadClueDecision;
        replayed->second.roadClueFoundAt = day.roadClueFoundAt;
    }
    fresh.lastOpenedDate = journey.lastOpenedDate;
    fresh.weeklyMailEligibleFrom = journey.weeklyMailEligibleFrom;
    fresh.lastWeeklyMailSunday = journey.lastWeeklyMailSunday;
    fresh.roadCluesEligibleFrom = journey.roadCluesEligibleFrom;
    fresh.usageEvents = journey.usageEvents;
    fresh.encounterStaysByTrip = journey.encounterStaysByTrip;
    fresh.encounterPhotos = journey.encounterPhotos;
    fresh.lastEncounterSyncDay = journey.lastEncounterSyncDay;
    fresh.penPals = journey.penPals;
    // Replaces whatever letters `fresh` holds by now with the one opening letter. If the old
    // journey has no letter with id 0, the letters of the new one stay.
    if (firstLetter != journey.letters.end()) {
        Letter opening = *firstLetter;
        opening.cityId = city->id;
        fresh.letters = {std::move(opening)};
    }
    journey = std::move(fresh);
}

std::vector<Letter> deliveredLetters(const JourneyState& journey, Instant now) {
    std::vector<Letter> delivered;
    // A letter due exactly at `now` counts as delivered.
    for (Letter& letter : Mailbox::letters(journey))
        if (letter.deliverAt.seconds <= now.seconds)
            delivered.push_back(std::move(letter));
    // Letters with moment and id (200, 3), (300, 1) and (200, 5) come out as (300, 1), (200, 5),
    // (200, 3). Entries equal in both keep the mailbox's order, hence the stable sort.
    std::stable_sort(delivered.begin(), delivered.end(), [](const Letter& a, const Letter& b) {
        if (a.deliverAt.seconds != b.deliverAt.seconds)
            return a.deliverAt.seconds > b.deliverAt.seconds;
        return a.id > b.id;
    });
    return delivered;
}

// Counted by the mailbox itself, not from `deliveredLetters`, so a change to the delivery test
// above does not reach this number.
std::int64_t unreadCount(const JourneyState& journey, Instant now) {
    return Mailbox::unreadCount(journey, now);
}

}  // namespace roam::JourneyEngine
