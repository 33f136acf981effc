// Reading the city table against the floor of merely cutting its bytes at TAB and LF.
// Prints rows per second for both and the ratio reader / split (goal: at most 3), taken from
// rounds that run the reader, the split and the records alone one after another, so that load
// from other processes falls on each alike.

#include <benchmark/benchmark.h>

#include <array>
#include <cstdio>
#include <cstring>
#include <string>
#include <string_view>

#include "RoamCore/Records/World/CityContent.hpp"
#include "bench/BenchSupport.hpp"

namespace {

constexpr int kRows = 7400;

// A table shaped like the shipped one: Wikidata ids, six-decimal coordinates, short names in both
// languages with one in five long enough to leave the small-string buffer.
const std::string& syntheticTable() {
    static const std::string table = [] {
        static const char* const continents[] = {"asia",    "europe",        "africa",
                                                 "oceania", "north-america", "south-america"};
        static const char* const zhNames[] = {"上海", "巴黎", "里昂", "圣地亚哥-德孔波斯特拉", "开普敦"};
        std::string out = "id\tlat\tlon\tcountryCode\tcontinent\ttier\ten\tzh\n";
        char line[256];
        for (int i = 0; i < kRows; ++i) {
            const double lat = -55.0 + (i * 37 % 13900) / 100.0;
            const double lon = -179.5 + (i * 91 % 35900) / 100.0;
            const char* en = i % 5 == 0 ? "Santiago de Compostela" : "Ville";
            std::snprintf(line, sizeof line, "q%d\t%.6f\t%.6f\t%c%c\t%s\t%d\t%s %d\t%s\n", 1000 + i * 7, lat,
                          lon, 'A' + i % 26, 'A' + (i / 26) % 26, continents[i % 6], 1 + i % 4, en, i,
                          zhNames[i % 5]);
            out += line;
        }
        return out;
    }();
    return table;
}

void ReadCityTable(benchmark::State& state) {
    const std::string& table = syntheticTable();
    for (auto _ : state) {
        std::vector<roam::City> rows = roam::CityContent::parseBaseRows(table);
        benchmark::DoNotOptimize(rows.data());
    }
    state.SetItemsProcessed(state.iterations() * kRows);
    state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(table.size()));
}
BENCHMARK(ReadCityTable);

// The floor: find every TAB and LF with memchr and touch each field, nothing else.
void splitWithMemchr(const std::string& table) {
    std::size_t fields = 0;
    std::size_t bytes = 0;
    const char* cursor = table.data();
    const char* const end = cursor + table.size();
    while (cursor < end) {
        const char* lineEnd = static_cast<const char*>(std::memchr(cursor, '\n', end - cursor));
        if (lineEnd == nullptr) {
            lineEnd = end;
        }
        const char* field = cursor;
        for (;;) {
            const char* tab = static_cast<const char*>(std::memchr(field, '\t', lineEnd - field));
            const char* fieldEnd = tab ? tab : lineEnd;
            const std::string_view view(field, static_cast<std::size_t>(fieldEnd - field));
            benchmark::DoNotOptimize(view.data());
            bytes += view.size();
            ++fields;
            if (tab == nullptr) {
                break;
            }
            field = tab + 1;
        }
        cursor = lineEnd + 1;
    }
    benchmark::DoNotOptimize(fields);
    benchmark::DoNotOptimize(bytes);
}

void SplitWithMemchr(benchmark::State& state) {
    const std::string& table = syntheticTable();
    for (auto _ : state) {
        splitWithMemchr(table);
    }
    state.SetItemsProcessed(state.iterations() * kRows);
    state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(table.size()));
}
BENCHMARK(SplitWithMemchr);

// What the records alone cost: the same 7,400 City values built from fields cut in advance, with
// no scanning or number parsing. The reader cannot be faster than this.
using Fields = std::vector<std::array<std::string_view, 8>>;

const Fields& fieldsCutInAdvance() {
    static const Fields rows = [] {
        const std::string& table = syntheticTable();
        Fields out;
        const char* cursor = table.data() + table.find('\n') + 1;
        const char* const end = table.data() + table.size();
        while (cursor < end) {
            const char* lineEnd = static_cast<const char*>(std::memchr(cursor, '\n', end - cursor));
            std::array<std::string_view, 8>& fields = out.emplace_back();
            for (std::size_t i = 0; i < 8; ++i) {
                const char* tab = static_cast<const char*>(std::memchr(cursor, '\t', lineEnd - cursor));
                const char* fieldEnd = tab ? tab : lineEnd;
                fields[i] = std::string_view(cursor, static_cast<std::size_t>(fieldEnd - cursor));
                cursor = fieldEnd + 1;
            }
        }
        return out;
    }();
    return rows;
}

void buildRecords(const Fields& rows) {
    std::vector<roam::City> cities;
    cities.reserve(rows.size());
    for (const auto& fields : rows) {
        // Built in its slot, as the reader builds it.
        roam::City& city = cities.emplace_back();
        city.id.append(fields[0]);
        city.status.append("active");
        city.countryCode.append(fields[3]);
        city.continent.append(fields[4]);
        city.level.append("basic");
        city.names.assignContentTexts(fields[6], fields[7]);
        city.wikidata.emplace(city.id);
    }
    benchmark::DoNotOptimize(cities.data());
}

void BuildRecordsOnly(benchmark::State& state) {
    const Fields& rows = fieldsCutInAdvance();
    for (auto _ : state) {
        buildRecords(rows);
    }
    state.SetItemsProcessed(state.iterations() * kRows);
}
BENCHMARK(BuildRecordsOnly);

// The fastest of `rounds` rounds for each side; each round runs all three once.
struct Fastest {
    double reader = bench::notMeasured;
    double split = bench::notMeasured;
    double records = bench::notMeasured;
};

Fastest measure(int rounds) {
    const std::string& table = syntheticTable();
    const Fields& rows = fieldsCutInAdvance();
    Fastest fastest;
    for (int i = 0; i < rounds; ++i) {
        bench::keepFastest(fastest.reader, [&] {
            std::vector<roam::City> cities = roam::CityContent::parseBaseRows(table);
            benchmark::DoNotOptimize(cities.data());
        });
        bench::keepFastest(fastest.split, [&] { splitWithMemchr(table); });
        bench::keepFastest(fastest.records, [&] { buildRecords(rows); });
    }
    return fastest;
}

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) {
        return 1;
    }
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    const Fastest fastest = measure(200);
    std::printf("\ncity table: %d rows, %zu bytes (fastest of 200 rounds)\n", kRows, syntheticTable().size());
    std::printf("reader: %.0f rows/s\n", kRows / fastest.reader);
    std::printf("memchr split: %.0f rows/s\n", kRows / fastest.split);
    std::printf("ratio reader/split: %.2f (goal <= 3)\n", fastest.reader / fastest.split);
    std::printf("ratio records alone/split: %.2f (the floor the records set)\n",
                fastest.records / fastest.split);
    return 0;
}
