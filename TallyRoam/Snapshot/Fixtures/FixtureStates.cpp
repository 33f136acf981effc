/*
 * Produces pairs of a journey and a care state by running the real day step and letter pass over
 * invented usage, then overwriting the fields a surface has to show. The pairs build on one
 * another: the collection pair feeds the home pair, which feeds the box, wish and phase pairs,
 * while the memory pair feeds the journey and companion ones, so a change to an early pair reaches
 * those made from it. Within a simulated day the step runs before the letter pass, which works on
 * the letters the journey then has. The edit functions change one letter of a given journey in
 * place and do nothing when it is missing.
 */
#include "TallyRoam/Snapshot/Fixtures/FixtureStates.hpp"

#include <algorithm>
#include <cmath>
#include <limits>
#include <set>

#include "RoamCore/Engines/Care/CareEngine.hpp"
#include "RoamCore/Engines/Care/DailyMailPipeline.hpp"
#include "RoamCore/Engines/Care/FirstOpen.hpp"
#include "RoamCore/Engines/Care/LetterSnapshot.hpp"
#include "RoamCore/Engines/Journey/DayStep.hpp"
#include "RoamCore/Engines/Journey/TravelFuel.hpp"
#include "RoamCore/Records/Care/BondEngine.hpp"
#include "RoamCore/Rules/Care/HomeFloor.hpp"
#include "RoamCore/Rules/Correspondence/WishEngine.hpp"
#include "RoamCore/Support/DayKey.hpp"
#include "TallyRoam/Snapshot/Fixtures/FixtureDays.hpp"

