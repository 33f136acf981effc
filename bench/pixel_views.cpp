// What the pixel views pay on every clock tick and every map update: a pet frame from the image
// cache against drawing it into an image, and a journey map frame from its theme's cache against
// drawing a new one. Every pet on screen asks for its frame each tick, so a hit must cost next to
// nothing; a map is redrawn only when its marks change. Prints the two ratios after the table.

#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>

#include "BenchSupport.hpp"
#include "RoamCore/Content/Catalog/CityCatalog.hpp"
#include "RoamCore/Display/Pets/PetPixels.hpp"
#include "RoamCore/Records/World/ThemeDefinition.hpp"
#include "TallyRoam/Views/Map/PixelMap.hpp"
#include "TallyRoam/Views/Pixel/PixelImage.hpp"
#include "TallyRoam/Views/Sprites/Sprites.hpp"
#include "tools/support/SourceDir.hpp"

namespace {

namespace fs = std::filesystem;
using namespace roam;
using namespace roam::app;

const fs::path content = fs::path(TALLYROAM_SOURCE_DIR) / "Resources/Content";

const CityCatalog& catalog() {
    static const CityCatalog world = CityCatalog::load(content);
    return world;
}

AppTheme theme() {
    static const ThemeCatalog themes = ThemeCatalog::load(content / "themes");
    return AppTheme{themes.standard(ThemeScheme::light), ThemeScheme::light};
}

const Sprites::CacheKey teen{.pet = PetID{"snail"}, .form = PetForm::teen, .frame = PetFrame::stepLeft};

QImage drawnFrame() {
    return PixelImage::make(PetPixels::frame(teen.pet, teen.frame, catalog().pets(), {.form = teen.form}));
}

MapMarkers marks(int x) {
    MapMarkers markers;
    markers.home = {60, 25};
    markers.current = MapPoint{x, 20};
    for (int i = 0; i < 40; ++i)
        markers.routeAhead.push_back({20 + i, 30});
    return markers;
}

void PetFrameFromCache(benchmark::State& state) {
    Sprites::image(teen, catalog().pets());
    for (auto _ : state)
        benchmark::DoNotOptimize(Sprites::image(teen, catalog().pets()));
}
BENCHMARK(PetFrameFromCache);

void PetFrameDrawn(benchmark::State& state) {
    for (auto _ : state)
        benchmark::DoNotOptimize(drawnFrame());
}
BENCHMARK(PetFrameDrawn);

void MapFrameFromCache(benchmark::State& state) {
    const AppTheme light = theme();
    const MapMarkers same = marks(80);
    for (auto _ : state)
        benchmark::DoNotOptimize(PixelMap::image(MapViewport::world(), same, light, true));
}
BENCHMARK(MapFrameFromCache);

void MapFrameDrawn(benchmark::State& state) {
    const AppTheme light = theme();
    int x = 0;
    for (auto _ : state)  // a new position every time: the frame cache misses, the base still hits
        benchmark::DoNotOptimize(PixelMap::image(MapViewport::world(), marks(x++ % 100), light, true));
}
BENCHMARK(MapFrameDrawn);

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    double hit = bench::notMeasured, drawn = bench::notMeasured, mapHit = bench::notMeasured,
           mapDrawn = bench::notMeasured;
    const AppTheme light = theme();
    for (int round = 0; round < 20; ++round) {
        bench::keepFastest(hit, [] { benchmark::DoNotOptimize(Sprites::image(teen, catalog().pets())); });
        bench::keepFastest(drawn, [] { benchmark::DoNotOptimize(drawnFrame()); });
        PixelMap::image(MapViewport::world(), marks(80), light, true);  // the theme keeps one frame pair
        bench::keepFastest(mapHit, [&] { PixelMap::image(MapViewport::world(), marks(80), light, true); });
        bench::keepFastest(mapDrawn,
                           [&] { PixelMap::image(MapViewport::world(), marks(round), light, true); });
    }
    std::printf("pet frame drawn / from cache: %.0f\njourney map frame drawn / from cache: %.1f\n",
                drawn / hit, mapDrawn / mapHit);
    benchmark::Shutdown();
    return 0;
}
