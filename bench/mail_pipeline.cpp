// The mail workflow over the two-year mail simulation of the tests (Shanghai, the bundled content, the
// user opening, reading and answering as the simulation draws it; no saves). "workflow_per_day" is the
// time of the day's mail workflow (the daily mail pipeline, its settlements and the journey's
// bookkeeping, at the workflow's runs and at the user's openings) for one simulated day; "sync_per_day" the
// time of the same day's scans (`sync`) in the same run (the day step alone, timed inside the simulation);
// "ratio_to_sync" the first over the second.

#include <benchmark/benchmark.h>

#include <filesystem>

#include "RoamCore/Content/Catalog/CityCatalog.hpp"
// The mail simulation (a fixture of the core) over the bundled content.
#include "tools/support/Letters/MailFixture.hpp"

namespace {

void MailWorkflowOverTwoYears(benchmark::State& state) {
    roam::fixtures::MailSimulationOptions options;
    options.journey.days = 730;
    options.saves = false;
    double workflow = 0;
    double sync = 0;
    std::int64_t days = 0;
    for (auto _ : state) {
        roam::fixtures::MailSimulation simulation(roam::test::bundledCatalog(), options);
        // No hooks: a hook after every scan would have the simulation copy the journey for it.
        simulation.run();
        sync += simulation.simulation().syncSeconds();
        workflow += simulation.workflowSeconds();
        days += options.journey.days;
        benchmark::DoNotOptimize(simulation.care().processedLetterIds.size());
    }
    const double perDay = static_cast<double>(days);
    state.counters["workflow_per_day"] = benchmark::Counter(workflow / perDay);
    state.counters["sync_per_day"] = benchmark::Counter(sync / perDay);
    state.counters["ratio_to_sync"] = benchmark::Counter(sync > 0 ? workflow / sync : 0);
}
BENCHMARK(MailWorkflowOverTwoYears)->Unit(benchmark::kMillisecond)->Iterations(2);

}  // namespace

BENCHMARK_MAIN();
