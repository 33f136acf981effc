// Loading the bundled content directory, and the city search as a user types a city's name into the
// picker letter by letter. The search figures are "per_keystroke": the mean time of one call of the
// search while the name grows, in the list of each language and for a name typed in each script.
// The first keystroke scans the whole list; later ones only narrow the previous result.
//
// "SortedListFirstUse" is the one-off cost a fresh catalog pays for a language's first list (collation
// of every active city); "x7400" repeats the same figures over 7,400 cities, the size the city table
// is built for. At the end the load is set against its floor: reading every file of the directory, and
// reading them with a bare parse of the JSON ones.

#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

#include "RoamCore/Content/Catalog/CityCatalog.hpp"
#include "RoamCore/Support/Json.hpp"
#include "RoamCore/Support/Text.hpp"
#include "bench/BenchSupport.hpp"
#include "tools/support/SourceDir.hpp"

namespace {

namespace fs = std::filesystem;
using roam::CityCatalog;
using roam::Language;

const fs::path& bundledDirectory() {
    static const fs::path directory = fs::path(TALLYROAM_SOURCE_DIR) / "Resources/Content";
    return directory;
}

const CityCatalog& bundledCatalog() {
    static const CityCatalog catalog = CityCatalog::load(bundledDirectory(), bundledDirectory());
    return catalog;
}

// The bundled cities repeated under new ids until there are 7,400 of them.
const CityCatalog& largeCatalog() {
    static const CityCatalog catalog = [] {
        roam::CityContent content;
        const std::vector<roam::City>& active = bundledCatalog().active();
        for (std::size_t i = 0; content.cities.size() < 7400; ++i) {
            roam::City city = active[i % active.size()];
            city.id += "-" + std::to_string(i / active.size());
            content.cities.push_back(std::move(city));
        }
        return CityCatalog::build(std::move(content), {});
    }();
    return catalog;
}

// Every prefix of the name, one more character each time.
std::vector<std::string> keystrokes(const std::string& name) {
    std::vector<std::string> typed;
    for (std::size_t n = 1; n <= roam::text::graphemeCount(name); ++n)
        typed.push_back(roam::text::graphemePrefix(name, n));
    return typed;
}

// The bytes of every file below the content directory, with whether each is JSON.
std::vector<std::pair<std::string, bool>> readFiles() {
    std::vector<std::pair<std::string, bool>> files;
    for (const fs::directory_entry& entry : fs::recursive_directory_iterator(bundledDirectory())) {
        if (!entry.is_regular_file())
            continue;
        std::ifstream in(entry.path(), std::ios::binary);
        files.emplace_back(std::string(std::istreambuf_iterator<char>(in), {}), entry.path().extension() == ".json");
    }
    return files;
}

std::size_t readAndParse() {
    std::size_t values = 0;
    for (const auto& [bytes, json] : readFiles())
        if (json)
            values += roam::Json::parse(bytes).size();
    return values;
}

void LoadBundledCatalog(benchmark::State& state) {
    std::size_t cities = 0;
    for (auto _ : state) {
        const CityCatalog catalog = CityCatalog::load(bundledDirectory(), bundledDirectory());
        cities = catalog.all().size();
        benchmark::DoNotOptimize(cities);
    }
    state.counters["cities"] = static_cast<double>(cities);
}
BENCHMARK(LoadBundledCatalog)->Unit(benchmark::kMillisecond);

void TypeCityName(benchmark::State& state, const CityCatalog& catalog, Language language,
                  const std::string& name) {
    const std::vector<std::string> typed = keystrokes(name);
    catalog.cities("", language);  // the language's list is sorted once per catalog, not per keystroke
    std::size_t found = 0;
    for (auto _ : state) {
        for (const std::string& query : typed) {
            const std::vector<roam::City> result = catalog.cities(query, language);
            found = result.size();
            benchmark::DoNotOptimize(found);
        }
    }
    if (found == 0)
        state.SkipWithError("the typed name found no city");
    state.counters["per_keystroke"] =
        benchmark::Counter(static_cast<double>(typed.size()),
                           benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
    state.counters["cities"] = static_cast<double>(catalog.active().size());
}

void Search_en_TypingEnglish(benchmark::State& state) {
    TypeCityName(state, bundledCatalog(), Language::en, "San Francisco");
}
void Search_en_TypingChinese(benchmark::State& state) {
    TypeCityName(state, bundledCatalog(), Language::en, "旧金山");
}
void Search_zhHans_TypingEnglish(benchmark::State& state) {
    TypeCityName(state, bundledCatalog(), Language::zhHans, "San Francisco");
}
void Search_zhHans_TypingChinese(benchmark::State& state) {
    TypeCityName(state, bundledCatalog(), Language::zhHans, "旧金山");
}
void Search_en_TypingEnglish_x7400(benchmark::State& state) {
    TypeCityName(state, largeCatalog(), Language::en, "San Francisco");
}
void Search_zhHans_TypingChinese_x7400(benchmark::State& state) {
    TypeCityName(state, largeCatalog(), Language::zhHans, "旧金山");
}
BENCHMARK(Search_en_TypingEnglish)->Unit(benchmark::kMicrosecond);
BENCHMARK(Search_en_TypingChinese)->Unit(benchmark::kMicrosecond);
BENCHMARK(Search_zhHans_TypingEnglish)->Unit(benchmark::kMicrosecond);
BENCHMARK(Search_zhHans_TypingChinese)->Unit(benchmark::kMicrosecond);
BENCHMARK(Search_en_TypingEnglish_x7400)->Unit(benchmark::kMicrosecond);
BENCHMARK(Search_zhHans_TypingChinese_x7400)->Unit(benchmark::kMicrosecond);

void SortedListFirstUse(benchmark::State& state, Language language) {
    std::size_t cities = 0;
    std::optional<CityCatalog> fresh;
    for (auto _ : state) {
        state.PauseTiming();
        fresh.reset();  // the previous catalog's teardown is not part of the figure
        roam::CityContent content;
        content.cities = bundledCatalog().all();
        fresh = CityCatalog::build(std::move(content), {});
        state.ResumeTiming();
        cities = fresh->cities("", language).size();
        benchmark::DoNotOptimize(cities);
    }
    state.counters["cities"] = static_cast<double>(cities);
}
void SortedListFirstUse_en(benchmark::State& state) {
    SortedListFirstUse(state, Language::en);
}
void SortedListFirstUse_zhHans(benchmark::State& state) {
    SortedListFirstUse(state, Language::zhHans);
}
BENCHMARK(SortedListFirstUse_en)->Unit(benchmark::kMicrosecond);
BENCHMARK(SortedListFirstUse_zhHans)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
    if (!bench::runRegistered(argc, argv))
        return 1;
    double load = bench::notMeasured;
    double read = bench::notMeasured;
    double parse = bench::notMeasured;
    for (int round = 0; round < 5; ++round) {
        bench::keepFastest(load, [] {
            benchmark::DoNotOptimize(CityCatalog::load(bundledDirectory(), bundledDirectory()).all().size());
        });
        bench::keepFastest(read, [] { benchmark::DoNotOptimize(readFiles().size()); });
        bench::keepFastest(parse, [] { benchmark::DoNotOptimize(readAndParse()); });
    }
    std::printf("\ncatalog load %.1f ms; reading its files %.1f ms (ratio %.1f), reading and a bare parse %.1f ms "
                "(ratio %.1f); fastest of 5 rounds\n",
                load * 1e3, read * 1e3, load / read, parse * 1e3, load / parse);
    return 0;
}
