// How fast the usage report of ten years (3,650 days of 12 rows) is read, and how that compares to a
// bare nlohmann::json::parse of the same bytes. The parser checks every key and type and builds the
// records; the goal is at most 1.5 times the bare parse. Prints the ratio as the counter "vs_parse" and
// once more at the end.

#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdio>
#include <nlohmann/json.hpp>
#include <string>

#include "RoamCore/Records/Usage/RazizuziGraph.hpp"
#include "bench/BenchSupport.hpp"

namespace {

constexpr int reportDays = 3650;
constexpr int rowsPerDay = 12;

// A report shaped like the usage tool's: every optional key present on most rows, a few left out or
// null, and some keys the parser ignores.
std::string syntheticReport() {
    const char* clients[] = {"claude", "codex", "gemini", "cursor", "opencode", "amp"};
    const char* models[] = {"claude-opus-4-5", "claude-sonnet-4-5", "gpt-5-codex", "gemini-2.5-pro"};
    std::uint64_t state = 0x5eed'0f'da11'e5ULL;
    auto next = [&state] {
        state += 0x9E3779B97F4A7C15ULL;
        std::uint64_t z = state;
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ULL;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBULL;
        return z ^ (z >> 31);
    };
    std::string out = R"({"meta":{"version":"2.1.0","generatedAt":"2026-01-01T00:00:00Z"},"contributions":[)";
    for (int day = 0; day < reportDays; ++day) {
        if (day > 0) {
            out += ',';
        }
        const int year = 2016 + day / 365;
        const int dayOfYear = day % 365;
        char date[16];
        std::snprintf(date, sizeof date, "%04d-%02d-%02d", year, dayOfYear / 31 + 1, dayOfYear % 28 + 1);
        out += R"({"date":")";
        out += date;
        out += R"(","activeTimeMs":)" + std::to_string(next() % 40'000'000);
        out += R"(,"totals":{"tokens":)" + std::to_string(next() % 900'000'000) + R"(},"clients":[)";
        for (int row = 0; row < rowsPerDay; ++row) {
            if (row > 0) {
                out += ',';
            }
            out += R"({"client":")";
            out += clients[row % 6];
            out += '"';
            if (row % 7 == 3) {
                out += R"(,"modelId":null)";
            } else if (row % 11 != 5) {
                out += R"(,"modelId":")";
                out += models[(row + day) % 4];
                out += '"';
            }
            out += R"(,"tokens":{"input":)" + std::to_string(next() % 2'000'000);
            out += R"(,"output":)" + std::to_string(next() % 500'000);
            out += R"(,"cacheRead":)" + std::to_string(next() % 90'000'000);
            out += R"(,"cacheWrite":)" + std::to_string(next() % 4'000'000);
            out += R"(,"reasoning":)" + std::to_string(next() % 300'000) + "}";
            out += R"(,"cost":)" + std::to_string(static_cast<double>(next() % 100'000) / 1000.0);
            out += R"(,"messages":)" + std::to_string(next() % 900);
            out += R"(,"percentage":12.5})";
        }
        out += "]}";
    }
    out += "]}";
    return out;
}

const std::string& report() {
    static const std::string bytes = syntheticReport();
    return bytes;
}

struct Ratio {
    double details = bench::notMeasured;  // best time of parseDetails, seconds
    double bare = bench::notMeasured;     // best time of nlohmann::json::parse, seconds
};

// Best of interleaved rounds, so that load from other processes falls on both sides alike.
Ratio measureRatio(int rounds) {
    const std::string& bytes = report();
    Ratio ratio;
    for (int i = 0; i < rounds; ++i) {
        bench::keepFastest(ratio.bare, [&] { benchmark::DoNotOptimize(nlohmann::json::parse(bytes)); });
        bench::keepFastest(ratio.details,
                           [&] { benchmark::DoNotOptimize(roam::RazizuziGraph::parseDetails(bytes)); });
    }
    return ratio;
}

void BM_BareJsonParse(benchmark::State& state) {
    const std::string& bytes = report();
    for (auto _ : state) {
        benchmark::DoNotOptimize(nlohmann::json::parse(bytes));
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * bytes.size()));
}
BENCHMARK(BM_BareJsonParse)->Unit(benchmark::kMillisecond);

void BM_ParseDetails(benchmark::State& state) {
    const std::string& bytes = report();
    std::size_t days = 0;
    for (auto _ : state) {
        const std::vector<roam::DayDetail> details = roam::RazizuziGraph::parseDetails(bytes);
        days = details.size();
        benchmark::DoNotOptimize(details.data());
    }
    if (days != reportDays) {
        state.SkipWithError("wrong number of days");
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * bytes.size()));
    const Ratio ratio = measureRatio(3);
    state.counters["vs_parse"] = ratio.details / ratio.bare;
}
BENCHMARK(BM_ParseDetails)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) {
        return 1;
    }
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    const Ratio ratio = measureRatio(5);
    std::printf(
        "usage report: %.1f MB, parseDetails %.1f ms, bare nlohmann::json::parse %.1f ms, ratio %.2f "
        "(goal <= 1.5)\n",
        static_cast<double>(report().size()) / 1e6, ratio.details * 1e3, ratio.bare * 1e3,
        ratio.details / ratio.bare);
    return 0;
}
