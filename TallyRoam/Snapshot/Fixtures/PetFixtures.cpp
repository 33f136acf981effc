/*
 * Puts pets, their journeys and their care records into chosen states for pictures. Some functions
 * change the record they are given, others return a new value, and they share no state beyond the
 * fixture calendar. Most edits touch a few fields and can be combined, but ridingEdit replaces the
 * whole journey, so edits meant to last must follow it. Token amounts follow the phase, because a
 * kilometre on the way home costs a tenth of one on the way out.
 */
#include "TallyRoam/Snapshot/Fixtures/PetFixtures.hpp"

#include <algorithm>
#include <set>

#include "RoamCore/Engines/Journey/DayStep.hpp"
#include "RoamCore/Engines/Journey/HomeAndMailbox.hpp"
#include "RoamCore/Records/Care/BondEngine.hpp"
#include "RoamCore/Records/Care/RoomSlot.hpp"
#include "RoamCore/Rules/Care/RoomDecor.hpp"
#include "RoamCore/Rules/Pets/WardrobeRules.hpp"
#include "RoamCore/Rules/Usage/JourneyUsageEvents.hpp"
#include "RoamCore/Support/DayKey.hpp"
#include "TallyRoam/Localization/L10n.hpp"
#include "TallyRoam/Snapshot/Fixtures/FixtureDays.hpp"

