// The full validation of the shipped content directory, and the catalog load of the same directory
// it is compared with. A content pack is validated once when it is installed and the catalog is
// loaded at every start, so the ratio says what installing a pack costs in starts' worth of time.
// The ratio is printed after Google Benchmark's table from interleaved best-of runs.

#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>

#include "RoamCore/Content/Catalog/CityCatalog.hpp"
#include "RoamCore/Records/Validation/ContentValidator.hpp"
#include "bench/BenchSupport.hpp"
#include "tools/support/SourceDir.hpp"

namespace {

namespace fs = std::filesystem;

const fs::path& bundledDirectory() {
    static const fs::path directory = fs::path(TALLYROAM_SOURCE_DIR) / "Resources/Content";
    return directory;
}

void BM_ValidateShippedContent(benchmark::State& state) {
    for (auto _ : state) {
        auto issues = roam::ContentValidator::validate(bundledDirectory());
        benchmark::DoNotOptimize(issues);
    }
}
BENCHMARK(BM_ValidateShippedContent)->Unit(benchmark::kMillisecond);

void BM_LoadShippedCatalog(benchmark::State& state) {
    for (auto _ : state) {
        auto catalog = roam::CityCatalog::load(bundledDirectory(), bundledDirectory());
        benchmark::DoNotOptimize(catalog);
    }
}
BENCHMARK(BM_LoadShippedCatalog)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    double validation = bench::notMeasured;
    double load = bench::notMeasured;
    for (int round = 0; round < 5; ++round) {
        bench::keepFastest(validation, [] { roam::ContentValidator::validate(bundledDirectory()); });
        bench::keepFastest(load, [] { roam::CityCatalog::load(bundledDirectory(), bundledDirectory()); });
    }
    std::printf("validator: full validation %.1f ms, catalog load %.1f ms, ratio %.2f\n", validation * 1e3,
                load * 1e3, validation / load);
    return 0;
}
