// main-window-gallery OUTPUT_DIRECTORY [JOURNEY…]
//
// Renders the main window through the offscreen renderer, one PNG per tab, journey, language, scheme
// and size: "<journey>-<tab>-<size>-<language>-<scheme>.png" (the collection's sections as
// "collection-<section>"). The journeys come from the test
// simulation over the shipped content: "fresh" (its first day), "road" (the first day the pet is on
// its way), "home" (the first day it is back home after a trip) and "years" (three years). Naming
// some journeys renders only those. Exit status: 0 written, 1 a journey could not be made, 2 for a
// wrong command line.

#include <cstdio>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "RoamCore/Aggregates/Care/CareState.hpp"
#include "RoamCore/Content/Catalog/CityCatalog.hpp"
#include "RoamCore/Records/World/ThemeDefinition.hpp"
#include "RoamCore/Support/Calendar.hpp"
#include "TallyRoam/Model/AppModel.hpp"
#include "TallyRoam/Services/Quota/QuotaLink.hpp"
#include "TallyRoam/Snapshot/Snapshots.hpp"
#include "TallyRoam/Views/Main/MainWindowView.hpp"
#include "TallyRoam/Views/Main/Navigation.hpp"
#include "TallyRoam/Views/Pixel/PixelFont.hpp"
#include "tests/RoamCore/Engines/Journey/JourneySimulation.hpp"
#include "tests/SourceDir.hpp"

#include <QApplication>

namespace {

namespace fs = std::filesystem;
using namespace roam;
using namespace roam::app;

fs::path content() {
    return fs::path(TALLYROAM_SOURCE_DIR) / "Resources/Content";
}

struct Journey {
    std::string name;
    JourneyState state;
};

// Runs the simulation until `wanted` holds after a day (or to its end); none when it never does.
std::optional<JourneyState> simulate(const CityCatalog& catalog, int days,
                                     const std::function<bool(const JourneyState&, int day)>& wanted) {
    test::SimulationOptions options;
    options.days = days;
    test::JourneySimulation simulation(catalog, options);
    std::optional<JourneyState> found;
    int day = 0;
    simulation.run([&](test::JourneySimulation& running, const std::string&) {
        ++day;
        if (!found && wanted(running.journey(), day))
            found = running.journey();
    });
    return found;
}

// The moment the journey's newest letter arrived, so every letter counts as delivered.
Instant lastDelivery(const JourneyState& journey) {
    Instant last = Instant::fromUnix(0);
    for (const Letter& letter : journey.letters)
        last = std::max(last, letter.deliverAt);
    return last.advanced(3600);
}

// Codex read a while ago, Claude kept from before a pause, the other tools never linked.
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

// What a pet that travelled this journey would have gathered: the souvenirs and menus its letters
// brought (the first four souvenirs on the shelf), a few finds and a gift in the bag with one packed,
// a found combination and clues in the first cities it wrote from.
CareState collected(CareState care, const JourneyState& journey, const CityCatalog& catalog) {
    std::vector<std::string> cities;
    for (const Letter& letter : journey.letters) {
        for (const std::string& id : letter.rewards.itemIds) {
            const Item* item = catalog.items().find(id);
            if (item != nullptr && item->kind == "souvenir" &&
                std::ranges::find(care.souvenirs, id, &CareState::Souvenir::id) == care.souvenirs.end())
                care.souvenirs.push_back({.id = id, .letterId = letter.id, .boxId = std::nullopt,
                                          .shelved = care.souvenirs.size() < 4, .sponsor = std::nullopt});
        }
        for (const std::string& id : letter.rewards.menuIds)
            care.menus.push_back({.id = id, .letterId = letter.id});
        if (!letter.cityId.empty() && std::ranges::find(cities, letter.cityId) == cities.end() && cities.size() < 3)
            cities.push_back(letter.cityId);
    }
    // A rare one from the newest letter and one out of a weekly box, whatever the letters brought.
    if (!journey.letters.empty())
        care.souvenirs.push_back({.id = "paper-crane", .letterId = journey.letters.back().id, .boxId = std::nullopt,
                                  .shelved = false, .sponsor = std::nullopt});
    care.souvenirs.push_back(
        {.id = "box-candle", .letterId = std::nullopt, .boxId = "box-1", .shelved = false, .sponsor = std::nullopt});
    // The simulation's letters bring no menus: a few cities' dishes stand in.
    if (care.menus.empty() && !journey.letters.empty())
        for (const Item& item : catalog.items().all())
            if (item.kind == "menu" && care.menus.size() < 5)
                care.menus.push_back({.id = item.id, .letterId = journey.letters[care.menus.size() % journey.letters.size()].id});
    for (const char* find : {"old-camera", "folding-map"})
        if (catalog.items().find(find) != nullptr)
            care.bag.owned.push_back(find);
    if (catalog.bagChemistry() && !catalog.bagChemistry()->gifts.empty())
        care.bag.gifts = std::vector{catalog.bagChemistry()->gifts.front().item};
    care.bag.todayItem = "raincoat";
    care.foundCombos = std::vector<std::string>{"combo.sketchbook-coast"};
    for (std::size_t i = 0; i < cities.size(); ++i)
        care.trailClues[cities[i]] = static_cast<std::int64_t>(i + 1);
    return care;
}

}  // namespace

