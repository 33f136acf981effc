// Whether a pet kept for ten years costs as much a day as a new one. One simulated life of ten years
// (the mail simulation of the tests: Shanghai, the bundled content, about five scans a day, the mail
// workflow, the reader opening, reading and answering; no saves) is run once; the journey and the care
// record are kept as they stood before the same four weeks of year 1 and of year 10. Those four weeks
// are then run again from each kept state, round by round with the two years interleaved, and the
// fastest round of each part is kept: the day step (every scan of the day), the mail workflow (its
// runs after the scans and late in the evening, and the processing at the reader's opening, which does
// on the days the reader opens what the workflow does on the others) and the mailbox read (marking the
// delivered letters read, counting the day together, replying, and the unread count). The last line gives the
// three costs at year 10 over those at year 1.
//
// `--window=first` or `--window=last` replays only that year's weeks, once: a profiler run on each
// (callgrind with `--toggle-collect='*replay*'`) shows which work grows with the journey's age.

#include <cstdio>
#include <optional>
#include <string>
#include <string_view>

#include "RoamCore/Engines/Journey/HomeAndMailbox.hpp"
#include "RoamCore/Support/DayKey.hpp"
#include "bench/BenchSupport.hpp"
// The mail simulation (a fixture of the core) over the bundled content.
#include "tools/support/Letters/MailFixture.hpp"

namespace {

constexpr int years = 10;
constexpr int daysPerYear = 365;
constexpr std::size_t windowStart = 120;  // the day of the year the compared weeks begin on
constexpr std::size_t windowDays = 28;
constexpr int rounds = 5;

struct Kept {
    roam::JourneyState journey;
    roam::CareState care;
};

struct Costs {
    double dayStep = bench::notMeasured;
    double workflow = bench::notMeasured;
    double reading = bench::notMeasured;
};

// The compared weeks once more from `kept`: each part's time summed over the days.
Costs replay(const roam::fixtures::MailSimulation& simulation, const Kept& kept, std::size_t firstDay) {
    roam::JourneyState journey = kept.journey;
    roam::CareState care = kept.care;
    // A copy holds no room to grow, so its first new letter would move every letter once; the journey
    // of a running application has grown into its room long before.
    journey.letters.reserve(journey.letters.size() * 2);
    const roam::fixtures::JourneySimulation& days = simulation.simulation();
    const roam::Calendar& calendar = simulation.calendar();
    Costs costs{0, 0, 0};
    for (std::size_t index = firstDay; index < firstDay + windowDays; ++index) {
        const roam::fixtures::SyntheticDay& day = days.days()[index];
        const roam::Instant dayStart = *roam::DayKey::date(day.date, calendar);
        for (std::size_t s = 0; s < day.scanHours.size(); ++s) {
            const int hour = day.scanHours[s];
            const roam::DayUsage usage = day.usageBefore(hour);
            const roam::Instant now = calendar.atTime(dayStart, hour, 30, 0).value();
            costs.dayStep += bench::seconds([&] { days.sync(journey, usage, now, index); });
            if (s == 0 && day.opensMainWindow)
                journey.days[day.date].mainWindowOpened = true;
        }
        const double workflowBefore = simulation.workflowSeconds();
        const double readingBefore = simulation.readingSeconds();
        simulation.mailStep(journey, care, day.date, true);
        costs.workflow += simulation.workflowSeconds() - workflowBefore;
        costs.reading += simulation.readingSeconds() - readingBefore;
        const roam::Instant evening = calendar.atTime(dayStart, 20, 0, 0).value();
        costs.reading += bench::seconds(
            [&] { benchmark::DoNotOptimize(roam::JourneyEngine::unreadCount(journey, evening)); });
    }
    return costs;
}

void keepFastest(Costs& best, const Costs& round) {
    best.dayStep = std::min(best.dayStep, round.dayStep);
    best.workflow = std::min(best.workflow, round.workflow);
    best.reading = std::min(best.reading, round.reading);
}

double perDayMs(double seconds) {
    return seconds / static_cast<double>(windowDays) * 1e3;
}

enum class Windows { both, first, last };

// Takes `--window=first|last` out of the arguments; absent when the value is unknown.
std::optional<Windows> takeWindowFlag(int& argc, char** argv) {
    Windows windows = Windows::both;
    int kept = 1;
    for (int i = 1; i < argc; ++i) {
        const std::string_view argument = argv[i];
        if (argument == "--window=first")
            windows = Windows::first;
        else if (argument == "--window=last")
            windows = Windows::last;
        else if (argument.starts_with("--window="))
            return std::nullopt;
        else
            argv[kept++] = argv[i];
    }
    argc = kept;
    return windows;
}

}  // namespace

