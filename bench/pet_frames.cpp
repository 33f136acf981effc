// Drawing the pet: one animation frame of a dressed teen in the nightcap (every pass the renderer
// has), a bare hatchling frame, and the validated load of the bundled pet content that precedes
// every world load. A floating pet animates a few frames a second, so a frame must cost far less
// than a millisecond; callers cache pictures, but a cache miss must not show.

#include <benchmark/benchmark.h>

#include <filesystem>
#include <map>
#include <string>

#include "RoamCore/Content/Pets/PetCatalog.hpp"
#include "RoamCore/Display/Pets/PetPixels.hpp"
#include "tests/SourceDir.hpp"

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

void DressedTeenFrame(benchmark::State& state) {
    const PetCatalog& catalog = bundledPets();
    std::map<WardrobeSlot, std::string> wearing;
    for (const WardrobeItem& item : catalog.playerWardrobe())
        wearing.emplace(item.slot, item.id);
    const PetAppearance look{.form = PetForm::teen,
                             .identity = TravellerIdentity::gourmet,
                             .nightcap = true,
                             .wearing = wearing,
                             .raincoat = true};
    for (auto _ : state)
        benchmark::DoNotOptimize(PetPixels::frame(PetID{"snail"}, PetFrame::stepLeft, catalog, look));
}
BENCHMARK(DressedTeenFrame);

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

BENCHMARK_MAIN();
