// Painting the home room and the floating scenes. The home views keep finished images keyed by
// their inputs, but each of the room's four animation phases, and every scroll step of a scene,
// is a cache miss the first time round; a miss must stay a small multiple of simply filling a
// buffer of the same size, which is the floor no renderer can go below.

#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>

#include "BenchSupport.hpp"
#include "RoamCore/Content/Pets/PetCatalog.hpp"
#include "RoamCore/Display/Pixels/RoomCanvas.hpp"
#include "RoamCore/Display/Pixels/RoomPixels.hpp"
#include "RoamCore/Display/Pixels/ScenePixels.hpp"
#include "tools/support/SourceDir.hpp"

namespace {

namespace fs = std::filesystem;
using namespace roam;

const fs::path& bundledDirectory() {
    static const fs::path directory = fs::path(TALLYROAM_SOURCE_DIR) / "Resources/Content";
    return directory;
}

const PetCatalog& pets() {
    static const PetCatalog catalog = PetCatalog::load(bundledDirectory());
    return catalog;
}

const ThemeDefinition& theme() {
    static const ThemeCatalog catalog = ThemeCatalog::load(bundledDirectory() / "themes");
    return catalog.standard(ThemeScheme::dark);
}

Item souvenir(const char* icon) {
    Item item;
    item.id = icon;
    item.kind = "souvenir";
    item.icon = icon;
    return item;
}

// The busiest room: every furnishing of the world post, a full shelf, placed souvenirs, a
// decoration, eight stored boxes and snow in the window.
RoomPixels::RoomInput busyRoom(std::int64_t phase) {
    RoomPixels::RoomInput input{.pet = PetID{"snail"}, .form = PetForm::teen, .stage = RoomStage::worldPost};
    input.shelf = {souvenir("fan"), souvenir("bell"), souvenir("kite"), souvenir("compass")};
    input.placements = {{RoomSlot::wall, souvenir("feather")},
                        {RoomSlot::teaTable, souvenir("lantern")},
                        {RoomSlot::floor, souvenir("kite")}};
    input.routeMap = {MailRouteMapLine::first, MailRouteMapLine::europe, MailRouteMapLine::asia};
    input.decoration = "lanterns";
    input.storedCount = 8;
    input.weather = WindowWeather::snow;
    input.identity = TravellerIdentity::gourmet;
    input.phase = phase;
    return input;
}

// A card scene in the rain with a ride, an emote and the glint: 48 by 28, the pet and its margin.
const FloatingScene& busyScene() {
    static const FloatingScene scene = [] {
        PixelSprite sprite;
        sprite.size = {20, 20};
        sprite.rows.assign(20, std::string(20, 'k'));
        FloatingScene made;
        made.place = FloatingScene::Riding{
            FloatingScene::Ride("bench", TransitTerrain::air, sprite, pets().palette())};
        return made;
    }();
    return scene;
}

constexpr std::int64_t sceneWidth = 48;
constexpr std::int64_t sceneHeight = 28;

PixelBuffer filled(std::int64_t width, std::int64_t height) {
    PixelBuffer buffer = PixelBuffer::transparent(width, height);
    RoomCanvas(buffer).rect(0x223344, 0, 0, width, height);
    return buffer;
}

ScenePixels::SceneInput sceneInput(std::int64_t step) {
    return {.scroll = step % 5, .emote = Emote::heart, .sparkle = true, .rainPhase = step % 16};
}

void RoomImage(benchmark::State& state) {
    std::int64_t phase = 0;
    for (auto _ : state)
        benchmark::DoNotOptimize(RoomPixels::room(busyRoom(phase++), theme(), pets()));
}
BENCHMARK(RoomImage)->Unit(benchmark::kMicrosecond);

void RoomFloorLayer(benchmark::State& state) {
    RoomFloor display;
    display.parcels = {{"fan", 1, "souvenir"}, {"tea", 2, "menu"}, {"bell", 3, "souvenir"}};
    display.footprintLevel = 3;
    for (const char* city : {"a", "b", "c", "d", "e", "f", "g", "h"})
        display.patches.push_back({city, "2025-01-01"});
    for (auto _ : state)
        benchmark::DoNotOptimize(RoomPixels::floor(display, 240, theme(), pets(), true));
}
BENCHMARK(RoomFloorLayer)->Unit(benchmark::kMicrosecond);

void SceneFrame(benchmark::State& state) {
    std::int64_t step = 0;
    for (auto _ : state)
        benchmark::DoNotOptimize(
            ScenePixels::scene(busyScene(), sceneWidth, sceneHeight, theme(), sceneInput(step++)));
}
BENCHMARK(SceneFrame)->Unit(benchmark::kMicrosecond);

void FillRoomSizedBuffer(benchmark::State& state) {
    for (auto _ : state)
        benchmark::DoNotOptimize(filled(240, 192));
}
BENCHMARK(FillRoomSizedBuffer)->Unit(benchmark::kMicrosecond);

struct Ratios {
    double room = 0;
    double scene = 0;
    double roomSeconds = 0;
    double sceneSeconds = 0;
};

Ratios measure(int rounds) {
    double room = bench::notMeasured, roomFill = bench::notMeasured;
    double scene = bench::notMeasured, sceneFill = bench::notMeasured;
    for (int i = 0; i < rounds; ++i) {
        bench::keepFastest(room,
                           [i] { benchmark::DoNotOptimize(RoomPixels::room(busyRoom(i), theme(), pets())); });
        bench::keepFastest(roomFill, [] { benchmark::DoNotOptimize(filled(240, 192)); });
        bench::keepFastest(scene, [i] {
            benchmark::DoNotOptimize(
                ScenePixels::scene(busyScene(), sceneWidth, sceneHeight, theme(), sceneInput(i)));
        });
        bench::keepFastest(sceneFill, [] { benchmark::DoNotOptimize(filled(sceneWidth, sceneHeight)); });
    }
    return {room / roomFill, scene / sceneFill, room, scene};
}

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    const Ratios ratios = measure(200);
    std::printf(
        "room_render: room image %.1f us, %.1f times filling a 240x192 buffer (goal: at most 20); "
        "scene frame %.2f us, %.1f times filling a %lldx%lld buffer (goal: at most 20)\n",
        ratios.roomSeconds * 1e6, ratios.room, ratios.sceneSeconds * 1e6, ratios.scene,
        static_cast<long long>(sceneWidth), static_cast<long long>(sceneHeight));
    return 0;
}