int main(int argc, char** argv) {
    const std::optional<Windows> windows = takeWindowFlag(argc, argv);
    if (!windows) {
        std::fprintf(stderr, "--window takes first or last\n");
        return 1;
    }
    // Google Benchmark's flags are taken (and a brief run's time limit ignored): the comparison is
    // one life, run whole.
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;

    roam::fixtures::MailSimulationOptions options;
    options.journey.days = years * daysPerYear;
    options.saves = false;
    roam::fixtures::MailSimulation simulation(roam::test::bundledCatalog(), options);
    const std::size_t firstYearDay = windowStart;
    const std::size_t lastYearDay = static_cast<std::size_t>((years - 1) * daysPerYear) + windowStart;
    std::optional<Kept> firstYear;
    std::optional<Kept> lastYear;
    std::size_t index = 0;
    double syncSeconds = 0;
    const double whole = bench::seconds([&] {
        simulation.run([&](roam::fixtures::MailSimulation& running, const std::string&) {
            // After day `index` is done, the journey stands as it does before the next day's scans.
            if (index + 1 == firstYearDay)
                firstYear = Kept{running.journey(), running.care()};
            if (index + 1 == lastYearDay)
                lastYear = Kept{running.journey(), running.care()};
            ++index;
        });
    });
    syncSeconds = whole - simulation.workflowSeconds() - simulation.readingSeconds();

    if (*windows != Windows::both) {
        const Costs costs = *windows == Windows::first ? replay(simulation, *firstYear, firstYearDay)
                                                       : replay(simulation, *lastYear, lastYearDay);
        std::printf("one replay: day step %.3f ms, mail workflow %.3f ms, mailbox read %.3f ms per day\n",
                    perDayMs(costs.dayStep), perDayMs(costs.workflow), perDayMs(costs.reading));
        return 0;
    }

    Costs first;
    Costs last;
    for (int round = 0; round < rounds; ++round) {
        keepFastest(first, replay(simulation, *firstYear, firstYearDay));
        keepFastest(last, replay(simulation, *lastYear, lastYearDay));
    }

    std::printf(
        "\nten simulated years: %zu letters, %.1f s in all (%.1f s outside the workflow and reading)\n",
        simulation.journey().letters.size(), whole, syncSeconds);
    std::printf("per day over days %zu to %zu of the year, fastest of %d rounds:\n", windowStart,
                windowStart + windowDays - 1, rounds);
    std::printf("  year 1:  day step %.3f ms, mail workflow %.3f ms, mailbox read %.3f ms (%zu letters)\n",
                perDayMs(first.dayStep), perDayMs(first.workflow), perDayMs(first.reading),
                firstYear->journey.letters.size());
    std::printf("  year 10: day step %.3f ms, mail workflow %.3f ms, mailbox read %.3f ms (%zu letters)\n",
                perDayMs(last.dayStep), perDayMs(last.workflow), perDayMs(last.reading),
                lastYear->journey.letters.size());
    std::printf("history: day step %.2fx, mail workflow %.2fx, mailbox read %.2fx (year 10 / year 1)\n",
                last.dayStep / first.dayStep, last.workflow / first.workflow, last.reading / first.reading);
    return 0;
}
