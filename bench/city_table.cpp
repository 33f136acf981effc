// Reading the city table against the floor of merely cutting its bytes at TAB and LF.
// Prints rows per second for both and the ratio reader / split (goal: at most 3).

#include <benchmark/benchmark.h>

#include <array>
#include <cstdio>
#include <cstring>
#include <map>
#include <string>
#include <string_view>

#include "RoamCore/World/CityContent.hpp"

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
// Several repetitions: the ratio takes the fastest of each, the figure least disturbed by other load.
BENCHMARK(ReadCityTable)->Repetitions(7);

// The floor: find every TAB and LF with memchr and touch each field, nothing else.
void SplitWithMemchr(benchmark::State& state) {
    const std::string& table = syntheticTable();
    for (auto _ : state) {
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
    state.SetItemsProcessed(state.iterations() * kRows);
    state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(table.size()));
}
BENCHMARK(SplitWithMemchr)->Repetitions(7);

// What the records alone cost: the same 7,400 City values built from fields cut in advance, with
// no scanning or number parsing. The reader cannot be faster than this.
void BuildRecordsOnly(benchmark::State& state) {
    const std::string& table = syntheticTable();
    std::vector<std::array<std::string_view, 8>> rows;
    const char* cursor = table.data() + table.find('\n') + 1;
    const char* const end = table.data() + table.size();
    while (cursor < end) {
        const char* lineEnd = static_cast<const char*>(std::memchr(cursor, '\n', end - cursor));
        std::array<std::string_view, 8>& fields = rows.emplace_back();
        for (std::size_t i = 0; i < 8; ++i) {
            const char* tab = static_cast<const char*>(std::memchr(cursor, '\t', lineEnd - cursor));
            const char* fieldEnd = tab ? tab : lineEnd;
            fields[i] = std::string_view(cursor, static_cast<std::size_t>(fieldEnd - cursor));
            cursor = fieldEnd + 1;
        }
    }
    for (auto _ : state) {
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
    state.SetItemsProcessed(state.iterations() * kRows);
}
BENCHMARK(BuildRecordsOnly)->Repetitions(7);

// Keeps each benchmark's fastest time per iteration so the ratio can be printed after the table.
class RatioReporter : public benchmark::ConsoleReporter {
  public:
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& run : runs) {
            if (run.run_type == Run::RT_Iteration && !run.error_occurred) {
                const double seconds = run.GetAdjustedCPUTime();
                auto [entry, added] = seconds_.emplace(run.run_name.function_name, seconds);
                if (!added && seconds < entry->second) {
                    entry->second = seconds;
                }
            }
        }
        ConsoleReporter::ReportRuns(runs);
    }
    void Finalize() override {
        ConsoleReporter::Finalize();
        const auto reader = seconds_.find("ReadCityTable");
        const auto split = seconds_.find("SplitWithMemchr");
        if (reader == seconds_.end() || split == seconds_.end() || split->second <= 0) {
            return;
        }
        // Both times are in the same unit, so the ratio and the rates need no conversion factor.
        const double perSecond = 1e9;  // default time unit is ns
        std::printf("\ncity table: %d rows, %zu bytes\n", kRows, syntheticTable().size());
        std::printf("reader: %.0f rows/s\n", kRows * perSecond / reader->second);
        std::printf("memchr split: %.0f rows/s\n", kRows * perSecond / split->second);
        std::printf("ratio reader/split (fastest runs): %.2f (goal <= 3)\n", reader->second / split->second);
        const auto records = seconds_.find("BuildRecordsOnly");
        if (records != seconds_.end()) {
            std::printf("ratio records alone/split: %.2f (the floor the records set)\n",
                        records->second / split->second);
        }
    }

  private:
    std::map<std::string, double> seconds_;
};

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return 0;
}
