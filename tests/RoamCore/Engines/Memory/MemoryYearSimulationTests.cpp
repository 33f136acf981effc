// A year and a few days of the simulated journey with the memory book kept the way the daily mail
// keeps it: the memory letters are written once each on their day, and the day records of the local
// metrics add up to what the usage report said.

#include <gtest/gtest.h>

#include <set>

#include "RoamCore/Engines/Care/CareEngine.hpp"
#include "RoamCore/Engines/Care/MemoryMail.hpp"
#include "RoamCore/Engines/Memory/MemoryBook.hpp"
#include "RoamCore/Engines/Memory/MemoryLetterRules.hpp"
#include "RoamCore/Records/Memory/LocalMetrics.hpp"
#include "RoamCore/Support/DayKey.hpp"
#include "RoamCore/Engines/Simulation/JourneySimulation.hpp"
#include "tools/support/SourceDir.hpp"

namespace roam {
namespace {

const CityCatalog& bundledCatalog() {
    static const CityCatalog catalog =
        CityCatalog::load(std::filesystem::path(TALLYROAM_SOURCE_DIR) / "Resources/Content");
    return catalog;
}

// The care record and both fuel tables are filled day by day while the simulation runs; the
// journey is copied in once the run is over.
struct MemoryYear {
    CareState care;
    LocalMetrics::DayTable metrics;
    std::map<std::string, std::int64_t> reportedFuel;                       // the usage report's fuel by day
    // A day gets a key here when a letter was added on it, so the size of the map is the number of
    // days with memory letters.
    std::map<std::string, std::vector<std::int64_t>> memoryLettersWritten;  // day → letter ids
    JourneyState journey;
    Calendar calendar = Calendar::gregorian("Asia/Shanghai");
};

// The year is simulated on the first call and shared as a const object, so either test can run
// first or alone and sees the same result.
const MemoryYear& memoryYear() {
    static const MemoryYear year = [] {
        fixtures::SimulationOptions options;
        options.days = 372;  // past the first anniversary of hatching
        fixtures::JourneySimulation simulation(bundledCatalog(), options);
        // The five initialisers stop before the calendar, which takes its default and is then
        // replaced by the simulation's, so later day arithmetic uses the calendar the letters were
        // settled with.
        MemoryYear result{
            CareState("Mochi", PetID{"mochi"}, options.startDate, simulation.calendar()), {}, {}, {}, {}};
        result.calendar = simulation.calendar();
        // Pairs each callback with its synthetic day by position, which holds as long as the
        // simulation calls back once per day in the order of its days.
        std::size_t index = 0;
        simulation.run([&](fixtures::JourneySimulation& sim, const std::string& day) {
            const fixtures::SyntheticDay& synthetic = sim.days()[index++];
            const Calendar& calendar = sim.calendar();
            JourneyState& journey = sim.journey();
            // A day without scan hours is not marked, so the hundredth companion day can fall
            // later than the hundredth calendar day. The mark comes before the letters are settled
            // because the letter is expected on the hundredth day itself.
            if (!synthetic.scanHours.empty())
                CareEngine::markCompanion(day, result.care, calendar);
            const Instant evening = calendar.atTime(*DayKey::date(day, calendar), 23, 30, 0).value();
            // Letters already in the journey lie below this index, so the loop further down
            // records just those the memory steps append.
            const std::size_t before = journey.letters.size();
            CareEngine::restoreHundredthCompanionDay(journey, result.care, calendar);
            CareEngine::settleMemoryLetters(
                journey, result.care,
                {bundledCatalog(), *DayKey::parse(day, calendar), calendar, DeliveryTime::standard}, evening);
            MemoryBook::backfill(journey, result.care);
            for (std::size_t i = before; i < journey.letters.size(); ++i)
                result.memoryLettersWritten[day].push_back(journey.letters[i].id);

            DailyMetrics metrics;
            metrics.fuel = synthetic.usage().fuel;
            // On a day without an opening the field stays unset; the open rate checked below
            // depends on that difference.
            if (synthetic.opensMainWindow)
                metrics.firstMainWindowOpen = evening;
            result.metrics[day] = metrics;
            // The same fuel figure is kept a second time outside the metrics, so the other test
            // can compare storing and summarising with a plain sum.
            result.reportedFuel[day] = synthetic.usage().fuel;
        });
        result.journey = simulation.journey();
        return result;
    }();
    return year;
}

TEST(MemoryYearSimulation, EachMemoryLetterIsWrittenOnceOnItsDay) {
    const MemoryYear& year = memoryYear();
    // The expected day is worked out from the companion days, not read from the letter, so a
    // letter settled on the wrong day fails the comparisons below.
    const std::optional<std::string> hundredth = MemoryBook::hundredthCompanionDay(year.care.companionDays);
    ASSERT_TRUE(hundredth.has_value());

    std::vector<const Letter*> memories;
    std::set<std::int64_t> ids;
    for (const Letter& letter : year.journey.letters) {
        // Letters of every kind go into the set, so a memory letter that reused an ordinary
        // letter's id would fail here too.
        EXPECT_TRUE(ids.insert(letter.id).second) << "letter id used twice: " << letter.id;
        if (letter.kind == Letter::Kind::memory)
            memories.push_back(&letter);
    }
    // This must stop the test on failure, since the two elements are indexed next. They stand in
    // journey order, the hundred days before the anniversary.
    ASSERT_EQ(memories.size(), 2u);
    const Letter& hundred = *memories[0];
    EXPECT_EQ(hundred.id, MemoryLetterRules::hundredDaysLetterID);
    EXPECT_EQ(hundred.date, *hundredth);
    EXPECT_EQ(hundred.memorySettlement,
              (MemorySettlement{MemorySettlement::Kind::hundredDays(), *hundredth}));
    EXPECT_EQ(year.memoryLettersWritten.at(*hundredth), std::vector<std::int64_t>{hundred.id});
    // The letter is settled at 23:30 on its day and is due at 09:00 on the following one.
    EXPECT_EQ(hundred.deliverAt,
              year.calendar.atTime(*DayKey::date(*DayKey::next(*hundredth, year.calendar), year.calendar), 9,
                                   0, 0));

    const Letter& anniversary = *memories[1];
    EXPECT_EQ(anniversary.id, MemoryLetterRules::hundredDaysLetterID + 1);
    EXPECT_EQ(anniversary.date, "2026-01-01");
    EXPECT_EQ(anniversary.memorySettlement,
              (MemorySettlement{MemorySettlement::Kind::anniversary(1), "2026-01-01"}));
    EXPECT_EQ(year.memoryLettersWritten.size(), 2u);
    for (const Letter* letter : memories) {
        EXPECT_FALSE(letter->texts->at("en").empty());
        EXPECT_FALSE(letter->texts->at("zh-Hans").empty());
        EXPECT_EQ(letter->texts->at("en").find('{'), std::string::npos) << letter->texts->at("en");
    }
    // Comparing the whole list checks the order as well, and a kind processed twice would make it
    // too long.
    EXPECT_EQ(year.care.processedMemoryDays,
              (std::vector<MemorySettlement::Kind>{MemorySettlement::Kind::hundredDays(),
                                                   MemorySettlement::Kind::anniversary(1)}));

    // Ids must be distinct, but further special days may be present, since the checks below ask
    // just for these four.
    std::set<std::string> special;
    for (const CareState::SpecialDay& day : year.care.specialDays)
        EXPECT_TRUE(special.insert(day.id()).second) << day.id();
    EXPECT_TRUE(special.contains("hatched"));
    EXPECT_TRUE(special.contains("firstLetter"));
    EXPECT_TRUE(special.contains("hundredDays"));
    EXPECT_TRUE(special.contains("anniversary:2026-01-01"));
}

TEST(MemoryYearSimulation, MetricsAddUpToTheUsageReport) {
    const MemoryYear& year = memoryYear();
    // Through "metrics.json"'s form and back.
    const Json stored = year.metrics;
    const auto read = decodeJson<LocalMetrics::DayTable>(stored, JsonPath{});
    EXPECT_EQ(read, year.metrics);

    // Day keys are written year first, so the last key of the sorted table is also the latest day.
    const std::string lastDay = year.metrics.rbegin()->first;
    const Instant at = year.calendar.atTime(*DayKey::date(lastDay, year.calendar), 23, 30, 0).value();
    const LocalMetrics::DayTable kept = LocalMetrics::retained(read, at, year.calendar);
    EXPECT_EQ(kept.size(), read.size());  // a year is inside the 400 days

    std::int64_t metricsFuel = 0;
    std::int64_t reportFuel = 0;
    // A day without a fuel value counts as zero instead of ending the sum.
    for (const auto& [day, metrics] : kept)
        metricsFuel += metrics.fuel.value_or(0);
    for (const auto& [day, fuel] : year.reportedFuel)
        reportFuel += fuel;
    EXPECT_EQ(metricsFuel, reportFuel);
    EXPECT_GT(reportFuel, 0);

    // The fortnight averages are the report's sums over the 14 days before today and the 14 before.
    const std::int64_t today = DayKey::ordinal(at, year.calendar);
    // Both ends are included, and the sum is divided by 14 even when some days used nothing. A day
    // absent from the table makes at() throw.
    const auto reported = [&](std::int64_t from, std::int64_t to) {
        std::int64_t sum = 0;
        for (std::int64_t d = from; d <= to; ++d)
            sum += year.reportedFuel.at(DayKey::string(d, year.calendar));
        return static_cast<double>(sum) / 14.0;
    };
    const LocalMetricsSummary summary = LocalMetrics::summarize(kept, year.care.hatchedAt, at, year.calendar);
    ASSERT_TRUE(summary.fuel.has_value());
    // Today is left out of both spans. With today as ordinal 1000, the recent one covers 986 to
    // 999 and the previous one 972 to 985.
    EXPECT_DOUBLE_EQ(summary.fuel->recent, reported(today - 14, today - 1));
    EXPECT_DOUBLE_EQ(summary.fuel->previous, reported(today - 28, today - 15));

    std::int64_t openedDays = 0;
    for (const auto& [day, metrics] : kept)
        openedDays += metrics.firstMainWindowOpen ? 1 : 0;
    EXPECT_GT(openedDays, 0);
    ASSERT_TRUE(summary.weekdayOpenRate.has_value());
    // Strict bounds on both sides: the simulated days must include weekdays with an opening and
    // weekdays without one.
    EXPECT_GT(*summary.weekdayOpenRate, 0.0);
    EXPECT_LT(*summary.weekdayOpenRate, 1.0);
}

}  // namespace
}  // namespace roam
