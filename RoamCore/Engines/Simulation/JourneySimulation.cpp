/*
 * Synthetic usage is drawn first, then replayed through JourneyEngine::sync, and a separate
 * checker compares the journey before and after a scan. The constructor draws the complete list of
 * days from the seed and creates the starting journey. run walks that list in order and builds
 * each scan's view of today from the hours before it, while sync adds the complete usage of the
 * preceding days. All scans of a run change the same journey_, so each one starts from what the
 * previous scan or a caller's hook left there. Random draws happen in a fixed order, so adding,
 * dropping or moving one changes everything drawn after it for the same seed.
 */
#include "RoamCore/Engines/Simulation/JourneySimulation.hpp"

#include <algorithm>
#include <array>
#include <chrono>
#include <set>
#include <sstream>

#include "RoamCore/Engines/Journey/DayStep.hpp"
#include "RoamCore/Support/DayKey.hpp"
#include "RoamCore/Support/Random.hpp"

namespace roam::fixtures {

namespace {

using Phase = JourneyState::Phase;

// Tools are picked by position, so reordering or resizing this list changes the days drawn from an
// existing seed.
constexpr std::array<const char*, 5> kTools{"claude", "codex", "gemini", "opencode", "cursor"};
// How many finalized days and days of hourly entries each scan hands over, as the application does.
constexpr int kFinalizedDays = 3;
// Must not exceed kFinalizedDays: sync tests it inside the loop over the finalized days, so a
// larger value would add no further days.
constexpr int kHourlyDays = 2;

// Both ends are included: between(random, 1, 3) gives 1, 2 or 3. low must not be above high, and
// each call takes exactly one number from the generator.
std::uint64_t between(SplitMix64& random, std::uint64_t low, std::uint64_t high) {
    return low + random.next() % (high - low + 1);
}

// One hour of `tool` worth about `size` tokens, split the way coding assistants spend them.
UsageTotals hourOf(SplitMix64& random, std::int64_t size) {
    // Cache reads take whatever the other three shares leave, so the four parts add up to size
    // exactly despite integer division. For size 1,000,000 and draws of 30, 10 and 10 they get
    // 500,000. The three shares reach at most 70 percent, so the remainder stays positive for a
    // positive size. Reasoning tokens are drawn separately and are not taken out of size.
    UsageTotals totals;
    totals.input = size * static_cast<std::int64_t>(between(random, 20, 40)) / 100;
    totals.output = size * static_cast<std::int64_t>(between(random, 5, 15)) / 100;
    totals.cacheWrite = size * static_cast<std::int64_t>(between(random, 5, 15)) / 100;
    totals.cacheRead = size - totals.input - totals.output - totals.cacheWrite;
    totals.reasoning = size * static_cast<std::int64_t>(between(random, 0, 5)) / 100;
    totals.messages = static_cast<std::int64_t>(between(random, 1, 40));
    totals.cost = static_cast<double>(size) / 1e6;
    return totals;
}

}  // namespace

// The hour itself is excluded, so a scan at 9 sees usage up to hour 8. Two sums are kept apart:
// fuel() per tool, which also makes up the day's fuel, and total() as the observed tokens.
DayUsage SyntheticDay::usageBefore(int hour) const {
    std::map<std::string, std::int64_t> byClient;
    std::int64_t observed = 0;
    std::set<std::string> used;
    for (const auto& [h, tools] : hours) {
        // The map is ordered by hour, so the first hour that is too late ends the search.
        if (h >= hour) {
            break;
        }
        for (const auto& [tool, totals] : tools) {
            byClient[tool] += totals.fuel();
            observed += totals.total();
            used.insert(tool);
        }
    }
    std::int64_t fuel = 0;
    for (const auto& [tool, value] : byClient) {
        fuel += value;
    }
    return DayUsage(date, fuel, byClient, observed, std::vector<std::string>(used.begin(), used.end()));
}

// Tools are merged into one entry per hour. Hours without usage have no entry, so the list can
// have gaps and is empty for an idle day.
std::vector<HourUsage> SyntheticDay::hourly() const {
    std::vector<HourUsage> entries;
    for (const auto& [h, tools] : hours) {
        HourUsage entry;
        entry.date = date;
        entry.hour = h;
        for (const auto& [tool, totals] : tools) {
            entry.tokens += totals;
        }
        entries.push_back(entry);
    }
    return entries;
}

std::vector<SyntheticDay> makeSyntheticDays(const SimulationOptions& options, const Calendar& calendar) {
    // run seeds its scan minutes with a different constant, so the two sequences are independent:
    // drawing more minutes there does not alter the days made here.
    SplitMix64 random(seedKey(options.seed, 0x5EEDDA75ULL));
    std::vector<SyntheticDay> days;
    std::string date = options.startDate;
    int idleStreak = 0;
    for (int i = 0; i < options.days; ++i) {
        SyntheticDay day;
        day.date = date;
        const int weekday = calendar.weekday(*DayKey::date(date, calendar));
        const bool weekend = weekday == 1 || weekday == 7;
        // Drawn even during an idle streak, where it is ignored. On a weekday 0-3 starts a streak,
        // 4-11 is idle, 12-39 light, 40-84 heavy and 85-99 a late night. On a weekend idle reaches
        // 44 and light 79, leaving 80-84 for heavy. A streak covers the day that starts it plus
        // one to four more, so two to five days.
        const std::uint64_t roll = random.next() % 100;
        if (idleStreak > 0) {
            --idleStreak;
            day.kind = SyntheticDay::Kind::idle;
        } else if (roll < 4) {
            // A few days away from the computer.
            idleStreak = static_cast<int>(between(random, 1, 4));
            day.kind = SyntheticDay::Kind::idle;
        } else if (roll < (weekend ? 45u : 12u)) {
            day.kind = SyntheticDay::Kind::idle;
        } else if (roll < (weekend ? 80u : 40u)) {
            day.kind = SyntheticDay::Kind::light;
        } else if (roll < 85) {
            day.kind = SyntheticDay::Kind::heavy;
        } else {
            day.kind = SyntheticDay::Kind::lateNight;
        }

        if (day.kind != SyntheticDay::Kind::idle) {
            // One to three tools today, the first doing most of the work.
            const std::size_t toolCount = static_cast<std::size_t>(between(random, 1, 3));
            std::vector<std::string> tools;
            // Repeated picks are drawn again until the tools differ. This ends because at most
            // three are wanted out of five.
            while (tools.size() < toolCount) {
                const std::string tool = kTools[random.next() % kTools.size()];
                if (std::find(tools.begin(), tools.end(), tool) == tools.end()) {
                    tools.push_back(tool);
                }
            }
            const int first = static_cast<int>(between(random, 8, 11));
            const int last =
                day.kind == SyntheticDay::Kind::lateNight ? 23 : static_cast<int>(between(random, 16, 19));
            const std::int64_t perHour = day.kind == SyntheticDay::Kind::light   ? 2'000'000
                                         : day.kind == SyntheticDay::Kind::heavy ? 90'000'000
                                                                                 : 30'000'000;
            const auto scaledPerHour =
                static_cast<std::int64_t>(static_cast<double>(perHour) * options.usageScale);
            for (int h = first; h <= last; ++h) {
                if (random.next() % 100 < 20) {
                    continue;  // a meeting, lunch, a walk
                }
                for (std::size_t t = 0; t < tools.size(); ++t) {
                    // The first tool takes the full hourly amount without a draw, the others 5 to
                    // 40 percent of it. On a heavy day at scale 1, a share of 20 and a variation
                    // of 50 give 90,000,000 * 20 / 100 * 50 / 100 = 9,000,000 tokens.
                    const auto share = static_cast<std::int64_t>(t == 0 ? 100 : between(random, 5, 40));
                    const auto size =
                        scaledPerHour * share / 100 * static_cast<std::int64_t>(between(random, 30, 170)) / 100;
                    // A very small usageScale can round the size down to zero. Skipping it keeps
                    // empty entries out of hours, which usageBefore and hourly would otherwise
                    // report.
                    if (size > 0) {
                        day.hours[h][tools[t]] = hourOf(random, size);
                    }
                }
            }
            // The hours come out in ascending order, which run relies on to move time forward
            // within a day.
            for (int h = 9; h <= 22; h += static_cast<int>(between(random, 2, 4))) {
                day.scanHours.push_back(h);
            }
            if (day.kind == SyntheticDay::Kind::lateNight) {
                // This scan still misses hour 23, because usageBefore leaves out the scan's own
                // hour. That usage first reaches the journey as part of a finalized day on a later
                // scan.
                day.scanHours.push_back(23);
            }
        } else if (random.next() % 2 == 0) {
            // The other half of the idle days get no scan at all, so the journey must cope with
            // days that pass unseen.
            day.scanHours.push_back(static_cast<int>(between(random, 9, 20)));  // the computer was on a while
        }
        day.opensMainWindow = !day.scanHours.empty() && random.next() % 100 < 30;
        days.push_back(std::move(day));
        date = *DayKey::next(date, calendar);
    }
    return days;
}

// The catalog is held by reference and must outlive the simulation. calendar_ and days_ are built
// from options_, the member, since the parameter has been moved from by then; options_ must
// therefore stay declared before both.
JourneySimulation::JourneySimulation(const CityCatalog& catalog, SimulationOptions options)
    : catalog_(catalog),
      options_(std::move(options)),
      calendar_(Calendar::gregorian(options_.timeZone)),
      days_(makeSyntheticDays(options_, calendar_)) {
    // The journey begins at 8:00, ahead of the earliest possible scan hour, 9, so no scan on the
    // first day comes before its start.
    const Instant start = calendar_.atTime(*DayKey::date(options_.startDate, calendar_), 8, 0, 0).value();
    journey_ = JourneyState::newJourney(options_.seed, options_.startCityId, PetID{"mochi"},
                                        options_.startDate, start, std::nullopt, std::nullopt, catalog_);
}

void JourneySimulation::sync(JourneyState& journey, const DayUsage& today, Instant now, std::size_t index,
                             const JourneyEngine::OutboundObserver& onOutbound) const {
    std::vector<DayUsage> finalized;
    JourneyEngine::HourlyUsage hourly;
    // Counting down hands the days over oldest first. For index 5 the finalized days are 2, 3 and
    // 4, with hourly entries for 3 and 4. The index test drops days before the run's start and
    // keeps the unsigned subtraction from wrapping.
    for (int back = kFinalizedDays; back >= 1; --back) {
        if (index >= static_cast<std::size_t>(back)) {
            const SyntheticDay& past = days_[index - static_cast<std::size_t>(back)];
            finalized.push_back(past.usage());
            if (back <= kHourlyDays) {
                hourly[past.date] = past.hourly();
            }
        }
    }
    JourneyEngine::sync(journey, {.today = today,
                                  .finalized = finalized,
                                  .hourly = hourly,
                                  .now = now,
                                  .calendar = calendar_,
                                  .catalog = catalog_,
                                  .wishTags = {},
                                  .wishTarget = std::nullopt,
                                  .revisitCities = {},
                                  .deliveryTime = DeliveryTime::standard,
                                  .onOutbound = onOutbound});
}

void JourneySimulation::run(const DayHook& afterDay,
                            const std::function<void(const JourneyState& before, const JourneyState& after,
                                                     Instant now)>& afterSync) {
    SplitMix64 minutes(seedKey(options_.seed, 0x5CA17135ULL));
    const auto scan = [&](const DayUsage& today, Instant now, std::size_t index) {
        // The journey is copied only when afterSync needs it, and before the clock starts, so the
        // copy does not count towards syncSeconds_.
        const JourneyState before = afterSync ? journey_ : JourneyState{};
        const auto start = std::chrono::steady_clock::now();
        sync(journey_, today, now, index, [this](const OutboundObservation& observation) {
            observations_.push_back(observation);
        });
        const std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
        syncSeconds_ += took.count();
        ++syncCount_;
        if (afterSync) {
            afterSync(before, journey_, now);
        }
    };

    for (std::size_t i = 0; i < days_.size(); ++i) {
        const SyntheticDay& day = days_[i];
        const Instant dayStart = *DayKey::date(day.date, calendar_);
        for (std::size_t s = 0; s < day.scanHours.size(); ++s) {
            const int hour = day.scanHours[s];
            const int minute = static_cast<int>(minutes.next() % 60);
            const Instant now = calendar_.atTime(dayStart, hour, minute, 0).value();
            scan(day.usageBefore(hour), now, i);
            // Set after the day's first scan, so that scan does not see the flag but later ones
            // do. The subscript creates the day's record if the scan left none.
            if (s == 0 && day.opensMainWindow) {
                journey_.days[day.date].mainWindowOpened = true;
            }
        }
        // Also called for days without a scan. The hook may replace journey_, and the next scan
        // reads the member afresh.
        if (afterDay) {
            afterDay(*this, day.date);
        }
    }
    // The morning after the last day closes it.
    const std::string after = *DayKey::next(days_.back().date, calendar_);
    // Passing days_.size() as the index makes sync hand over the final days of the run as
    // finalized, with nothing used yet today. afterDay is not called for this extra morning.
    scan(DayUsage(after, 0, {}, 0, std::vector<std::string>{}),
         calendar_.atTime(*DayKey::date(after, calendar_), 8, 0, 0).value(), days_.size());
}

// Broken rules are collected rather than stopping at the first, so one call can return several
// lines; an empty result means every check passed.
std::vector<std::string> journeyInvariantViolations(const JourneyState& before, const JourneyState& after,
                                                    Instant now, const std::string& today) {
    std::vector<std::string> broken;
    const auto fail = [&broken](const std::string& what) { broken.push_back(what); };

    if (after.openDate != today) {
        fail("the open day is " + after.openDate + ", not today " + today);
    }
    if (after.totalFuel < before.totalFuel) {
        fail("total fuel went down");
    }
    if (after.totalKm < before.totalKm) {
        fail("total distance went down");
    }
    if (after.tripCount < before.tripCount || after.route.size() < before.route.size() ||
        after.stamps.size() < before.stamps.size() || after.letters.size() < before.letters.size()) {
        fail("a count went down");
    }
    if (after.travelFund < 0 || after.legFuel < 0 || after.legCost < 100'000) {
        fail("fund, leg fuel or leg cost out of range");
    }
    // Equality is allowed: a leg may be exactly paid for. The pending phase is not checked here,
    // and home has its own stricter rule below.
    if ((after.phase == Phase::outbound || after.phase == Phase::returning ||
         after.phase == Phase::staying) &&
        after.legFuel > after.legCost) {
        fail("more fuel on the leg than it costs");
    }
    if (after.phase == Phase::home && (after.legFuel != 0 || after.currentCityId != after.homeCityId)) {
        fail("at home with fuel on the leg or away from home");
    }
    if (after.phase == Phase::staying && after.currentCityId != after.targetCityId) {
        fail("staying somewhere other than the target");
    }
    if (after.phase == Phase::returning &&
        (after.targetCityId != after.homeCityId || !(after.legTo() == after.homeCoordinate))) {
        fail("returning but not heading home");
    }
    if (after.outboundSegments) {
        const auto count = static_cast<std::int64_t>(after.outboundSegments->size());
        // The range is tested before the index is used, so a bad index is reported instead of
        // being read through.
        if (after.segmentIndex < 0 || after.segmentIndex >= count) {
            fail("segment index outside the plan");
        } else {
            const JourneySegment& segment =
                (*after.outboundSegments)[static_cast<std::size_t>(after.segmentIndex)];
            if (!(segment.from == after.legFrom()) || !(segment.to == after.legTo())) {
                fail("the leg is not the current segment");
            }
        }
    }
    if (after.phaseSince > now || after.phaseSince < before.phaseSince) {
        fail("the phase started in the future or before the previous phase");
    }

    // Phases run home, pending, outbound, staying, returning; only a homecoming starts them over.
    const auto rank = [](Phase phase) { return static_cast<int>(phase); };
    // Compares the enum's numeric values, so it depends on Phase being declared in that order.
    // Moving several phases ahead in one scan is accepted; going from staying to pending with an
    // unchanged tripCount is reported.
    if (after.tripCount == before.tripCount && rank(after.phase) < rank(before.phase)) {
        fail("the phase went back without a homecoming");
    }

    for (const auto& [key, record] : before.days) {
        // Day keys are compared as text, which matches date order for year-month-day keys. The day
        // that was open before the scan is left out, since the scan may still change it.
        if (key < before.openDate) {
            const auto kept = after.days.find(key);
            if (kept == after.days.end() || !(kept->second == record)) {
                fail("the closed day " + key + " changed");
            }
        }
    }
    for (const auto& [key, record] : after.days) {
        if (key > today || record.fuel < 0 || record.tokens.value_or(0) < 0) {
            fail("day record " + key + " out of range");
        }
    }

    if (!std::equal(before.letters.begin(), before.letters.end(), after.letters.begin())) {
        fail("an earlier letter changed");
    }
    std::set<std::int64_t> ids;
    std::string lastDate;
    for (const Letter& letter : after.letters) {
        if (!ids.insert(letter.id).second) {
            fail("letter id " + std::to_string(letter.id) + " is used twice");
        }
        // Several letters may share a date; only a step backwards is reported.
        if (letter.date < lastDate) {
            fail("letter " + std::to_string(letter.id) + " is dated before the letter written before it");
        }
        lastDate = letter.date;
        // Letter id 0 is exempt. Any other must be dated before today: with today 2025-01-05, the
        // latest accepted date is 2025-01-04.
        if (letter.id != 0 && letter.date >= today) {
            fail("letter " + std::to_string(letter.id) + " was written for a day not yet closed");
        }
    }
    return broken;
}

}  // namespace roam::fixtures