namespace roam::app::Snapshots {

namespace {

using FixtureDays::calendar;
using FixtureDays::keyOf;
using FixtureDays::plusDays;

// Code points, so that a name in Chinese counts its characters.
std::size_t characters(const std::string& text) {
    // UTF-8 continuation bytes have the form 10xxxxxx and are left out, so each code point counts
    // once, by its first byte: "上海" has six bytes and gives 2.
    return static_cast<std::size_t>(
        std::count_if(text.begin(), text.end(), [](char byte) { return (static_cast<unsigned char>(byte) & 0xC0) != 0x80; }));
}

// Runs one sync for `today` with zero tokens of usage and `observed` passed beside them.
// Exceptions are left to the caller.
void step(JourneyState& journey, const CityCatalog& catalog, Instant now, const std::string& today,
          std::int64_t observed) {
    FixtureDays::sync(journey, catalog, DayUsage(today, 0, {}, observed, std::vector<std::string>{}), {},
                      now);
}

}  // namespace

// A count of zero or less gives an empty list.
std::vector<std::string> fixtureDays(std::int64_t count) {
    std::vector<std::string> days;
    for (std::int64_t i = 0; i < count; ++i)
        days.push_back("snapshot-" + std::to_string(i));
    return days;
}

std::vector<std::string> daysBackFrom(Instant now, std::int64_t count) {
    const Calendar days = calendar();
    // Counting in day ordinals rather than in seconds keeps a clock change from skipping or
    // repeating a day. With a count of 3 on 10 June, the keys are those of 10, 9 and 8 June.
    const std::int64_t today = DayKey::ordinal(now, days);
    std::vector<std::string> keys;
    for (std::int64_t back = 0; back < count; ++back)
        keys.push_back(DayKey::string(today - back, days));
    return keys;
}

void nearArrivalEdit(JourneyState& journey) {
    // Twelve km either way: the way home is priced at a tenth of the way out.
    const std::int64_t remaining = journey.phase == JourneyState::Phase::returning ? 1'200'000 : 12'000'000;
    // Raising the cost first keeps the fuel from going negative. On the way out, a leg of
    // 5,000,000 becomes 12,000,000 with fuel 0, while one of 30,000,000 stays and gets fuel
    // 18,000,000.
    journey.legCost = std::max(journey.legCost, remaining);
    journey.legFuel = journey.legCost - remaining;
    for (Letter& letter : journey.letters)
        letter.read = true;
}

std::optional<std::string> longestNamedCity(const CityCatalog& catalog, Language language) {
    const L10n l10n(language);
    std::optional<std::string> longest;
    std::size_t most = 0;
    for (const City& city : catalog.active()) {
        const std::size_t length = characters(l10n.cityName(city));
        // The first city is taken even if its name is empty; after that a name must be strictly
        // longer, so ties stay with the earlier city.
        if (!longest || length > most) {
            longest = city.id;
            most = length;
        }
    }
    return longest;
}

void longDestinationEdit(JourneyState& journey, const std::string& cityID) {
    journey.targetCityId = cityID;
    // 500 km in either phase: 100,000 tokens a kilometre on the way home, 1,000,000 otherwise.
    const std::int64_t leg = journey.phase == JourneyState::Phase::returning ? 50'000'000 : 500'000'000;
    journey.legCost = std::max(journey.legCost, leg);
    journey.legFuel = 0;
}

// Prepares a separate journey and hands it over at the end. Of the old one only seed and pet
// survive; its letters, days and progress are gone.
void ridingEdit(JourneyState& journey, const CityCatalog& catalog, Instant now) {
    const Calendar days = calendar();
    const std::string today = DayKey::string(now, days);
    JourneyState ride = JourneyState::newJourney(journey.seed, "shanghai", journey.pet, today, now, std::nullopt,
                                                 std::nullopt, catalog);
    ride.phase = JourneyState::Phase::home;
    // Yesterday's heavy day is what the departure goes by.
    ride.days[DayKey::string(DayKey::ordinal(now, days) - 1, days)].tokens = 50'000'000;
    const WishTarget wish{.tags = {}, .cityIds = {"vancouver"}, .countryCodes = {}, .continents = {},
                          .writtenAt = std::nullopt};
    // Drawn while the pet is still at home, before the steps below can send it off towards another
    // target.
    JourneyEngine::redrawForWish(ride, {}, wish, catalog, {}, days);
    try {
        step(ride, catalog, now.advanced(-3600), today, 1'000'000);
        step(ride, catalog, now, today, 1'000'000);
    } catch (const std::exception&) {
        // The ride is shown as far as it got.
    }
    journey = std::move(ride);
}

void fullBondEdit(CareState& care, Instant now) {
    const std::vector<std::string> days = daysBackFrom(now, 320);
    // Replaces the bond outright, whatever it was before.
    care.bond = BondEngine::backfill(days);
}

// `held` counts distinct ids, so a souvenir held twice counts once towards the target. With three
// ids held and a target of 8, up to five are added, fewer if the library runs out.
void topUpSouvenirs(CareState& care, const ItemLibrary& library, std::size_t target) {
    std::set<std::string> held;
    for (const CareState::Souvenir& souvenir : care.souvenirs)
        held.insert(souvenir.id);
    for (const Item& item : library.all()) {
        if (held.size() >= target)
            break;
        // The kind is tested first so that other items never enter `held`; the insert then both
        // detects a duplicate and records a new id.
        if (item.kind != "souvenir" || !held.insert(item.id).second)
            continue;
        care.souvenirs.push_back({.id = item.id, .letterId = std::nullopt, .boxId = std::nullopt,
                                  .shelved = false, .sponsor = std::nullopt});
    }
}

void furnishRoom(CareState& care, const ItemLibrary& library) {
    // The ids are copied out first because placing receives the care record itself and may change
    // it during the loop.
    std::vector<std::string> ids;
    for (const CareState::Souvenir& souvenir : care.souvenirs)
        ids.push_back(souvenir.id);
    const std::vector<RoomSlot> slots = RoomSlots::available(RoomStage::arranged);
    for (std::size_t i = 0; i < std::min(ids.size(), slots.size()); ++i)
        RoomDecor::place(ids[i], slots[i], RoomStage::arranged, care, library);  // a refusal leaves it out
}

std::optional<JourneyState> identityMomentJourney(const JourneyState& journey, const CityCatalog& catalog,
                                                  Instant now, std::optional<std::string> previousIdentity) {
    if (journey.letters.empty())
        return std::nullopt;
    JourneyState moment = journey;
    Letter letter = journey.letters.front();
    // The id comes from the journey's own numbering, so the copied letter does not share one with
    // its model. The journey passed in stays unchanged; the letter is added to the copy.
    letter.id = journey.nextLetterID();
    letter.kind = Letter::Kind::identity;
    letter.deliverAt = now;
    letter.read = true;
    IdentitySettlement settlement{.stage = Stage::traveler,
                                  .identity = TravellerIdentity::liaison,
                                  .previousIdentity = std::move(previousIdentity),
                                  .scores = {},
                                  .names = {}};
    // Without an entry in the catalog the settlement keeps empty names and the letter is still
    // made.
    if (const IdentityContent::Entry* entry = catalog.identities().entry(TravellerIdentity::liaison))
        settlement.names = entry->name;
    letter.identitySettlement = settlement;
    moment.letters.push_back(std::move(letter));
    return moment;
}

void teaEdit(JourneyState& journey, Instant now) {
    // The start date lies far before the fourteen days, so that all of them fall after it.
    enableUsageEvents(journey, "2000-01-01");
    // Starts at 1 to leave today out. Each earlier day gets 100 as its final usage fuel, against a
    // fuel of 1000 today.
    for (std::int64_t back = 1; back <= 14; ++back)
        journey.days[keyOf(plusDays(now, -back))].finalUsageFuel = 100;
    journey.days[keyOf(now)].fuel = 1000;
}

WorkBreakObserver workBreakAfterStretch(Instant now, std::uint32_t seed) {
    WorkBreakObserver observer;
    // Twenty movements, five minutes apart, oldest first: 107, 102 and so on down to exactly 12
    // minutes ago. Changing the step may shift that last one.
    for (int minutes = 107; minutes >= 12; minutes -= 5)
        observer.moved(now.advanced(-60.0 * minutes));
    observer.check(now, seed, calendar());
    return observer;
}

// Both items are owned in either case; the flag decides just whether the hat is worn.
WardrobeState trialWardrobe(bool hat) {
    const std::string scarf(WardrobeRules::scarfID);
    std::map<WardrobeSlot, std::string> wearing{{WardrobeSlot::neck, scarf}};
    if (hat)
        wearing[WardrobeSlot::head] = "trial-hat";
    return WardrobeState::make({"trial-hat", scarf}, wearing);
}

WardrobeState fullWardrobe(const PetCatalog& pets) {
    std::set<std::string> owned;
    // Ownership follows the catalog, so an item added there is included by itself, while the three
    // worn ids are fixed texts to be kept in step with it.
    for (const WardrobeItem& item : pets.playerWardrobe())
        owned.insert(item.id);
    return WardrobeState::make(std::move(owned), {{WardrobeSlot::head, "pumpkin-hat"},
                                                  {WardrobeSlot::neck, "bandana"},
                                                  {WardrobeSlot::back, "red-lantern"}});
}

}  // namespace roam::app::Snapshots