namespace roam::app::Snapshots {

namespace {

using FixtureDays::calendar;
using FixtureDays::keyOf;
using FixtureDays::plusDays;
using FixtureDays::sync;

// Empty arguments for `departNow` in the travel writing.
const std::set<std::string> noTags;
const std::set<std::string> noCities;
const std::optional<WishTarget> noWish;

// The pointer leads into `journey.letters`, so it must not be kept across a call that may add
// letters. Null when no letter has the id.
Letter* letterWithID(JourneyState& journey, std::int64_t id) {
    const auto found = std::ranges::find(journey.letters, id, &Letter::id);
    return found != journey.letters.end() ? &*found : nullptr;
}

// The first souvenir of the library that no city or source gives, of that rarity.
const Item* souvenirOf(const ItemLibrary& items, std::string_view rarity) {
    for (const Item& item : items.all())
        if (item.kind == "souvenir" && !item.cityId && !item.source && item.rarity == rarity)
            return &item;
    // A library may lack a rarity; `collectionExamples` then leaves the letter the rewards it had.
    return nullptr;
}

// The result lies between `perKm` and the largest integer. At 100'000 per km, 0.4 km would give
// 40'000 and is raised to 100'000, so two equal coordinates still cost something and a leg never
// costs zero.
std::int64_t legCostBetween(const Coordinate& from, const Coordinate& to, std::int64_t perKm) {
    const double cost = std::floor(from.distanceKm(to) * static_cast<double>(perKm));
    // Converting a double that does not fit is undefined, so infinity, NaN and too large values
    // are caught before the cast. The limit rounds up to 2^63 as a double, hence `>=`.
    if (!std::isfinite(cost) || cost >= static_cast<double>(std::numeric_limits<std::int64_t>::max()))
        return std::numeric_limits<std::int64_t>::max();
    return std::max(perKm, static_cast<std::int64_t>(cost));
}

}  // namespace

std::string_view rawValue(BoxExample kind) {
    switch (kind) {
        case BoxExample::souvenir: return "souvenir";
        case BoxExample::bag: return "bag";
        case BoxExample::clue: return "clue";
    }
    // Reached only by a value that is none of the enumerators.
    return "souvenir";
}

// The seed and the home city are fixed, so two calls with the same catalog and time start alike.
// It may throw a `JourneyError`, which the functions here let through to their caller.
JourneyState freshJourney(const CityCatalog& catalog, Instant at) {
    return JourneyState::newJourney(7, "shanghai", std::nullopt, keyOf(at), at, std::nullopt, std::nullopt,
                                    catalog);
}

EncounterAppearance ownLook(const CityCatalog& catalog) {
    const std::optional<PetID> pet = catalog.pets().defaultID();
    return {.species = pet ? pet->rawValue : "pigeon", .stage = "teen"};
}

// The start date is the journey's, so both states count from the same day. The catalog's default
// pet comes first and the journey's pet is used only without one.
CareState freshCare(const CityCatalog& catalog, const JourneyState& journey, const std::string& petName) {
    return CareState(petName, catalog.pets().defaultID().value_or(journey.pet), journey.startDate, calendar());
}

// The usage is booked on the day the journey has open, not on `day`, which begins with zero. A
// fixture therefore calls this once for each following day, in order, and the key of the open day
// is read before the step runs.
void dayStep(JourneyState& journey, const CityCatalog& catalog, Instant day, std::int64_t fuel,
             std::map<std::string, std::int64_t> clients, std::optional<std::int64_t> observed) {
    const DayUsage today(keyOf(day), 0, {}, std::nullopt, std::vector<std::string>{});
    const std::vector<DayUsage> finalized{
        DayUsage(journey.openDate, fuel, std::move(clients), observed, std::vector<std::string>{})};
    sync(journey, catalog, today, finalized, day);
}

// `identityDate` is passed on as it is; `identityExamples` is the one caller here that gives one.
// Sponsor content is off, so it cannot enter a fixture.
void letterPass(JourneyState& journey, CareState& care, const CityCatalog& catalog,
                std::optional<std::string> identityDate) {
    const Calendar days = calendar();
    CareEngine::process(journey, care,
                        {.stories = catalog.stories(),
                         .catalog = catalog,
                         .sponsorContentEnabled = false,
                         .calendar = days,
                         .identityDate = std::move(identityDate),
                         .deliveryTime = DeliveryTime::standard,
                         .eventTime = std::nullopt});
}

void settleForDisplay(JourneyState& journey, Instant now) {
    for (Letter& letter : journey.letters) {
        // Only a delivery still ahead is pulled back to `now`; a letter delivered earlier keeps
        // its time, and with it the order of the mail.
        letter.deliverAt = std::min(letter.deliverAt, now);
        letter.enrichmentDone = true;
    }
}

// Sunday is weekday 1, so it goes back (1 + 5) % 7 = 6 days, Monday (2) goes back 0 and Saturday
// (7) goes back 5. The result is not moved to midnight; callers take its key or add days to it.
Instant weekStart(Instant now, const Calendar& calendar) {
    return plusDays(now, -((calendar.weekday(now) + 5) % 7));
}

FixturePair collectionExamples(const CityCatalog& catalog, Instant now, const std::string& petName) {
    // Five steps from here end exactly on `now`.
    const Instant start = plusDays(now, -5);
    JourneyState journey = freshJourney(catalog, start);
    CareState care = freshCare(catalog, journey, petName);
    for (int n = 1; n <= 5; ++n) {
        // Set again on each round, so every pass starts with the same item whatever the pass
        // before left there.
        care.bag.todayItem = "sketchbook";
        dayStep(journey, catalog, plusDays(start, n), 1'000'000, {{"codex", 1'000'000}}, std::nullopt);
        letterPass(journey, care, catalog);
    }
    const std::array<const Item*, 3> souvenirs{souvenirOf(catalog.items(), "common"),
                                               souvenirOf(catalog.items(), "uncommon"),
                                               souvenirOf(catalog.items(), "rare")};
    for (Letter& letter : journey.letters) {
        if (letter.kind != Letter::Kind::daily)
            continue;
        const std::int64_t k = letter.id;
        // Letter 1 gets the common souvenir, letter 2 the uncommon one and letter 3 and later the
        // rare one. Letters 4 and up thus repeat the rare souvenir, and just these carry a
        // duplicate clue, for their own city. The clamp keeps any id inside the array.
        const Item* souvenir = souvenirs[static_cast<std::size_t>(std::clamp<std::int64_t>(k, 1, 3) - 1)];
        if (souvenir != nullptr)
            letter.rewards = StoryRewards{.itemIds = {souvenir->id},
                                          .menuIds = {},
                                          .dropRarity = souvenir->rarity,
                                          .duplicateClueCityId =
                                              k >= 4 ? std::optional<std::string>(letter.cityId) : std::nullopt};
        letter.read = false;
        letter.deliverAt = std::min(letter.deliverAt, now);
        letter.enrichmentDone = true;
    }
    // The care state of the loop was filled from the rewards the letters had before the edit. A
    // new one is filled from the edited letters in a single pass, so the souvenirs owned match
    // what the letters say.
    care = freshCare(catalog, journey, petName);
    letterPass(journey, care, catalog);
    // Has to follow the rebuild above, which discarded the item set in the loop.
    care.bag.todayItem = "sketchbook";
    if (souvenirs[2] != nullptr)
        for (CareState::Souvenir& owned : care.souvenirs)
            if (owned.id == souvenirs[2]->id)
                owned.shelved = true;
    return {std::move(journey), std::move(care)};
}

FixturePair homeExamples(const CityCatalog& catalog, Instant now, const std::string& petName) {
    FixturePair home = collectionExamples(catalog, now, petName);
    const Calendar days = calendar();
    // Marks the day before yesterday, yesterday and today, oldest first.
    for (int n = -2; n <= 0; ++n)
        CareEngine::markCompanion(plusDays(now, n), home.care, days);
    home.care.habits.talkative = 35;
    home.care.habits.observant = 15;
    std::vector<std::string> october;
    // These twenty days are fixed and do not move with `now`, so the bond is the same whenever the
    // fixture is built. The added zero keeps one-digit days in the two-digit form of a day key.
    for (int day = 1; day <= 20; ++day)
        october.push_back(std::string("2026-10-") + (day < 10 ? "0" : "") + std::to_string(day));
    home.care.bond = BondEngine::backfill(october);
    // What the first letters taught is what the stories of their own cities teach, each once: a pet
    // that has not left Shanghai knows nothing yet of the canal's end in Hangzhou or of Cusco's walls.
    // A letter whose own story taught it something keeps that.
    std::set<std::string> taught;
    // Collected before any text is handed out, so a story that already taught a later letter is
    // not given to an earlier one.
    for (const Letter& letter : home.journey.letters)
        if (!letter.learnedTexts.empty() && letter.storyId)
            taught.insert(*letter.storyId);
    for (std::size_t i = 0; i < 5 && i < home.journey.letters.size(); ++i) {
        Letter& letter = home.journey.letters[i];
        if (!letter.learnedTexts.empty())
            continue;
        // Takes the first story of the letter's city that teaches something and is still unused.
        // The insert stands last in the condition because it also marks the story as used; placed
        // earlier, it would use up stories of other cities. Of two letters from one city the
        // second gets the next such story, or stays without a text when there is none.
        for (const Story& story : catalog.stories().all())
            if (story.learned && story.cityId == letter.cityId && taught.insert(story.id).second) {
                letter.learnedTexts = *story.learned;
                break;
            }
    }
    return home;
}

FixturePair memoryExamples(const CityCatalog& catalog, Instant now, const std::string& petName) {
    const Instant start = plusDays(now, -3);
    JourneyState journey = freshJourney(catalog, start);
    CareState care = freshCare(catalog, journey, petName);
    for (int d = 1; d <= 3; ++d) {
        // The two clients add up to the day's fuel: 8'300'000 + 5'100'000 = 13'400'000.
        dayStep(journey, catalog, plusDays(start, d), 13'400'000, {{"codex", 8'300'000}, {"claude", 5'100'000}},
                1'340'000'000);
        letterPass(journey, care, catalog);
        if (d == 1)
            if (const Letter* first = letterWithID(journey, 1); first != nullptr && !first->replyOptions.empty()) {
                // Copied out of the letter first, because the reply call is given the journey that
                // owns it.
                const std::string reply = first->replyOptions.front().id;
                const std::string date = first->date;
                CareEngine::reply({.letterId = 1, .replyId = reply, .date = date}, journey, care);
            }
    }
    // Searched from the end, since the last letter of the journey may be of another kind than
    // daily.
    const auto last = std::ranges::find(journey.letters.rbegin(), journey.letters.rend(), Letter::Kind::daily,
                                        &Letter::kind);
    if (last != journey.letters.rend())
        last->interaction = LetterInteraction{.kind = LetterInteraction::Kind::snapshots,
                                              .cityId = last->cityId,
                                              .scene = std::nullopt,
                                              .noteId = std::nullopt,
                                              .texts = std::nullopt,
                                              .completed = true,
                                              .choice = 1};
    // Runs after the last pass, so that it reaches the letters of all three days.
    settleForDisplay(journey, now);
    return {std::move(journey), std::move(care)};
}

FixturePair identityExamples(const CityCatalog& catalog, Instant now, const std::string& petName) {
    const Instant start = plusDays(now, -60);
    JourneyState journey = freshJourney(catalog, start);
    CareState care = freshCare(catalog, journey, petName);
    const Calendar days = calendar();
    // Sixty days from the start, the last being yesterday (`start` + 59), which is also the
    // identity date passed below.
    for (int i = 0; i < 60; ++i)
        CareEngine::markCompanion(plusDays(start, i), care, days);
    // Set before the pass, which has to see the habits together with the sixty marked days.
    care.habits.talkative = 80;
    care.habits.observant = 20;
    letterPass(journey, care, catalog, keyOf(plusDays(now, -1)));
    // No day step runs here, so the journey would otherwise still have the day sixty days ago
    // open. It is moved only after the pass.
    journey.openDate = keyOf(now);
    return {std::move(journey), std::move(care)};
}

FixturePair boxExamples(BoxExample kind, const CityCatalog& catalog, Instant now, const std::string& petName) {
    FixturePair box = homeExamples(catalog, now, petName);
    // With all mail read, no unread letter of the home pair competes with the box.
    for (Letter& letter : box.journey.letters)
        letter.read = true;
    const Instant monday = weekStart(now, calendar());
    const std::string week = keyOf(monday);
    // Three weeks before this week's Monday, so the hatching day is a Monday too.
    if (kind == BoxExample::bag)
        box.care.hatchedAt = keyOf(plusDays(monday, -21));
    // One past the last souvenir of the boxes: with 8 of them the index is 8, so no souvenir
    // stands at it. The other kinds keep the index they had.
    if (kind == BoxExample::clue)
        box.care.boxItemIndex = static_cast<std::int64_t>(catalog.items().boxes().souvenirIds.size());
    // The entry is the key of the week's Monday, "#" and a number. It replaces the whole list, so
    // this is the only box in it.
    box.care.weekly.boxes = {week + "#" + (kind == BoxExample::bag ? "4" : "6")};
    return box;
}

FixturePair journeyExamples(const CityCatalog& catalog, Instant now, const std::string& petName, bool empty) {
    if (empty) {
        JourneyState journey = freshJourney(catalog, now);
        // Uses the journey's own pet, unlike `freshCare`, which prefers the catalog's default.
        CareState care(petName, journey.pet, journey.startDate, calendar());
        return {std::move(journey), std::move(care)};
    }
    FixturePair fixture = memoryExamples(catalog, now, petName);
    JourneyState& journey = fixture.journey;
    const std::array<std::string, 3> route{"quanzhou", "fukuoka", "quanzhou"};
    for (Letter& letter : journey.letters) {
        if (letter.kind != Letter::Kind::daily)
            continue;
        // Ids 1, 2 and 3 give "quanzhou", "fukuoka" and "quanzhou", and 4 starts over. C++ keeps
        // the sign of the dividend in a remainder, so 3 is added before the second one: id 0 gives
        // -1, then 2, and not an index below zero.
        const std::string& city = route[static_cast<std::size_t>(((letter.id - 1) % 3 + 3) % 3)];
        letter.cityId = city;
        letter.arrivals = {city};
        letter.transitTargetId = std::nullopt;
        // The day's record has to name the same arrival as its letter, or the journey and the mail
        // would disagree about where the pet was. A day without a record is left alone.
        if (const auto day = journey.days.find(letter.date); day != journey.days.end())
            day->second.arrivals = {city};
    }
    journey.route = {route.begin(), route.end()};
    journey.tripCount = 2;
    journey.phase = JourneyState::Phase::returning;
    journey.phaseSince = now;
    journey.currentCityId = "quanzhou";
    journey.targetCityId = "shanghai";
    journey.setLegFrom(catalog.city("quanzhou").coordinate());
    journey.setLegTo(catalog.city("shanghai").coordinate());
    // Read back from the leg, so both of its ends must be set before this.
    journey.legCost = legCostBetween(journey.legFrom(), journey.legTo(), 100'000);
    journey.legFuel = 0;
    // A road clue today: the first seed whose first day draws one.
    const std::string today = keyOf(now);
    // Seeds 0 to 63 are each tried on a throwaway journey that opens today and steps over a day
    // with a fuel of 1. When none draws a clue, the journey keeps its seed and today's record
    // stays as it was.
    for (std::uint32_t seed = 0; seed < 64; ++seed) {
        JourneyState probe = JourneyState::newJourney(seed, "shanghai", std::nullopt, today, now, std::nullopt,
                                                      std::nullopt, catalog);
        sync(probe, catalog, DayUsage(today, 1, {}, std::nullopt, std::vector<std::string>{}), {}, now);
        const auto day = probe.days.find(today);
        if (day != probe.days.end() && day->second.roadClueDecision && day->second.roadClueDecision->clue) {
            // The seed, the decision and the fuel are taken over together, so the record agrees
            // with the seed that drew it. The letters exist already and do not change with the new
            // seed.
            journey.seed = seed;
            DayRecord& record = journey.days[today];
            record.roadClueDecision = day->second.roadClueDecision;
            record.fuel = 1;
            break;
        }
    }
    return fixture;
}

FixturePair wishMailExamples(const CityCatalog& catalog, Instant now, const std::string& petName,
                             const std::string& wishText) {
    FixturePair wish = homeExamples(catalog, now, petName);
    // Written before the letter pass below, so that the pass finds the wish in the care state.
    WishEngine::write(wishText, {}, {}, {}, {}, now, wish.care, calendar());
    const auto last = std::ranges::find(wish.journey.letters.rbegin(), wish.journey.letters.rend(),
                                        Letter::Kind::daily, &Letter::kind);
    if (last != wish.journey.letters.rend()) {
        // A copy and not a reference, because the `push_back` below may move the letters and leave
        // `last` dangling.
        Letter copy = *last;
        std::int64_t largest = 0;
        for (const Letter& letter : wish.journey.letters)
            largest = std::max(largest, letter.id);
        // One above the largest id and not the count plus one, so it is new even when the ids have
        // gaps: after 1, 2 and 5 it is 6.
        copy.id = largest + 1;
        // The copy goes into the pass with no story and no words, so nothing of the letter it was
        // made from is shown as the answer to the wish.
        copy.storyId = std::nullopt;
        copy.storyVersion = std::nullopt;
        copy.texts = Letter::Texts{};
        copy.deliverAt = now;
        copy.enrichmentDone = true;
        wish.journey.letters.push_back(std::move(copy));
    }
    letterPass(wish.journey, wish.care, catalog);
    return wish;
}

FixturePair homePhaseExample(JourneyState::Phase phase, const CityCatalog& catalog, Instant now,
                             const std::string& petName) {
    using Phase = JourneyState::Phase;
    FixturePair fixture = homeExamples(catalog, now, petName);
    JourneyState& journey = fixture.journey;
    CareState& care = fixture.care;
    const Calendar days = calendar();
    const City shanghai = catalog.city("shanghai");
    const City jingdezhen = catalog.city("jingdezhen");
    // Looks for the first trip number whose roll for this seed is a multiple of 5. The search ends
    // at 100 at the latest, and 100 is then used whatever its roll.
    std::int64_t trip = 1;
    while (trip < 100 && HomeFloor::looseBoardRoll(journey.seed, trip) % 5 != 0)
        ++trip;
    journey.tripCount = trip;
    // From here to the `switch` the journey is put at the start of an outbound leg from "shanghai"
    // to "jingdezhen"; each case then changes only what differs in its phase.
    journey.phase = phase;
    journey.phaseSince = now;
    journey.currentCityId = shanghai.id;
    journey.targetCityId = jingdezhen.id;
    journey.setLegFrom(shanghai.coordinate());
    journey.setLegTo(jingdezhen.coordinate());
    journey.legCost = legCostBetween(shanghai.coordinate(), jingdezhen.coordinate(), 1'000'000);
    journey.legFuel = 0;
    journey.travelFund = 46'000'000;
    // Only the home phase has a homecoming, and its case sets a new one.
    journey.homecoming = std::nullopt;
    care.seenPetStages = std::vector<std::string>{"juvenile", "teen"};
    care.weekly.boxes.clear();
    const Instant monday = weekStart(now, days);
    // Stamps for Monday, Tuesday and Thursday of this week, even when some of these days are still
    // ahead of `now`.
    care.weekly.stamps = {keyOf(monday), keyOf(plusDays(monday, 1)), keyOf(plusDays(monday, 3))};
    journey.route = {"hangzhou", "suzhou", "jingdezhen"};
    // The three cities fall on the days 4, 3 and 2 before `now`. Indexing creates the record of a
    // day that has none.
    for (std::size_t i = 0; i < journey.route.size(); ++i)
        journey.days[keyOf(plusDays(now, static_cast<std::int64_t>(i) - 4))].arrivals = {journey.route[i]};
    for (Letter& letter : journey.letters) {
        letter.read = true;
        // Cleared on all letters first, so that in the home phase only those chosen below belong
        // to the trip.
        letter.tripNumber = std::nullopt;
    }
    switch (phase) {
        case Phase::home: {
            journey.homecoming = Homecoming{.tripNumber = trip,
                                            .cityId = jingdezhen.id,
                                            .returnedAt = now,
                                            .distanceKm = 1000,
                                            .medianKm = 366,
                                            .returnTerrain = std::nullopt,
                                            .openedParcelIDs = {}};
            // Ties up to two souvenirs to the trip that just ended, by way of the letters that
            // brought them. A souvenir without a letter id, or whose letter is gone, is passed
            // over and not replaced by a third.
            for (std::size_t i = 0; i < care.souvenirs.size() && i < 2; ++i)
                if (const std::optional<std::int64_t> id = care.souvenirs[i].letterId)
                    if (Letter* letter = letterWithID(journey, *id))
                        letter->tripNumber = trip;
            break;
        }
        // Two minutes into the phase, while the leg is still without fuel.
        case Phase::pending: journey.phaseSince = now.advanced(-120); break;
        case Phase::outbound: journey.legFuel = journey.legCost / 3; break;
        // The leg is fully paid and the pet stands at its target, since 6000 seconds, or 100
        // minutes.
        case Phase::staying:
            journey.currentCityId = jingdezhen.id;
            journey.legFuel = journey.legCost;
            journey.phaseSince = now.advanced(-6000);
            break;
        case Phase::returning:
            // The leg is turned round and costs 100'000 per km, a tenth of the way out. The third
            // of fuel is taken from this new cost, so it has to be computed after it.
            journey.currentCityId = jingdezhen.id;
            journey.targetCityId = shanghai.id;
            journey.setLegFrom(jingdezhen.coordinate());
            journey.setLegTo(shanghai.coordinate());
            journey.legCost = legCostBetween(jingdezhen.coordinate(), shanghai.coordinate(), 100'000);
            journey.legFuel = journey.legCost / 3;
            break;
    }
    return fixture;
}

FixturePair journeyPhaseExample(JourneyState::Phase phase, const CityCatalog& catalog, Instant now,
                                const std::string& petName) {
    FixturePair fixture = homePhaseExample(phase, catalog, now, petName);
    JourneyState& journey = fixture.journey;
    const std::string today = keyOf(now);
    // Kept in a variable because `roadDay` points into its days.
    const JourneyState road = journeyExamples(catalog, now, petName, false).journey;
    const auto roadDay = road.days.find(today);
    DayRecord& record = journey.days[today];
    // Only the decision is borrowed; the journey keeps its own seed. Without a road record for
    // today the decision is cleared.
    record.roadClueDecision = roadDay != road.days.end() ? roadDay->second.roadClueDecision : std::nullopt;
    // Today stands slightly below the 366'000'000 of each of the fourteen days before it.
    record.tokens = 360'000'000;
    for (int k = 1; k <= 14; ++k)
        journey.days[keyOf(plusDays(now, -k))].tokens = 366'000'000;
    journey.totalKm = 9820;
    // A pet at home gets "tokyo" as its next target. The target, the end of the leg and its cost
    // change together, or the cost would still be that of "jingdezhen".
    if (journey.petIsHome()) {
        const City tokyo = catalog.city("tokyo");
        journey.targetCityId = tokyo.id;
        journey.setLegTo(tokyo.coordinate());
        journey.legCost =
            legCostBetween(tokyo.coordinate(), catalog.city(journey.homeCityId).coordinate(), 1'000'000);
    }
    return fixture;
}

FixturePair journeyWorldExample(const CityCatalog& catalog, Instant now, const std::string& petName) {
    FixturePair fixture = journeyPhaseExample(JourneyState::Phase::outbound, catalog, now, petName);
    JourneyState& journey = fixture.journey;
    const City sanFrancisco = catalog.city("sanfrancisco");
    journey.targetCityId = sanFrancisco.id;
    journey.setLegTo(sanFrancisco.coordinate());
    // Measured between the target and the home city, which is the leg itself here, as the outbound
    // phase starts at home. The half of fuel is taken after the cost has changed.
    journey.legCost =
        legCostBetween(sanFrancisco.coordinate(), catalog.city(journey.homeCityId).coordinate(), 1'000'000);
    journey.legFuel = journey.legCost / 2;
    journey.route = {"tokyo", "london", "nairobi", "newyork", "buenosaires", "sydney", "suva", "auckland"};
    return fixture;
}

namespace {

// Looks for stray letters but offers no appearance to claim one with. It acts on the journey and
// the care state at `at`, so a fixture has to make its openings in the order of time.
void firstOpen(JourneyState& journey, CareState& care, const CityCatalog& catalog, Instant at) {
    const Calendar days = calendar();
    CareEngine::open(journey, care,
                     {.at = at,
                      .catalog = catalog,
                      .calendar = days,
                      .sponsorContentEnabled = false,
                      .deliveryTime = DeliveryTime::standard,
                      .strayClaimAppearance = std::nullopt,
                      .findsStrayLetters = true});
}

}  // namespace

FixturePair weeklyMailExamples(const CityCatalog& catalog, Instant now, const std::string& petName, bool quiet) {
    const Calendar days = calendar();
    // Weekday 1 is Sunday, so a Sunday stays and a Saturday (7) goes back 6 days. Thirteen days
    // earlier is a Monday: the fixture spans two whole weeks that end on this Sunday.
    const Instant sunday = plusDays(now, 1 - days.weekday(now));
    const Instant start = plusDays(sunday, -13);
    JourneyState journey = freshJourney(catalog, start);
    CareState care = freshCare(catalog, journey, petName);
    for (int ch = 1; ch <= 13; ++ch) {
        // The application is opened once in the second week, before this round's step moves the
        // journey on, and at the start of the day it has open. A key that is no date skips the
        // opening.
        if (ch == 10)
            if (const std::optional<Instant> open = DayKey::date(journey.openDate, days))
                firstOpen(journey, care, catalog, *open);
        const bool active = !quiet && ch != 10;
        // Rounds 1 to 7 use 8'000'000 and later ones 10'000'000, so the second week differs from
        // the first; round 10 is a day without usage, and a quiet fixture has only such days. The
        // clients split it in quarters: 10'000'000 gives 7'500'000 and 2'500'000.
        const std::int64_t fuel = active ? (ch <= 7 ? 8'000'000 : 10'000'000) : 0;
        std::map<std::string, std::int64_t> clients;
        if (active)
            clients = {{"codex", fuel * 3 / 4}, {"claude", fuel / 4}};
        dayStep(journey, catalog, plusDays(start, ch), fuel, std::move(clients), fuel * 100);
        letterPass(journey, care, catalog);
        if (!quiet && ch == 8 && !journey.letters.empty() && !journey.letters.back().replyOptions.empty()) {
            // A copy, because the reply call is given the journey this letter belongs to.
            const Letter last = journey.letters.back();
            CareEngine::reply({.letterId = last.id, .replyId = last.replyOptions.front().id, .date = last.date},
                              journey, care);
        }
    }
    firstOpen(journey, care, catalog, sunday);
    // Comes after the opening on Sunday and before the step to `now`, so the mail is written over
    // a journey that stops at the end of the second week.
    CareEngine::writeWeeklyMail(journey, catalog, days, DeliveryTime::standard);
    sync(journey, catalog, DayUsage(keyOf(now), 0, {}, std::nullopt, std::vector<std::string>{}), {}, now);
    letterPass(journey, care, catalog);
    settleForDisplay(journey, now);
    return {std::move(journey), std::move(care)};
}

FixturePair companionMailExamples(const CityCatalog& catalog, Instant now, const std::string& petName) {
    // The memory pair is built as of this day, so its last letter and the first opening both lie
    // four days back.
    const Instant fourDaysAgo = plusDays(now, -4);
    FixturePair fixture = memoryExamples(catalog, fourDaysAgo, petName);
    firstOpen(fixture.journey, fixture.care, catalog, fourDaysAgo);
    const DayUsage today(keyOf(now), 0, {}, std::nullopt, std::vector<std::string>{});
    // One step crosses the whole gap. It reports a single small day of usage, two days ago, and
    // says nothing of the days around it.
    sync(fixture.journey, catalog, today,
         {DayUsage(keyOf(plusDays(now, -2)), 100, {{"codex", 100}}, std::nullopt, std::vector<std::string>{})}, now);
    letterPass(fixture.journey, fixture.care, catalog);
    // The second opening comes last, four days after the first, when the letters of the gap are
    // already in place.
    firstOpen(fixture.journey, fixture.care, catalog, now);
    return fixture;
}

FixturePair usageEventExamples(const CityCatalog& catalog, Instant now, const std::string& petName, bool tea) {
    const Instant start = plusDays(now, -15);
    JourneyState journey = freshJourney(catalog, start);
    // Marks "codex" as known from the start, so that its first day does not count as a new tool
    // and the last day's "claude-code" is the one that does.
    if (journey.usageEvents)
        journey.usageEvents->seenTools = {"codex"};
    CareState care(petName, journey.pet, journey.startDate, calendar());
    for (int d = 1; d <= 15; ++d) {
        // Only the fifteenth step differs: with `tea` its fuel is three times the usual, otherwise
        // its client is another one.
        const std::int64_t fuel = tea && d == 15 ? 3'000'000 : 1'000'000;
        const std::string client = !tea && d == 15 ? "claude-code" : "codex";
        const Instant day = plusDays(start, d);
        const DayUsage today(keyOf(day), 0, {}, std::nullopt, std::vector<std::string>{});
        // The tools used are the day's clients, so the new one on the last day earns its ticket.
        sync(journey, catalog, today,
             {DayUsage(journey.openDate, fuel, {{client, fuel}}, fuel * 100, std::nullopt)}, day);
        letterPass(journey, care, catalog);
    }
    settleForDisplay(journey, now);
    return {std::move(journey), std::move(care)};
}

void mishapEdit(JourneyState& journey, const CityCatalog& catalog) {
    Letter* letter = letterWithID(journey, 2);
    const std::vector<LetterMishap> samples = catalog.mishapSamples();
    if (letter == nullptr || samples.empty())
        return;
    // A reference into `samples`, which therefore has to be a named variable and not a temporary.
    const LetterMishap& mishap = samples.front();
    letter->mishap = mishap;
    // The last arrival and the letter's city have to be the same.
    letter->arrivals = {"suzhou", "hangzhou"};
    letter->cityId = "hangzhou";
    // The mishap is told as a paragraph after the letter's own words. A letter without texts gets
    // the mishap and the arrivals only.
    if (letter->texts)
        for (Language language : allLanguages) {
            const std::string code(rawValue(language));
            const auto said = mishap.texts.find(code);
            (*letter->texts)[code] += "\n\n" + (said != mishap.texts.end() ? said->second : std::string());
        }
}

void interactionEdit(JourneyState& journey, LetterInteraction::Kind kind, const std::optional<LocalizedText>& note,
                     bool completed) {
    Letter* letter = letterWithID(journey, 1);
    if (letter == nullptr)
        return;
    // The note and its id belong to a torn map; for other kinds `note` is ignored.
    const bool tornMap = kind == LetterInteraction::Kind::tornMap;
    LetterInteraction interaction{.kind = kind,
                                  .cityId = "hangzhou",
                                  .scene = std::nullopt,
                                  .noteId = tornMap ? std::optional<std::string>("sample") : std::nullopt,
                                  .texts = tornMap ? note : std::nullopt,
                                  .completed = std::nullopt,
                                  .choice = std::nullopt};
    // An interaction not yet done has no value here, not `false`. Only the snapshots take a choice
    // along with it.
    if (completed) {
        interaction.completed = true;
        if (kind == LetterInteraction::Kind::snapshots)
            interaction.choice = 1;
    }
    letter->interaction = std::move(interaction);
}

void portholeEdit(JourneyState& journey, const CityCatalog& catalog, LetterInteraction::Scene scene,
                  bool completed) {
    Letter* letter = letterWithID(journey, 1);
    if (letter == nullptr)
        return;
    letter->interaction = LetterInteraction{.kind = LetterInteraction::Kind::porthole,
                                            .cityId = "hangzhou",
                                            .scene = scene,
                                            .noteId = std::nullopt,
                                            .texts = std::nullopt,
                                            .completed = completed ? std::optional<bool>(true) : std::nullopt,
                                            .choice = std::nullopt};
    // Without a sample for this stamp the letter keeps the one it had, if any.
    if (std::optional<LetterRouteStamp> stamp =
            catalog.routeStampSample(LetterRouteStamp::Kind::halfway, "hangzhou"))
        letter->routeStamp = std::move(*stamp);
}

// Strips letter 3 down to its bare frame: id, kind, city and dates stay, while words, story,
// facts, replies, rewards and the carried item go. The texts become absent and not empty, which a
// reader of the letter can tell apart.
void plainLetterEdit(JourneyState& journey) {
    Letter* letter = letterWithID(journey, 3);
    if (letter == nullptr)
        return;
    letter->texts = std::nullopt;
    letter->transitNotes = std::nullopt;
    letter->basicArrivalCityNames = std::nullopt;
    letter->arrivalTemplateQuirk = std::nullopt;
    letter->storyId = std::nullopt;
    letter->storyVersion = std::nullopt;
    letter->carriedItem = std::nullopt;
    letter->leadTexts = Letter::Texts{};
    letter->replyOptions.clear();
    letter->facts.clear();
    letter->rewards = StoryRewards{};
}

// The journey waits at home with its target chosen. The target's id, its country, the end of the
// leg and the cost all come from the same city, and no fuel is spent.
JourneyState pendingJourney(const CityCatalog& catalog, const std::string& cityID, Instant at) {
    const City target = catalog.city(cityID);
    JourneyState journey = freshJourney(catalog, at);
    journey.phase = JourneyState::Phase::pending;
    journey.targetCityId = cityID;
    journey.targetCountryCode = target.countryCode;
    journey.setLegTo(target.coordinate());
    journey.legCost = legCostBetween(target.coordinate(), catalog.city(journey.homeCityId).coordinate(), 1'000'000);
    return journey;
}

std::optional<TravelWriting> travelWritingExamples(const CityCatalog& catalog, Instant now,
                                                   const std::string& petName) {
    // The writing happens on a fixed day and not on `now`, so the letters do not vary with the
    // date of the run.
    const Calendar days = calendar();
    const std::string first = "2026-11-01";
    const std::optional<Instant> day = DayKey::date(first, days);
    const std::optional<std::string> following = DayKey::next(first, days);
    if (!day || !following)
        return std::nullopt;
    const std::optional<Instant> next = DayKey::date(*following, days);
    if (!next)
        return std::nullopt;
    const Instant noon = day->advanced(43'200);
    // Each letter grows on a journey of its own, so the two cannot affect one another. None when
    // the steps bring no daily letter.
    const auto mail = [&](const std::string& cityID, bool arrives) -> std::optional<Letter> {
        JourneyState journey = pendingJourney(catalog, cityID, noon);
        CareState care(petName, journey.pet, first, days);
        care.bag.owned = arrives ? std::vector<std::string>{"sketchbook"} : std::vector<std::string>{};
        // Tokens equal to the cost of the leg let the pet arrive. The other amount falls far
        // short: "bangkok" is some 2'900 km from "shanghai", about 2'900'000'000 at 1'000'000 per
        // km, so that letter is written on the way.
        const std::int64_t tokens = arrives ? journey.legCost : 32'000'000;
        const DayUsage firstDay(first, 0, {}, tokens, std::vector<std::string>{});
        // The departure comes before the steps, so that the tokens find a leg under way. The same
        // day is passed twice, first as today and then as the finalized day before the next one.
        JourneyEngine::departNow(journey, noon, days, catalog, noTags, noWish, noCities);
        sync(journey, catalog, firstDay, {}, noon);
        sync(journey, catalog, DayUsage(*following, 0, {}, std::nullopt, std::vector<std::string>{}), {firstDay},
             *next);
        letterPass(journey, care, catalog);
        const auto daily = std::ranges::find(journey.letters, Letter::Kind::daily, &Letter::kind);
        if (daily == journey.letters.end())
            return std::nullopt;
        Letter letter = *daily;
        letter.deliverAt = now;
        letter.enrichmentDone = true;
        return letter;
    };
    // A third journey that never leaves, two minutes after its target was chosen, as in the
    // pending case of `homePhaseExample`.
    JourneyState pending = pendingJourney(catalog, "q621", now.advanced(-120));
    CareState care(petName, pending.pet, pending.startDate, days);
    care.bag.owned = {"sketchbook"};
    std::optional<Letter> transit = mail("bangkok", false);
    std::optional<Letter> basic = mail("q621", true);
    // All or nothing: one missing letter leaves out the pending journey too.
    if (!transit || !basic)
        return std::nullopt;
    return TravelWriting{std::move(*transit), std::move(*basic), std::move(pending), std::move(care)};
}

}  // namespace roam::app::Snapshots