int main(int argc, char** argv) {
    QApplication application(argc, argv);
    if (argc < 2) {
        std::fprintf(stderr, "usage: main-window-gallery OUTPUT_DIRECTORY [fresh|road|home|years…]\n");
        return 2;
    }
    const fs::path folder = argv[1];
    std::vector<std::string> only(argv + 2, argv + argc);
    const auto wanted = [&](const std::string& name) {
        return only.empty() || std::ranges::find(only, name) != only.end();
    };
    Theme::registerFonts();
    const CityCatalog catalog = CityCatalog::load(content());
    const ThemeCatalog themes = ThemeCatalog::load(content() / "themes");

    std::vector<Journey> journeys;
    const std::vector<std::pair<std::string, std::function<std::optional<JourneyState>()>>> makers{
        {"fresh", [&] { return simulate(catalog, 1, [](const JourneyState&, int) { return true; }); }},
        {"road", [&] { return simulate(catalog, 60, [](const JourneyState& j, int) {
             return j.phase == JourneyPhase::outbound && j.totalKm > 0; }); }},
        {"home", [&] { return simulate(catalog, 365, [](const JourneyState& j, int) {
             return j.phase == JourneyPhase::home && j.totalKm > 0; }); }},
        {"years", [&] { return simulate(catalog, 3 * 365, [](const JourneyState&, int day) { return day == 3 * 365; }); }},
    };
    for (const auto& [name, make] : makers) {
        if (!wanted(name))
            continue;
        std::optional<JourneyState> state = make();
        if (!state) {
            std::fprintf(stderr, "main-window-gallery: no %s journey in the simulation\n", name.c_str());
            return 1;
        }
        journeys.push_back({name, std::move(*state)});
    }

    const std::vector<std::pair<const char*, QSize>> sizes{{"small", MainWindowView::minimumWindowSize},
                                                           {"large", QSize(1280, 900)}};
    fs::create_directories(folder);
    for (const Journey& journey : journeys) {
        const Instant now = lastDelivery(journey.state);
        for (Language language : {Language::en, Language::zhHans})
            for (ThemeScheme scheme : {ThemeScheme::light, ThemeScheme::dark}) {
                MemoryUserDefaults defaults;
                AppModel model({.isSnapshot = true,
                                .languageOverride = language,
                                .appearanceOverride = scheme,
                                .defaults = &defaults,
                                .directory = fs::temp_directory_path() / "main-window-gallery",  // never read
                                .catalog = catalog,
                                .themes = themes,
                                .now = [now] { return now; },
                                .runtimeEnabled = false});
                // A snapshot model never reads saves: it is handed the journey.
                model.setState(journey.state);
                model.setCare(collected(CareState("Mochi", journey.state.pet, journey.state.startDate, Calendar::current()),
                                        journey.state, catalog));
                model.setLastScan(now);
                QuotaLink quota(model);
                // The main tabs, then the data section's quota page and the accounts page.
                std::vector<std::pair<std::string, std::function<void()>>> pages;
                for (MainTab tab : allMainTabs)
                    pages.emplace_back(std::string(rawValue(tab)), [&model, tab] {
                        model.setShowingAccounts(false);
                        model.setDataTab(DataTab::dashboard);
                        model.setCollectionTab(CollectionTab::passport);
                        model.navigate(tab);
                    });
                // The collection's own sections after its passport.
                for (CollectionTab section : {CollectionTab::bag, CollectionTab::souvenirs, CollectionTab::menus,
                                              CollectionTab::rides})
                    pages.emplace_back("collection-" + std::string(rawValue(section)), [&model, section] {
                        model.setShowingAccounts(false);
                        model.navigate(MainTab::collection);
                        model.setCollectionTab(section);
                    });
                pages.emplace_back("quota", [&model] {
                    model.navigate(MainTab::data);
                    model.setDataTab(DataTab::quota);
                });
                pages.emplace_back("accounts", [&model] { model.setShowingAccounts(true); });
                for (const auto& [page, show] : pages)
                    for (const auto& [sizeName, size] : sizes) {
                        show();
                        const std::string name = journey.name + "-" + page + "-" + sizeName + "-" +
                                                 std::string(rawValue(language)) + "-" +
                                                 (scheme == ThemeScheme::dark ? "dark" : "light");
                        quota.quotaRuntime().withSnapshotAccounts(sampleQuotas(now), [&] {
                            Snapshots::render(new MainWindowView(&model, {.quota = &quota}), size, name, folder,
                                              model);
                        });
                    }
            }
    }
    return 0;
}
