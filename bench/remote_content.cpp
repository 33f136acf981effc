// A hub delivery that is one long follow-up chain: each story follows up a reply of the next and the
// last one fails, so every story falls with it. The gate settles the chain in one walk; the ratio
// printed after Google Benchmark's table compares 20,000 stories with 2,000 (10 for a linear gate).

#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "RoamCore/Content/Remote/RemoteContentValidator.hpp"
#include "bench/BenchSupport.hpp"
#include "tests/SourceDir.hpp"

namespace {

namespace fs = std::filesystem;

const roam::RemoteContentValidator& validator() {
    static const fs::path directory = fs::path(TALLYROAM_SOURCE_DIR) / "Resources/Content";
    static const roam::RemoteContentValidator shared(directory,
                                                     roam::CityCatalog::load(directory, directory));
    return shared;
}

std::vector<std::string> chain(int count) {
    std::vector<std::string> entries;
    entries.reserve(count);
    for (int link = 0; link < count; ++link) {
        const std::string id = "kyoto-c" + std::to_string(link);
        const std::string next = "kyoto-c" + std::to_string(link + 1) + "-a";
        const std::string fulfills = link + 1 < count ? "\"" + next + "\"" : "";
        const std::string tags = link + 1 < count ? "" : "\"moon\"";
        entries.push_back(
            R"({"version":1,"kind":"arrival","cityId":"kyoto","factIds":["fushimi-inari"],)"
            R"("requires":{},"text":{"en":"{pet} walks under the gates.","zh-Hans":"{pet}走过鸟居。"},)"
            R"("rewards":{"itemIds":[],"menuIds":[]},"id":")" +
            id + R"(","tags":[)" + tags + R"(],"fulfills":[)" + fulfills + R"(],"replies":[)" + R"({"id":")" +
            id + R"(-a","habit":"talkative","text":{"en":"Hi","zh-Hans":"嗨"}},)" + R"({"id":")" + id +
            R"(-b","habit":"observant","text":{"en":"Look","zh-Hans":"看"}}]})");
    }
    return entries;
}

void BM_FollowUpChain(benchmark::State& state) {
    const std::vector<std::string> entries = chain(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        auto content = validator().accepting(entries, "kyoto", {});
        benchmark::DoNotOptimize(content);
    }
    state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_FollowUpChain)->Arg(2'000)->Arg(20'000)->Unit(benchmark::kMillisecond)->Complexity();

}  // namespace

int main(int argc, char** argv) {
    if (!bench::runRegistered(argc, argv))
        return 1;
    const std::vector<std::string> small = chain(2'000);
    const std::vector<std::string> large = chain(20'000);
    double smallTime = bench::notMeasured;
    double largeTime = bench::notMeasured;
    for (int round = 0; round < 3; ++round) {
        bench::keepFastest(smallTime, [&] { validator().accepting(small, "kyoto", {}); });
        bench::keepFastest(largeTime, [&] { validator().accepting(large, "kyoto", {}); });
    }
    std::printf("remote_content: follow-up chain 2,000 stories %.1f ms, 20,000 stories %.1f ms, ratio %.1f\n",
                smallTime * 1e3, largeTime * 1e3, largeTime / smallTime);
    return 0;
}
