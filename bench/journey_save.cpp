// Writing and reading "journey.json" after one and three years of the day step from Shanghai with
// the bundled content: the whole file, every letter, day record and ride ticket. Writing includes the
// text, reading the text parse and every check. "bytes" is the file's size; "vs_parse" and "vs_dump"
// set the record's reading and writing against the bare parse and dump of the same document (goal:
// at most 1.5). The save store's load and save of the three-year file are set against that reading
// and writing plus the file's own read, or its write and flush ("vs_base", goal: at most 2).

#include <benchmark/benchmark.h>

#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>

#include "RoamCore/Aggregates/Journey/JourneySave.hpp"
#include "RoamCore/Content/Catalog/CityCatalog.hpp"
#include "RoamCore/Engines/Journey/JourneyMigrations.hpp"
#include "RoamCore/Engines/Journey/JourneySaveCodec.hpp"
#include "RoamCore/Engines/Save/SaveStore.hpp"
#include "RoamCore/Records/Save/PrivateStorage.hpp"
#include "RoamCore/Support/FileRead.hpp"
#include "bench/BenchSupport.hpp"
// The journey simulation, a fixture of the core.
#include "RoamCore/Engines/Simulation/JourneySimulation.hpp"
#include "tools/support/SourceDir.hpp"

namespace {

namespace fs = std::filesystem;

const roam::CityCatalog& catalog() {
    static const roam::CityCatalog loaded =
        roam::CityCatalog::load(fs::path(TALLYROAM_SOURCE_DIR) / "Resources/Content");
    return loaded;
}

roam::JourneyState simulated(int days) {
    roam::fixtures::SimulationOptions options;
    options.days = days;
    roam::fixtures::JourneySimulation simulation(catalog(), options);
    simulation.run();
    return simulation.journey();
}

const roam::JourneyState& yearJourney() {
    static const roam::JourneyState journey = simulated(365);
    return journey;
}

const roam::JourneyState& threeYearJourney() {
    static const roam::JourneyState journey = simulated(3 * 365);
    return journey;
}

struct Ratio {
    double ours = bench::notMeasured;
    double base = bench::notMeasured;
    double value() const { return ours / base; }
};

// Best of interleaved rounds, so that load from other processes falls on both sides alike.
template <class Ours, class Base>
Ratio measure(Ours&& ours, Base&& base, int rounds = 5) {
    Ratio ratio;
    for (int i = 0; i < rounds; ++i) {
        bench::keepFastest(ratio.ours, ours);
        bench::keepFastest(ratio.base, base);
    }
    return ratio;
}

Ratio writing(const roam::JourneyState& journey) {
    const roam::Json document = roam::parseJson(roam::JourneySave::encodeText(journey));
    return measure([&] { benchmark::DoNotOptimize(roam::JourneySave::encodeText(journey)); },
                   [&] { benchmark::DoNotOptimize(roam::dumpJson(document)); });
}

Ratio reading(const roam::JourneyState& journey) {
    const std::string file = roam::JourneySave::encodeText(journey);
    return measure([&] { benchmark::DoNotOptimize(roam::JourneySave::decodeText(file)); },
                   [&] { benchmark::DoNotOptimize(roam::parseJson(file)); });
}

void write(benchmark::State& state, const roam::JourneyState& journey) {
    std::string file;
    for (auto _ : state) {
        file = roam::JourneySave::encodeText(journey);
        benchmark::DoNotOptimize(file.data());
    }
    state.counters["bytes"] = static_cast<double>(file.size());
    state.counters["vs_dump"] = writing(journey).value();
}

void read(benchmark::State& state, const roam::JourneyState& journey) {
    const std::string file = roam::JourneySave::encodeText(journey);
    for (auto _ : state) {
        roam::JourneyState read = roam::JourneySave::decodeText(file);
        benchmark::DoNotOptimize(read.letters.data());
    }
    state.counters["bytes"] = static_cast<double>(file.size());
    state.counters["vs_parse"] = reading(journey).value();
}

void WriteTheYearFile(benchmark::State& state) {
    write(state, yearJourney());
}
void ReadTheYearFile(benchmark::State& state) {
    read(state, yearJourney());
}
void WriteTheThreeYearFile(benchmark::State& state) {
    write(state, threeYearJourney());
}
void ReadTheThreeYearFile(benchmark::State& state) {
    read(state, threeYearJourney());
}

// A save store over a private folder of its own, removed with it.
class StoreFolder {
  public:
    StoreFolder() {
        std::string pattern = (fs::temp_directory_path() / "journey-save-bench-XXXXXX").string();
        if (::mkdtemp(pattern.data()) == nullptr)
            std::abort();
        root_ = pattern;
        store_ = std::make_unique<roam::SaveStore>(
            root_ / "data",
            roam::SaveStore::Options{.now = [] { return roam::Instant{757'000'000}; },
                                     .journeyMigrations = roam::JourneyMigrations::saveMigrations(catalog()),
                                     .careMigrations = roam::SaveMigrations(roam::CareState::currentVersion),
                                     .journeyCodec = roam::JourneySave::codec()});
        store_->load();
        roam::PrivateStorage::createDirectory(root_ / "plain");
    }
    ~StoreFolder() {
        std::error_code ignored;
        fs::remove_all(root_, ignored);
    }
    roam::SaveStore& store() { return *store_; }
    fs::path plainFile() const { return root_ / "plain" / "journey.json"; }

  private:
    fs::path root_;
    std::unique_ptr<roam::SaveStore> store_;
};

void StoreSaveTheThreeYearFile(benchmark::State& state) {
    const roam::JourneyState& journey = threeYearJourney();
    StoreFolder folder;
    for (auto _ : state)
        folder.store().save(journey);
    const Ratio ratio = measure([&] { folder.store().save(journey); },
                                [&] {
                                    roam::PrivateStorage::writeReplacingAtomically(
                                        roam::JourneySave::encodeText(journey), folder.plainFile());
                                });
    state.counters["vs_base"] = ratio.value();
}

void StoreLoadTheThreeYearFile(benchmark::State& state) {
    const roam::JourneyState& journey = threeYearJourney();
    StoreFolder folder;
    folder.store().save(journey);
    roam::PrivateStorage::writeReplacingAtomically(roam::JourneySave::encodeText(journey),
                                                   folder.plainFile());
    for (auto _ : state) {
        folder.store().load();
        benchmark::DoNotOptimize(folder.store().journey().record());
    }
    if (folder.store().journey().record() == nullptr || *folder.store().journey().record() != journey)
        state.SkipWithError("the store did not load the journey it saved");
    const Ratio ratio = measure([&] { folder.store().load(); },
                                [&] {
                                    const std::string bytes = roam::readRegularFile(
                                        folder.plainFile(), roam::SaveArchive::maximumBytes, "bench");
                                    benchmark::DoNotOptimize(roam::JourneySave::decodeText(bytes));
                                });
    state.counters["vs_base"] = ratio.value();
}

BENCHMARK(WriteTheYearFile)->Unit(benchmark::kMillisecond);
BENCHMARK(ReadTheYearFile)->Unit(benchmark::kMillisecond);
BENCHMARK(WriteTheThreeYearFile)->Unit(benchmark::kMillisecond);
BENCHMARK(ReadTheThreeYearFile)->Unit(benchmark::kMillisecond);
BENCHMARK(StoreSaveTheThreeYearFile)->Unit(benchmark::kMillisecond);
BENCHMARK(StoreLoadTheThreeYearFile)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
