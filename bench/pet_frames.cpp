// Drawing the pet: one animation frame of a dressed teen in the nightcap (every pass the renderer
// has), a bare hatchling frame, and the validated load of the bundled pet content that precedes
// every world load. A floating pet animates a few frames a second, so a frame must cost far less
// than a millisecond; callers cache pictures, but a cache miss must not show. The dressed frame is set
// against the baseline of filling a picture of its size pixel by pixel, printed at the end.

#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <map>
#include <string>

#include "RoamCore/Content/Pets/PetCatalog.hpp"
#include "RoamCore/Display/Pets/PetPixels.hpp"
#include "bench/BenchSupport.hpp"
#include "tools/support/SourceDir.hpp"

namespace {

namespace fs = std::filesystem;
using namespace roam;

const fs::path& bundledDirectory() {
    static const fs::path directory = fs::path(TALLYROAM_SOURCE_DIR) / "Resources/Content";
    return directory;
}

const PetCatalog& bundledPets() {
    static const PetCatalog catalog = PetCatalog::load(bundledDirectory());
    return catalog;
}

PetAppearance dressedTeen(const PetCatalog& catalog) {
    std::map<WardrobeSlot, std::string> wearing;
    for (const WardrobeItem& item : catalog.playerWardrobe())
        wearing.emplace(item.slot, item.id);
    return PetAppearance{.form = PetForm::teen,
                         .identity = TravellerIdentity::gourmet,
                         .nightcap = true,
                         .wearing = wearing,
                         .raincoat = true};
}

PixelBuffer dressedTeenFrame(const PetCatalog& catalog, const PetAppearance& look) {
    return PetPixels::frame(PetID{"snail"}, PetFrame::stepLeft, catalog, look);
}

// The floor any renderer stands on: a picture of the same size made and every pixel set.
PixelBuffer filled(std::int64_t width, std::int64_t height) {
    PixelBuffer buffer = PixelBuffer::transparent(width, height);
    for (auto& pixel : buffer.pixels)
        pixel = 0x336699u;
    return buffer;
}

void DressedTeenFrame(benchmark::State& state) {
    const PetCatalog& catalog = bundledPets();
    const PetAppearance look = dressedTeen(catalog);
    for (auto _ : state)
        benchmark::DoNotOptimize(dressedTeenFrame(catalog, look));
}
BENCHMARK(DressedTeenFrame);

void FillOfTheSameSize(benchmark::State& state) {
    const PixelBuffer frame = dressedTeenFrame(bundledPets(), dressedTeen(bundledPets()));
    for (auto _ : state)
        benchmark::DoNotOptimize(filled(frame.width, frame.height));
}
BENCHMARK(FillOfTheSameSize);

void BareHatchlingFrame(benchmark::State& state) {
    const PetCatalog& catalog = bundledPets();
    for (auto _ : state)
        benchmark::DoNotOptimize(PetPixels::frame(PetID{"pigeon"}, PetFrame::bob, catalog, {}));
}
BENCHMARK(BareHatchlingFrame);

void LoadBundledPets(benchmark::State& state) {
    for (auto _ : state)
        benchmark::DoNotOptimize(PetCatalog::load(bundledDirectory()));
}
BENCHMARK(LoadBundledPets)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    if (!bench::runRegistered(argc, argv))
        return 1;
    const PetCatalog& catalog = bundledPets();
    const PetAppearance look = dressedTeen(catalog);
    const PixelBuffer frame = dressedTeenFrame(catalog, look);
    double drawn = bench::notMeasured;
    double fill = bench::notMeasured;
    for (int round = 0; round < 200; ++round) {
        bench::keepFastest(drawn, [&] { benchmark::DoNotOptimize(dressedTeenFrame(catalog, look)); });
        bench::keepFastest(fill, [&] { benchmark::DoNotOptimize(filled(frame.width, frame.height)); });
    }
    std::printf("\npet frame %lldx%lld: dressed teen %.1f us, fill of the same size %.1f us, ratio %.1f "
                "(fastest of 200 rounds)\n",
                static_cast<long long>(frame.width), static_cast<long long>(frame.height), drawn * 1e6, fill * 1e6,
                drawn / fill);
    return 0;
}
