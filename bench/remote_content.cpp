// A hub delivery that is one long follow-up chain: each story follows up a reply of the next and the
// last one fails, so every story falls with it. The gate settles the chain in one walk; the ratio
// printed after Google Benchmark's table compares 20,000 stories with 2,000 (10 for a linear gate).
//
// Then the remote souvenirs a data folder gathers over many deliveries: 1, 16 and 64 for every city
// of the bundled catalog, judged city by city as the start does with the archive. The table prints
// the cost per entry at each size and the ratio of the largest per-entry cost to the smallest, which
// stays near 1 for a gate linear in the entries (at most 2 allowed for noise and cache effects). A gate
// that pays for the whole content at every city shows in the cost per entry itself: milliseconds
// rather than microseconds.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "RoamCore/Content/Remote/RemoteContentValidator.hpp"
#include "bench/BenchSupport.hpp"
#include "tools/support/SourceDir.hpp"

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

// `perCity` plain souvenirs for each city of the catalog, grouped by city in id order as the
// archive hands them to the gate.
roam::RemoteContentValidator::Deliveries souvenirsInEveryCity(int perCity) {
    roam::RemoteContentValidator::Deliveries byCity;
    for (const roam::City& city : validator().catalog.all()) {
        std::vector<std::string>& entries = byCity[city.id];
        for (int index = 0; index < perCity; ++index)
            entries.push_back(
                R"({"kind":"souvenir","rarity":"uncommon","icon":"shell","cityId":")" + city.id +
                R"(","names":{"en":"Moss jar","zh-Hans":"苔藓瓶"},)"
                R"("descriptions":{"en":"Green in glass.","zh-Hans":"玻璃里的一点绿。"},"id":")" +
                city.id + "-s" + std::to_string(index) + R"("})");
    }
    return byCity;
}

roam::RemoteCityContent acceptingEveryCity(const roam::RemoteContentValidator::Deliveries& byCity) {
    return validator().accepting(byCity, {});
}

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

    constexpr std::array<int, 3> perCity{1, 16, 64};
    std::array<roam::RemoteContentValidator::Deliveries, 3> spreads;
    std::array<double, 3> times{};
    std::array<std::size_t, 3> counts{};
    for (std::size_t size = 0; size < perCity.size(); ++size) {
        spreads[size] = souvenirsInEveryCity(perCity[size]);
        times[size] = bench::notMeasured;
        counts[size] = spreads[size].size() * static_cast<std::size_t>(perCity[size]);
    }
    std::size_t accepted = 0;
    for (int round = 0; round < 3; ++round)
        for (std::size_t size = 0; size < perCity.size(); ++size)
            bench::keepFastest(times[size],
                               [&] { accepted = acceptingEveryCity(spreads[size]).items.size(); });
    std::printf("remote_content: souvenirs in each of %zu cities\n", spreads[0].size());
    for (std::size_t size = 0; size < perCity.size(); ++size)
        std::printf("  %2d per city: %6zu entries %9.1f ms  %6.2f us per entry\n", perCity[size],
                    counts[size], times[size] * 1e3, times[size] / static_cast<double>(counts[size]) * 1e6);
    std::array<double, 3> perEntry{};
    for (std::size_t size = 0; size < perCity.size(); ++size)
        perEntry[size] = times[size] / static_cast<double>(counts[size]);
    const auto [smallest, largest] = std::minmax_element(perEntry.begin(), perEntry.end());
    std::printf(
        "remote_content: largest per-entry cost / smallest %.2f (linear: at most 2), %zu of %zu accepted at "
        "64\n",
        *largest / *smallest, accepted, counts[2]);
    return 0;
}
