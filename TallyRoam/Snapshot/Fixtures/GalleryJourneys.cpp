/*
 * Builds gallery fixtures by running the mail simulation over a catalog and keeping a copy of the
 * journey and care record from the first day that passes a test. The name lookup picks the run
 * length and the test for each known name, and every call simulates afresh, since nothing is kept
 * between calls. The remaining helpers work on their arguments alone: one derives a viewing time
 * from a journey's letters, one lays out quota accounts around a given moment, and one adds finds
 * to a care record, using the letters of the journey passed with it.
 */
#include "TallyRoam/Snapshot/Fixtures/GalleryJourneys.hpp"

#include <algorithm>
#include <string>
#include <vector>

#include "RoamCore/Display/Simulation/MailSimulation.hpp"

namespace roam::app::GalleryJourneys {

// `day` counts from 1 and is raised before the test, so `wanted` sees 1 after the first simulated
// day. Once a day matches, `wanted` is not called again and later days leave the stored pair
// alone.
std::optional<Snapshots::FixturePair> simulate(
    const CityCatalog& catalog, int days, const std::function<bool(const JourneyState&, int day)>& wanted) {
    // With the pet's mail, as the application writes it: the journey alone leaves its letters without
    // their words, and the mail page would show empty letters.
    roam::fixtures::MailSimulation simulation(catalog, roam::fixtures::MailSimulationOptions::inMemory(days));
    std::optional<Snapshots::FixturePair> found;
    int day = 0;
    simulation.run([&](roam::fixtures::MailSimulation& running, const std::string&) {
        ++day;
        if (!found && wanted(running.journey(), day))
            found = Snapshots::FixturePair{.journey = running.journey(), .care = running.care()};
    });
    // The simulation's pet is a name, not one of the catalog's kinds, and would be drawn as a stand-in:
    // the gallery's pet is the catalog's first choice, on the journey, its letters and its record alike.
    const std::optional<PetID> species = catalog.pets().defaultID();
    // Without a default species the pair goes back with the simulation's own pet.
    if (found && species) {
        found->journey.pet = *species;
        for (Letter& letter : found->journey.letters)
            letter.pet = *species;
        found->care.species = *species;
    }
    return found;
}

// The maximum is taken over all letters, so their order does not matter. A journey without letters
// gives one hour after the Unix epoch.
Instant lastDelivery(const JourneyState& journey) {
    Instant last = Instant::fromUnix(0);
    for (const Letter& letter : journey.letters)
        last = std::max(last, letter.deliverAt);
    return last.advanced(3600);
}

// Every time is an offset in seconds from `now`, so the same `now` gives the same accounts.
// Codex's session window, for example, resets in 2 * 3600 + 600 = 7800 seconds, or 2 hours 10
// minutes.
QuotaAccounts sampleQuotas(Instant now) {
    const auto window = [&](QuotaWindowKind kind, double percent, double resetsIn) {
        return QuotaWindow{.kind = kind, .remainingPercent = percent, .resetsAt = now.advanced(resetsIn)};
    };
    QuotaAccounts accounts;
    QuotaAccountState codex;
    codex.linked = true;
    codex.status = QuotaStatus::ok();
    codex.readings = {{.providerID = "codex",
                       .windows = {window(QuotaWindowKind::session, 77, 2 * 3600 + 600),
                                   window(QuotaWindowKind::weekly, 12.4, 3 * 86400 + 4 * 3600)},
                       .readAt = now.advanced(-300)}};
    QuotaAccountState claude;
    claude.linked = true;
    // The stale time and the reading's `readAt` below use the same offset, 90 minutes back, so
    // status and reading agree.
    claude.status = QuotaStatus::stale(now.advanced(-5400));
    claude.readings = {{.providerID = "claude",
                        .windows = {window(QuotaWindowKind::session, 63, 40 * 60)},
                        .readAt = now.advanced(-5400)}};
    claude.failure = QuotaFailure::rateLimited(now.advanced(900));
    claude.isRefreshing = true;
    accounts[QuotaSource::codex] = codex;
    accounts[QuotaSource::claude] = claude;
    accounts[QuotaSource::otherTools] = QuotaAccountState{};
    return accounts;
}

// `care` is taken by value: the caller's record stays as it was. Both helpers skip an id already
// held, so the first entry keeps its letter and shelf place.
CareState collected(CareState care, const JourneyState& journey, const CityCatalog& catalog) {
    const auto addSouvenir = [&](CareState::Souvenir souvenir) {
        if (std::ranges::find(care.souvenirs, souvenir.id, &CareState::Souvenir::id) == care.souvenirs.end())
            care.souvenirs.push_back(std::move(souvenir));
    };
    const auto addMenu = [&](const std::string& id, std::int64_t letterId) {
        if (std::ranges::find(care.menus, id, &CareState::Menu::id) == care.menus.end())
            care.menus.push_back({.id = id, .letterId = letterId});
    };
    std::vector<std::string> cities;
    for (const Letter& letter : journey.letters) {
        // The shelf test counts souvenirs already in the record: if it arrives with three, only
        // the first new one is shelved. Ids the catalog does not know are passed over.
        for (const std::string& id : letter.rewards.itemIds) {
            const Item* item = catalog.items().find(id);
            if (item != nullptr && item->kind == "souvenir")
                addSouvenir({.id = id,
                             .letterId = letter.id,
                             .boxId = std::nullopt,
                             .shelved = care.souvenirs.size() < 4,
                             .sponsor = std::nullopt});
        }
        for (const std::string& id : letter.rewards.menuIds)
            addMenu(id, letter.id);
        if (!letter.cityId.empty() && std::ranges::find(cities, letter.cityId) == cities.end() &&
            cities.size() < 3)
            cities.push_back(letter.cityId);
    }
    // A rare one from the newest letter and one out of a weekly box, whatever the letters brought.
    if (!journey.letters.empty())
        addSouvenir({.id = "paper-crane",
                     .letterId = journey.letters.back().id,
                     .boxId = std::nullopt,
                     .shelved = false,
                     .sponsor = std::nullopt});
    addSouvenir({.id = "box-candle",
                 .letterId = std::nullopt,
                 .boxId = "box-1",
                 .shelved = false,
                 .sponsor = std::nullopt});
    // The simulation's letters bring no menus: a few cities' dishes stand in.
    if (care.menus.empty() && !journey.letters.empty())
        for (const Item& item : catalog.items().all())
            if (item.kind == "menu" && care.menus.size() < 5)
                addMenu(item.id, journey.letters[care.menus.size() % journey.letters.size()].id);
    // Owned items are added to what the bag holds, while the gift list below is replaced by a
    // single gift.
    for (const char* find : {"old-camera", "folding-map"})
        if (catalog.items().find(find) != nullptr &&
            std::ranges::find(care.bag.owned, find) == care.bag.owned.end())
            care.bag.owned.push_back(find);
    if (catalog.bagChemistry() && !catalog.bagChemistry()->gifts.empty())
        care.bag.gifts = std::vector{catalog.bagChemistry()->gifts.front().item};
    care.bag.todayItem = "raincoat";
    care.foundCombos = std::vector<std::string>{"combo.sketchbook-coast"};
    // Clue counts follow the order of first mention: three cities get 1, 2 and 3, replacing any
    // count they had.
    for (std::size_t i = 0; i < cities.size(); ++i)
        care.trailClues[cities[i]] = static_cast<std::int64_t>(i + 1);
    return care;
}

std::optional<Snapshots::FixturePair> make(std::string_view name, const CityCatalog& catalog) {
    if (name == "fresh")
        return simulate(catalog, 1, [](const JourneyState&, int) { return true; });
    // The distance test passes over an outbound day on which no kilometre has been covered yet.
    if (name == "road")
        return simulate(catalog, 60, [](const JourneyState& j, int) {
            return j.phase == JourneyPhase::outbound && j.totalKm > 0;
        });
    // Being at home is not enough: a pet that has not travelled yet still has 0 km.
    if (name == "home")
        return simulate(catalog, 365, [](const JourneyState& j, int) {
            return j.phase == JourneyPhase::home && j.totalKm > 0;
        });
    // Only day 1095 matches, so the pair holds all three years.
    if (name == "years")
        return simulate(catalog, 3 * 365, [](const JourneyState&, int day) { return day == 3 * 365; });
    return std::nullopt;
}

}  // namespace roam::app::GalleryJourneys
