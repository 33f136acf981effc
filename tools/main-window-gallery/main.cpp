// main-window-gallery OUTPUT_DIRECTORY [JOURNEY…]
//
// Renders the main window through the offscreen renderer, one PNG per tab, journey, language, scheme
// and size: "<journey>-<tab>-<size>-<language>-<scheme>.png" (the collection's sections as
// "collection-<section>"). The journeys come from snapshot mode's fixtures (GalleryJourneys, over the
// journey simulation and the shipped content): "fresh" (its first day), "road" (the first day the pet is
// on its way), "home" (the first day it is back home after a trip) and "years" (three years). Naming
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
#include "TallyRoam/Snapshot/Fixtures/GalleryJourneys.hpp"
#include "TallyRoam/Snapshot/SnapshotModel.hpp"
#include "TallyRoam/Snapshot/Snapshots.hpp"
#include "TallyRoam/Views/Main/MainWindowView.hpp"
#include "TallyRoam/Views/Main/Navigation.hpp"
#include "TallyRoam/Views/Pixel/PixelFont.hpp"
#include "tools/support/SourceDir.hpp"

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
    CareState care;  // the pet's record on the journey's day
};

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
    for (std::string_view name : GalleryJourneys::names) {
        if (!wanted(std::string(name)))
            continue;
        std::optional<Snapshots::FixturePair> fixture = GalleryJourneys::make(name, catalog);
        if (!fixture) {
            std::fprintf(stderr, "main-window-gallery: no %s journey in the simulation\n", std::string(name).c_str());
            return 1;
        }
        journeys.push_back({std::string(name), std::move(fixture->journey), std::move(fixture->care)});
    }

    const std::vector<std::pair<const char*, QSize>> sizes{{"small", MainWindowView::minimumWindowSize},
                                                           {"large", QSize(1280, 900)}};
    fs::create_directories(folder);
    for (const Journey& journey : journeys) {
        const Instant now = GalleryJourneys::lastDelivery(journey.state);
        for (Language language : {Language::en, Language::zhHans})
            for (ThemeScheme scheme : {ThemeScheme::light, ThemeScheme::dark}) {
                MemoryUserDefaults defaults;
                AppModel model(snapshotModelOptions(
                    {.languageOverride = language,
                     .appearanceOverride = scheme,
                     .defaults = &defaults,
                     .directory = fs::temp_directory_path() / "main-window-gallery",  // never read
                     .catalog = catalog,
                     .themes = themes,
                     .now = [now] { return now; },
                     .runtimeEnabled = false}));
                // A snapshot model never reads saves: it is handed the journey.
                model.setState(journey.state);
                model.setCare(GalleryJourneys::collected(journey.care, journey.state, catalog));
                model.updateScanBook([&](ScanBook& book) { book.lastScan = now; });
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
                                              CollectionTab::rides, CollectionTab::memories})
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
                        quota.quotaRuntime().withSnapshotAccounts(GalleryJourneys::sampleQuotas(now), [&] {
                            Snapshots::render(new MainWindowView(&model, {.quota = &quota}), size, name, folder,
                                              model);
                        });
                    }
            }
    }
    return 0;
}
