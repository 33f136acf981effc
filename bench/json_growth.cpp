// How decoding time grows with the input, for shapes an attacker would pick and for plain growth: a
// usage report and a journey file with a large array a hundred levels down in an ignored key, the
// same with a chain of objects nested past the limit (refused early), and a report with more days.
// Each shape is decoded at sizes doubling from 48 KB; the table after Google Benchmark's own gives
// the time at each size and its ratio to the size before: about 2 when decoding is linear, 4 when
// it is quadratic.

#include <benchmark/benchmark.h>

#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "RoamCore/Aggregates/Journey/JourneySave.hpp"
#include "RoamCore/Records/Usage/RazizuziGraph.hpp"
#include "bench/BenchSupport.hpp"

namespace {

constexpr std::size_t smallestBytes = 48 * 1024;
constexpr int doublings = 4;

// `depth` objects under "a", each with a sibling after its child, around `innermost`.
std::string chained(std::size_t depth, const std::string& innermost) {
    std::string text;
    for (std::size_t i = 0; i < depth; ++i)
        text += "{\"a\":";
    text += innermost;
    for (std::size_t i = 0; i < depth; ++i)
        text += ",\"b\":1}";
    return text;
}

// An array of small numbers of about `bytes` bytes.
std::string bigArray(std::size_t bytes) {
    std::string text = "[1";
    while (text.size() + 2 < bytes)
        text += ",1";
    return text + "]";
}

std::string reportWith(const std::string& extra) {
    return R"({"extra":)" + extra + R"(,"contributions":[]})";
}

std::string reportOfDays(std::size_t bytes) {
    std::string text = R"({"contributions":[)";
    for (int day = 0; text.size() < bytes; ++day) {
        text += std::string(day == 0 ? "" : ",") + R"({"date":"2025-01-01","activeTimeMs":)" +
                std::to_string(day) +
                R"(,"clients":[{"client":"claude","modelId":"m","tokens":{"input":12,"output":34}}]})";
    }
    return text + "]}";
}

const std::string& journeyText() {
    static const std::string text = [] {
        roam::JourneyState journey;
        journey.pet = roam::PetID{"mochi"};
        journey.startDate = "2025-03-01";
        journey.openDate = "2025-03-04";
        journey.homeCityId = "shanghai";
        journey.currentCityId = "shanghai";
        journey.targetCityId = "kyoto";
        journey.legCost = 1'000;
        return roam::JourneySave::encodeText(journey);
    }();
    return text;
}

std::string journeyWith(const std::string& extra) {
    return "{\"extra\":" + extra + "," + journeyText().substr(1);
}

struct Shape {
    const char* name;
    std::function<std::string(std::size_t bytes)> make;
    std::function<void(const std::string&)> decode;
};

void decodeReport(const std::string& bytes) {
    try {
        benchmark::DoNotOptimize(roam::RazizuziGraph::parse(bytes));
    } catch (const roam::DecodingError&) {
    }
}

void decodeJourney(const std::string& bytes) {
    try {
        benchmark::DoNotOptimize(roam::JourneySave::decodeText(bytes));
    } catch (const roam::DecodingError&) {
    }
}

const std::vector<Shape>& shapes() {
    static const std::vector<Shape> list{
        {"report, array 100 deep", [](std::size_t n) { return reportWith(chained(100, bigArray(n))); },
         decodeReport},
        {"report, chain of objects", [](std::size_t n) { return reportWith(chained(n / 12, "0")); },
         decodeReport},
        {"report, days", reportOfDays, decodeReport},
        {"journey, array 100 deep", [](std::size_t n) { return journeyWith(chained(100, bigArray(n))); },
         decodeJourney},
        {"journey, chain of objects", [](std::size_t n) { return journeyWith(chained(n / 12, "0")); },
         decodeJourney},
    };
    return list;
}

void DecodeAtSize(benchmark::State& state) {
    const Shape& shape = shapes()[static_cast<std::size_t>(state.range(0))];
    const std::string bytes = shape.make(smallestBytes << state.range(1));
    for (auto _ : state)
        shape.decode(bytes);
    state.SetLabel(shape.name);
    state.counters["bytes"] = static_cast<double>(bytes.size());
}
BENCHMARK(DecodeAtSize)->ArgsProduct({{0, 1, 2, 3, 4}, {0, 1, 2, 3}})->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    for (const Shape& shape : shapes()) {
        std::printf("%-28s", shape.name);
        double before = 0;
        for (int step = 0; step < doublings; ++step) {
            const std::string bytes = shape.make(smallestBytes << step);
            double best = bench::notMeasured;
            for (int round = 0; round < 9; ++round)
                bench::keepFastest(best, [&] { shape.decode(bytes); });
            std::printf("  %4zu KB %7.2f ms", bytes.size() / 1024, best * 1e3);
            if (step > 0)
                std::printf(" (x%.2f)", best / before);
            before = best;
        }
        std::printf("\n");
    }
    return 0;
}
