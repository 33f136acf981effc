/*
 * Builds journeys for pictures by setting the leg, route and letters directly or, where the engine
 * has to write the content, by running its day steps. A leg's cost comes from the distance between
 * two points, and its fuel is then set against that cost, so the cost has to be settled first.
 * Where letters are rewritten in bulk, the letter index is rebuilt afterwards. The road recap
 * chains the most steps: it searches for a seed, plays two syncs, may run the care engine, and
 * returns nothing as soon as a step has no result.
 */
#include "TallyRoam/Snapshot/Fixtures/TripFixtures.hpp"

#include <algorithm>
#include <cmath>
#include <limits>
#include <set>

#include "RoamCore/Engines/Care/CareEngine.hpp"
#include "RoamCore/Engines/Care/DailyMailPipeline.hpp"
#include "RoamCore/Engines/Journey/DayStep.hpp"
#include "RoamCore/Rules/Road/RoadPerformance.hpp"
#include "RoamCore/Support/DayKey.hpp"
#include "TallyRoam/Snapshot/Fixtures/FixtureDays.hpp"

namespace roam::app {

namespace Snapshots {

namespace {

constexpr std::int64_t outboundRate = 1'000'000;  // tokens a km
constexpr std::int64_t homewardRate = 100'000;
constexpr double halfDay = 43'200;  // seconds from midnight to noon

using FixtureDays::sync;

// Whole tokens of a leg between two points at `perKm`; the floor, when given, is the least a leg costs.
std::int64_t legCost(const Coordinate& from, const Coordinate& to, std::int64_t perKm,
                     std::optional<std::int64_t> floor) {
    // Part tokens are dropped: 1.2345678 km at 1,000,000 a km costs 1,234,567.
    const double cost = std::floor(from.distanceKm(to) * static_cast<double>(perKm));
    // The range is tested before the cast, because converting a double that does not fit 64 bits
    // is undefined. NaN fails the first comparison and also becomes 0.
    const std::int64_t whole = cost >= 0 && cost < 9.0e18 ? static_cast<std::int64_t>(cost) : 0;
    // With a floor of 1,000,000, a leg of 0.4 km is raised from 400,000 to 1,000,000; a cost that
    // fell back to 0 is raised too.
    return floor ? std::max(*floor, whole) : whole;
}

}  // namespace

std::vector<NotchVariant> tripNotchVariants() {
    const NotchMetrics notch{.notchSize = {180, 37},
                             .menuBarHeight = 37,
                             .leftChipWidth = 82,
                             .rightChipWidth = 0,
                             .notchCenterOffsetX = 0,
                             .expandedHeight = 163};
    // Only the bar's height differs; the notch size and the chip widths stay those of the built-in
    // screen.
    NotchMetrics externalBar = notch;
    externalBar.menuBarHeight = 24;
    return {{"notch", notch}, {"external-bar", externalBar}};
}

void markEveryLetter(JourneyState& journey, bool read, Instant now) {
    for (Letter& letter : journey.letters) {
        letter.read = read;
        letter.deliverAt = now;
    }
    // The table of letters trusts that a delivery stays as written and a read letter stays read: it is
    // made again.
    journey.letterIndex() = LetterIndex(journey);
}

// Distance left is (cost - fuel) / rate, solved here for the fuel. Set the leg's cost first, since
// changing it later changes the distance left. At 1,000,000 tokens a km, a cost of 160,000,000
// with 12 km to go gives 148,000,000. `km` must not exceed the leg's length, or the fuel turns
// negative.
void leaveKilometres(JourneyState& journey, std::int64_t km) {
    journey.legFuel = journey.legCost - km * journey.tokensPerKm();
}

// The price is measured from the home city, whatever start the leg holds, and neither that start
// nor the fuel is touched. Call this before setting the fuel from the cost.
void headForHangzhou(JourneyState& journey, const CityCatalog& catalog) {
    const City hangzhou = catalog.city("hangzhou");
    journey.targetCityId = hangzhou.id;
    journey.setLegTo(hangzhou.coordinate());
    journey.legCost = legCost(hangzhou.coordinate(), catalog.city(journey.homeCityId).coordinate(),
                              outboundRate, outboundRate);
}

// Works on its own copy, so the caller's journey stays as it was.
JourneyState homewardFromSeattle(JourneyState journey, const CityCatalog& catalog) {
    const City seattle = catalog.city("seattle");
    journey.phase = JourneyState::Phase::returning;
    journey.setLegFrom(seattle.coordinate());
    journey.setLegTo(journey.homeCoordinate);
    journey.legCost = legCost(journey.homeCoordinate, seattle.coordinate(), homewardRate, std::nullopt);
    // Multiplying first keeps the integer division from losing more than the last fraction: 9 * 2
    // / 5 is 3, while 9 / 5 * 2 would be 2.
    journey.legFuel = journey.legCost * 2 / 5;
    journey.currentCityId = "seattle";
    journey.targetCityId = journey.homeCityId;
    journey.route.push_back("seattle");
    return journey;
}

JourneyState passportJourney(const CityCatalog& catalog, Instant now, const std::string& petName) {
    JourneyState journey = homePhaseExample(JourneyState::Phase::staying, catalog, now, petName).journey;
    journey.route.assign(passportRoute.begin(), passportRoute.end());
    // Exactly the first leg's fuel: the fresh journey arrives once and holds that stamp.
    JourneyState first = freshJourney(catalog, now);
    sync(first, catalog, DayUsage(first.openDate, first.legCost, {}), {}, now);
    // Only the stamps are taken over; the rest of the helper journey is dropped.
    journey.stamps = first.stamps;
    // A letter's turn is its place among all letters, so a letter of another kind still moves it on.
    for (std::size_t i = 0; i < journey.letters.size(); ++i) {
        Letter& letter = journey.letters[i];
        if (letter.kind != Letter::Kind::daily)
            continue;
        // The route wraps around: the letter at index 7 takes 7 % 6 = 1, "suzhou".
        letter.cityId = std::string(passportRoute[i % passportRoute.size()]);
        letter.arrivals = {letter.cityId};
    }
    // The arrivals were rewritten in place, which the table of letters does not look for.
    journey.letterIndex() = LetterIndex(journey);
    return journey;
}

std::vector<std::string> continentRoute(const CityCatalog& catalog) {
    // The set both removes repeated continents and puts them in order.
    std::set<std::string> continents;
    for (const City& city : catalog.active())
        continents.insert(city.continent);
    std::vector<std::string> route;
    for (const std::string& continent : continents) {
        // The search cannot miss, since the continents were collected from this same list; that is
        // why the result is used unchecked.
        const auto first = std::ranges::find(catalog.active(), continent, &City::continent);
        route.insert(route.end(), 3, first->id);
    }
    return route;
}

std::optional<std::uint32_t> catDaySeed(std::string_view day) {
    // About one day in a few is a cat day for any seed; a bound keeps a broken rule from hanging the run.
    for (std::uint32_t seed = 0; seed < 65'536; ++seed)
        if (RoadPerformances::isCatDay(seed, day))
            return seed;
    return std::nullopt;
}

std::optional<RoadRecap> roadRecap(const CityCatalog& catalog, Instant now, const std::string& petName,
                                   std::int64_t idleDays, bool shortNote) {
    const Calendar calendar = FixtureDays::calendar();
    // No idle days means yesterday, one means the day before yesterday.
    const std::optional<Instant> day = calendar.addingDays(-1 - idleDays, calendar.startOfDay(now));
    if (!day)
        return std::nullopt;
    const std::string key = DayKey::string(*day, calendar);
    // The seed depends on the day and is fixed when the journey is made, so the search has to come
    // first.
    const std::optional<std::uint32_t> seed = catDaySeed(key);
    if (!seed)
        return std::nullopt;
    const City shanghai = catalog.city("shanghai");
    const City hangzhou = catalog.city("hangzhou");
    JourneyState journey = JourneyState::newJourney(*seed, shanghai.id, std::nullopt, key, *day, std::nullopt,
                                                    std::nullopt, catalog);
    journey.targetCityId = hangzhou.id;
    journey.targetCountryCode = hangzhou.countryCode;
    journey.setLegTo(hangzhou.coordinate());
    journey.legCost = legCost(hangzhou.coordinate(), shanghai.coordinate(), outboundRate, outboundRate);

    // The recap day's tokens: the whole leg, or for the short note a million that barely moves the pet.
    const Instant noon = day->advanced(halfDay);
    // The short note's usage equals the price of a single kilometre.
    const DayUsage worked(DayKey::string(noon, calendar), 0, {}, shortNote ? outboundRate : journey.legCost,
                          std::vector<std::string>{});
    sync(journey, catalog, worked, {}, noon);
    // The second pass moves the clock on to now, with no token count for today and the worked day
    // handed in as a past one. The letter is looked for only after both passes.
    sync(journey, catalog,
         DayUsage(DayKey::string(now, calendar), 0, {}, std::nullopt, std::vector<std::string>{}), {worked},
         now);

    const auto daily = std::ranges::find(journey.letters, Letter::Kind::daily, &Letter::kind);
    if (daily == journey.letters.end())
        return std::nullopt;
    daily->deliverAt = now;
    // The id is kept instead of the iterator, because the care engine below works on the whole
    // journey, and a letter added there could move the others in memory.
    const std::int64_t id = daily->id;
    // Yesterday's full-length recap skips this step and keeps the letter as the day steps left it.
    if (shortNote || idleDays >= 1) {
        CareState care(petName, journey.pet, key, calendar);
        // Emptied before the engine runs, so no owned item can enter into the mail.
        care.bag.owned.clear();
        CareEngine::process(journey, care,
                            {.stories = catalog.stories(),
                             .catalog = catalog,
                             .sponsorContentEnabled = false,
                             .calendar = calendar,
                             .identityDate = std::nullopt,
                             .deliveryTime = DeliveryTime::standard,
                             .eventTime = std::nullopt});
    }
    const Letter* letter = journey.letterWithId(id);
    if (letter == nullptr)
        return std::nullopt;
    // The short note takes precedence: with three idle days it is still named "letter-short-note".
    const std::string name = shortNote      ? "letter-short-note"
                             : idleDays > 0 ? "letter-road-recap-dated"
                                            : "letter-road-recap";
    return RoadRecap{.journey = journey, .letter = *letter, .name = name};
}

TravelerFootprints travelerFootprintsExample(const CityCatalog& catalog, Instant now, const std::string& petName) {
    FixturePair fixture = journeyPhaseExample(JourneyState::Phase::outbound, catalog, now, petName);
    // A reference into the pair, so the edits below are part of the fixture returned.
    JourneyState& journey = fixture.journey;
    const City vancouver = catalog.city("vancouver");
    journey.targetCityId = vancouver.id;
    journey.setLegTo(vancouver.coordinate());
    journey.legCost = legCost(vancouver.coordinate(), catalog.city(journey.homeCityId).coordinate(), outboundRate,
                              outboundRate);
    journey.legFuel = journey.legCost / 3;
    // The city is a separate copy, so its id can still be read after the fixture has been moved.
    return {.fixture = std::move(fixture),
            .footprints = Footprints{.cityId = vancouver.id,
                                     .band = Footprints::Band::some,
                                     .appearances = {{"letter", "hatchling"}, {"pigeon", "juvenile"}, {"snail", "teen"}}}};
}

}  // namespace Snapshots

}  // namespace roam::app
