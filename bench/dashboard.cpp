// How fast the dashboard builds everything it shows for one click from ten years of daily usage (3,650
// days of 12 rows) and the hourly data of 30 days, against reading the same reports. A presentation is
// three boards (the range, the history under the filter for the heat grid, the unfiltered history that
// ranks the tools), the tiles, the trend, the 53-week heat grid, the hour and weekday profiles; nothing
// is cached between rounds. The goal is building below parsing, so that every click answers in well
// under 100 ms. Prints the ratio as the counter "vs_parse" and once more at the end.

#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdio>
#include <optional>
#include <string>
#include <vector>

#include "RoamCore/Display/Dashboard/DashboardStats.hpp"
#include "RoamCore/Display/Dashboard/DashboardTrend.hpp"
#include "RoamCore/Display/Dashboard/UsageDashboard.hpp"
#include "RoamCore/Records/Dashboard/DashboardHeat.hpp"
#include "RoamCore/Records/Dashboard/HourUsage.hpp"
#include "RoamCore/Records/Dashboard/RazizuziHourly.hpp"
#include "RoamCore/Records/Usage/RazizuziGraph.hpp"
#include "RoamCore/Support/DayKey.hpp"
#include "bench/BenchSupport.hpp"

namespace {

constexpr std::int64_t reportDays = 3650;
constexpr int rowsPerDay = 12;
constexpr std::int64_t hourDays = 30;
constexpr std::int64_t heatWeeks = 53;
constexpr std::size_t seriesLimit = 6;

const roam::Calendar& calendar() {
    static const roam::Calendar berlin = roam::Calendar::gregorian("Europe/Berlin");
    return berlin;
}

// The last day of the history: "today".
std::int64_t todayOrdinal() {
    return *roam::DayKey::ordinal("2026-03-12", calendar());
}

struct Random {
    std::uint64_t state = 0x5eed'da5b'0a7dULL;
    std::uint64_t next() {
        state += 0x9E3779B97F4A7C15ULL;
        std::uint64_t z = state;
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ULL;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBULL;
        return z ^ (z >> 31);
    }
};

// A daily report shaped like the usage tool's, one record per day up to today.
std::string dailyReport() {
    const char* clients[] = {"claude", "codex", "gemini", "cursor", "opencode", "amp", "crush", "kilo"};
    const char* models[] = {"claude-opus-4-5", "claude-sonnet-4-5", "gpt-5-codex", "gemini-2.5-pro"};
    Random random;
    std::string out = R"({"contributions":[)";
    for (std::int64_t day = 0; day < reportDays; ++day) {
        out += day > 0 ? R"(,{"date":")" : R"({"date":")";
        out += roam::DayKey::string(todayOrdinal() - reportDays + 1 + day, calendar());
        out += R"(","activeTimeMs":)" + std::to_string(random.next() % 40'000'000) + R"(,"clients":[)";
        for (int row = 0; row < rowsPerDay; ++row) {
            out += row > 0 ? R"(,{"client":")" : R"({"client":")";
            out += clients[(row + day) % 8];
            out += R"(","modelId":")";
            out += models[(row * 3 + day) % 4];
            out += R"(","tokens":{"input":)" + std::to_string(random.next() % 2'000'000);
            out += R"(,"output":)" + std::to_string(random.next() % 500'000);
            out += R"(,"cacheRead":)" + std::to_string(random.next() % 90'000'000);
            out += R"(,"cacheWrite":)" + std::to_string(random.next() % 4'000'000);
            out += R"(,"reasoning":)" + std::to_string(random.next() % 300'000) + "}";
            out += R"(,"cost":)" + std::to_string(static_cast<double>(random.next() % 100'000) / 1000.0);
            out += R"(,"messages":)" + std::to_string(random.next() % 900) + "}";
        }
        out += "]}";
    }
    out += "]}";
    return out;
}

// The hourly report of the last 30 days, every hour used.
std::string hourlyReport() {
    Random random;
    std::string out = R"({"entries":[)";
    for (std::int64_t day = 0; day < hourDays; ++day) {
        const std::string key = roam::DayKey::string(todayOrdinal() - hourDays + 1 + day, calendar());
        for (int hour = 0; hour < 24; ++hour) {
            char time[8];
            std::snprintf(time, sizeof time, "%02d:00", hour);
            out += day + hour > 0 ? R"(,{"hour":")" : R"({"hour":")";
            out += key + " " + time + R"(","input":)" + std::to_string(random.next() % 2'000'000);
            out += R"(,"output":)" + std::to_string(random.next() % 500'000);
            out += R"(,"cacheRead":)" + std::to_string(random.next() % 90'000'000);
            out += R"(,"cacheWrite":)" + std::to_string(random.next() % 4'000'000);
            out += R"(,"reasoning":0,"messageCount":)" + std::to_string(random.next() % 90);
            out += R"(,"cost":)" + std::to_string(static_cast<double>(random.next() % 10'000) / 1000.0) + "}";
        }
    }
    out += "]}";
    return out;
}

struct Reports {
    std::string daily = dailyReport();
    std::string hourly = hourlyReport();
};

const Reports& reports() {
    static const Reports both;
    return both;
}

struct Parsed {
    std::vector<roam::DayDetail> days;
    std::vector<roam::HourUsage> hours;
};

Parsed parse() {
    return Parsed{roam::RazizuziGraph::parseDetails(reports().daily),
                  roam::RazizuziHourly::parse(reports().hourly, calendar()).hours};
}

const Parsed& parsed() {
    static const Parsed once = parse();
    return once;
}

// One click's answer, as the dashboard composes it.
struct Presentation {
    roam::DashboardStats stats;
    std::vector<std::string> tools;
    roam::DashboardTrend trend;
    roam::DashboardHeat heat;
    std::vector<double> hours;
    std::vector<double> weekdays;
};

Presentation present(const Parsed& input, std::optional<std::int64_t> daysBack, roam::DashboardMetric metric,
                     const roam::DashboardFilter& filter = {}) {
    const roam::CalendarDay today = roam::DayKey::day(todayOrdinal(), calendar());
    std::optional<roam::CalendarDay> start;
    if (daysBack) {
        start = roam::DayKey::day(todayOrdinal() - *daysBack, calendar());
    }
    const roam::UsageDashboard board(
        {.days = input.days, .start = start, .end = today, .filter = filter, .calendar = calendar()});
    const roam::UsageDashboard yearBoard(
        {.days = input.days, .start = std::nullopt, .end = today, .filter = filter, .calendar = calendar()});
    // Without a filter the history board is also the one that ranks the tools.
    std::optional<roam::UsageDashboard> unfiltered;
    if (!filter.isEmpty()) {
        unfiltered.emplace(roam::UsageDashboard::Input{
            .days = input.days, .start = std::nullopt, .end = today, .filter = {}, .calendar = calendar()});
    }
    const roam::UsageDashboard& everything = unfiltered ? *unfiltered : yearBoard;
    Presentation out;
    for (const auto& entry : everything.ledger.byClient) {
        if (out.tools.size() == seriesLimit) {
            break;
        }
        out.tools.push_back(entry.name);
    }
    if (filter.isEmpty()) {
        out.hours = roam::HourUsage::profile(input.hours, board.start, board.end, metric);
    }
    out.heat = roam::DashboardHeat::from(yearBoard.heatCells(metric, heatWeeks));
    out.stats = roam::DashboardStats::from(board);
    out.trend = roam::DashboardTrend::from(
        {.board = board, .hours = out.hours, .metric = metric, .tools = out.tools});
    out.weekdays = board.weekdayProfile(metric);
    return out;
}

const roam::DashboardFilter oneTool{"codex", std::nullopt};

struct Ratio {
    double parse = bench::notMeasured;  // best time of reading both reports, seconds
    double month = bench::notMeasured;  // best time of one presentation of the last 30 days
    double all = bench::notMeasured;    // of the whole history for one tool: three boards, weekly buckets
};

Ratio measureRatio(int rounds) {
    Ratio ratio;
    for (int i = 0; i < rounds; ++i) {
        bench::keepFastest(ratio.parse, [] { benchmark::DoNotOptimize(parse()); });
        bench::keepFastest(ratio.month, [] {
            benchmark::DoNotOptimize(present(parsed(), 29, roam::DashboardMetric::total));
        });
        bench::keepFastest(ratio.all, [] {
            benchmark::DoNotOptimize(present(parsed(), std::nullopt, roam::DashboardMetric::cost, oneTool));
        });
    }
    return ratio;
}

void BM_ParseReports(benchmark::State& state) {
    for (auto _ : state) {
        benchmark::DoNotOptimize(parse());
    }
    state.SetBytesProcessed(
        static_cast<std::int64_t>(state.iterations() * (reports().daily.size() + reports().hourly.size())));
}
BENCHMARK(BM_ParseReports)->Unit(benchmark::kMillisecond);

void BM_PresentMonth(benchmark::State& state) {
    for (auto _ : state) {
        benchmark::DoNotOptimize(present(parsed(), 29, roam::DashboardMetric::total));
    }
    const Ratio ratio = measureRatio(3);
    state.counters["vs_parse"] = ratio.month / ratio.parse;
}
BENCHMARK(BM_PresentMonth)->Unit(benchmark::kMillisecond);

void BM_PresentAll(benchmark::State& state) {
    std::size_t buckets = 0;
    for (auto _ : state) {
        const Presentation shown = present(parsed(), std::nullopt, roam::DashboardMetric::cost, oneTool);
        buckets = shown.trend.buckets.size();
        benchmark::DoNotOptimize(shown.trend.buckets.data());
    }
    if (buckets < reportDays / 7) {
        state.SkipWithError("wrong number of weekly buckets");
    }
    const Ratio ratio = measureRatio(3);
    state.counters["vs_parse"] = ratio.all / ratio.parse;
}
BENCHMARK(BM_PresentAll)->Unit(benchmark::kMillisecond);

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
        "dashboard: parsing %.1f MB of reports %.1f ms; one presentation of the last 30 days %.1f ms (ratio "
        "%.2f), of all ten years for one tool %.1f ms (ratio %.2f) (goal < 1, well under 100 ms)\n",
        static_cast<double>(reports().daily.size() + reports().hourly.size()) / 1e6, ratio.parse * 1e3,
        ratio.month * 1e3, ratio.month / ratio.parse, ratio.all * 1e3, ratio.all / ratio.parse);
    return 0;
}
