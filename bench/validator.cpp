// The full validation of the shipped content directory, and the catalog load of the same directory
// it is compared with. A content pack is validated once when it is installed and the catalog is
// loaded at every start, so the ratio says what installing a pack costs in starts' worth of time.
// The ratio is printed after Google Benchmark's table from interleaved best-of runs, with the build of
// the remote content validator over the loaded catalog, which every start pays as well (off the main
// thread: it reads every JSON file of the directory for the ids remote content may not take).

#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>

#include "RoamCore/Content/Catalog/CityCatalog.hpp"
#include "RoamCore/Content/Remote/RemoteContentValidator.hpp"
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

const roam::CityCatalog& shippedCatalog() {
    static const roam::CityCatalog catalog = roam::CityCatalog::load(bundledDirectory(), bundledDirectory());
    return catalog;
}

void BM_BuildRemoteValidator(benchmark::State& state) {
    for (auto _ : state) {
        roam::RemoteContentValidator validator(bundledDirectory(), shippedCatalog());
        benchmark::DoNotOptimize(validator);
    }
}
BENCHMARK(BM_BuildRemoteValidator)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    double validation = bench::notMeasured;
    double load = bench::notMeasured;
    double remote = bench::notMeasured;
    for (int round = 0; round < 5; ++round) {
        bench::keepFastest(validation, [] { roam::ContentValidator::validate(bundledDirectory()); });
        bench::keepFastest(load, [] { roam::CityCatalog::load(bundledDirectory(), bundledDirectory()); });
        bench::keepFastest(remote,
                           [] { roam::RemoteContentValidator(bundledDirectory(), shippedCatalog()); });
    }
    std::printf(
        "validator: full validation %.1f ms, catalog load %.1f ms, ratio %.2f; remote validator build "
        "%.1f ms\n",
        validation * 1e3, load * 1e3, validation / load, remote * 1e3);
    return 0;
}
