// What the home room costs on screen. Its picture plays four animation phases, one every 0.75 s, at
// scale 3 (720 × 576 points): each step repaints the room from its cached frame and the cached floor,
// with the bubble and the crate label on top. That step must stay well under 2 ms so an idle window
// costs nothing noticeable. Also timed: rebuilding the scene from the model with every picture in the
// cache (what each clock tick and model change does), and a picture painted anew (a theme or window
// change), for comparison. Prints the mean repaint in milliseconds after the table.

#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>

#include "BenchSupport.hpp"
#include "RoamCore/Content/Catalog/CityCatalog.hpp"
#include "TallyRoam/Model/AppModel.hpp"
#include "TallyRoam/Platform/UserDefaults.hpp"
#include "TallyRoam/Views/Home/RoomArt.hpp"
#include "TallyRoam/Views/Home/RoomScene.hpp"
#include "TallyRoam/Views/Pixel/ViewEnvironment.hpp"
#include "tools/support/Saves/SaveStoreOptions.hpp"
// The journey simulation, a fixture of the core.
#include "RoamCore/Engines/Simulation/JourneySimulation.hpp"
#include "tools/support/SourceDir.hpp"

#include <QApplication>
#include <QImage>
#include <QPainter>

namespace {

namespace fs = std::filesystem;
using namespace roam;
using namespace roam::app;

const fs::path content = fs::path(TALLYROAM_SOURCE_DIR) / "Resources/Content";

struct Scene {
    MemoryUserDefaults defaults;
    std::unique_ptr<AppModel> model;
    std::unique_ptr<LocalizedRoot> root;
    RoomScene* room = nullptr;
    QImage target{720, 576, QImage::Format_ARGB32_Premultiplied};
};

Scene* scene = nullptr;

void RoomFrameRepaint(benchmark::State& state) {
    for (auto _ : state) {
        scene->room->advancePhase();
        scene->room->render(&scene->target);
    }
}
BENCHMARK(RoomFrameRepaint);

void RoomSceneRebuildFromCache(benchmark::State& state) {
    for (auto _ : state)
        scene->room->refresh();
}
BENCHMARK(RoomSceneRebuildFromCache);

void RoomPicturePaintedAnew(benchmark::State& state) {
    const ViewEnvironment environment = scene->model->viewEnvironment();
    RoomPixels::RoomInput input = scene->room->roomInput();
    bool sunset = false;
    for (auto _ : state) {  // the window's light flips every time: a miss on every call
        sunset = !sunset;
        input.sunset = sunset ? std::optional(WindowSunset::vivid) : std::nullopt;
        benchmark::DoNotOptimize(RoomArt::image(input, environment.theme, *environment.pets));
    }
}
BENCHMARK(RoomPicturePaintedAnew);

}  // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    const CityCatalog catalog = CityCatalog::load(content);
    roam::fixtures::SimulationOptions options;
    options.days = 60;
    roam::fixtures::JourneySimulation simulation(catalog, options);
    simulation.run();
    const JourneyState journey = simulation.journey();
    const CareState care("Mochi", journey.pet, journey.startDate, Calendar::current());
    const std::optional<fs::path> folder = roam::test::writeSaves("room-scene", catalog, journey, care);
    if (!folder)
        return 1;
    Scene built;
    const Instant now = journey.phaseSince;
    built.model = std::make_unique<AppModel>(AppModel::Options{.defaults = &built.defaults,
                                                               .directory = *folder,
                                                               .now = [now] { return now; },
                                                               .runtimeEnabled = false,
                                                               .applicationContent = content});
    built.room = new RoomScene(built.model.get());
    built.root = std::make_unique<LocalizedRoot>(built.model.get(), built.room);
    built.root->resize(720, 576);
    built.room->setAvailableWidth(720);
    built.room->setWindowSource(
        [] { return RoomScene::Window{.weather = WindowWeather::rain, .sunset = std::nullopt}; });
    built.root->show();
    QCoreApplication::processEvents();
    if (built.room->scale() != 3) {
        std::fprintf(stderr, "the room did not come up at scale 3\n");
        return 1;
    }
    scene = &built;

    ::benchmark::Initialize(&argc, argv);
    ::benchmark::RunSpecifiedBenchmarks();
    double best = bench::notMeasured;
    for (int round = 0; round < 20; ++round)
        bench::keepFastest(best, [&] {
            for (int i = 0; i < 40; ++i) {
                built.room->advancePhase();
                built.room->render(&built.target);
            }
        });
    std::printf("room scene repaint per animation frame: %.3f ms (best of 20 rounds of 40 frames)\n",
                best / 40 * 1000);
    scene = nullptr;
    built.root.reset();
    fs::remove_all(*folder);
    return 0;
}
