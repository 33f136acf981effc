// Writing and reading "journey.json" after a year of the day step from Shanghai with the bundled
// content: the whole file, every letter, day record and ride ticket. Writing includes the text dump,
// reading the text parse and every check. "bytes" is the file's size; "vs_parse" and "vs_dump" set
// the record's reading and writing against the bare parse and dump of the same document.

#include <benchmark/benchmark.h>

#include <filesystem>
#include <string>

#include "RoamCore/Catalog/CityCatalog.hpp"
#include "RoamCore/Journey/JourneySave.hpp"
#include "bench/BenchSupport.hpp"
// The simulation driver of the tests, compiled into this program as it is.
#include "tests/RoamCore/Journey/JourneySimulation.cpp"

namespace {

const roam::JourneyState& yearJourney() {
    static const roam::JourneyState journey = [] {
        static const roam::CityCatalog catalog =
            roam::CityCatalog::load(std::filesystem::path(TALLYROAM_SOURCE_DIR) / "Resources/Content");
        roam::test::JourneySimulation simulation(catalog, roam::test::SimulationOptions{});
        simulation.run();
        return simulation.journey();
    }();
    return journey;
}

void WriteTheYearFile(benchmark::State& state) {
    const roam::JourneyState& journey = yearJourney();
    std::string file;
    for (auto _ : state) {
        file = roam::JourneySave::encodeText(journey);
        benchmark::DoNotOptimize(file.data());
    }
    const roam::Json document = roam::parseJson(file);
    const double bare = bench::meanSeconds([&] { benchmark::DoNotOptimize(roam::dumpJson(document)); }, 5);
    const double ours =
        bench::meanSeconds([&] { benchmark::DoNotOptimize(roam::JourneySave::encodeText(journey)); }, 5);
    state.counters["bytes"] = static_cast<double>(file.size());
    state.counters["vs_dump"] = ours / bare;
}

void ReadTheYearFile(benchmark::State& state) {
    const std::string file = roam::JourneySave::encodeText(yearJourney());
    for (auto _ : state) {
        roam::JourneyState read = roam::JourneySave::decodeText(file);
        benchmark::DoNotOptimize(read.letters.data());
    }
    const double bare = bench::meanSeconds([&] { benchmark::DoNotOptimize(roam::parseJson(file)); }, 5);
    const double ours =
        bench::meanSeconds([&] { benchmark::DoNotOptimize(roam::JourneySave::decodeText(file)); }, 5);
    state.counters["bytes"] = static_cast<double>(file.size());
    state.counters["vs_parse"] = ours / bare;
}

BENCHMARK(WriteTheYearFile)->Unit(benchmark::kMillisecond);
BENCHMARK(ReadTheYearFile)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
