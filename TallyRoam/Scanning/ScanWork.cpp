/*
 * Does a scan's heavy work in two stages: the read gathers the daily report and the hourly reports
 * that depend on it, and the step moves a journey forward by that usage and then runs the letters.
 * The step takes its input by value and returns the changed copies, so the caller's own journey
 * stays as it was. A failed daily report or day step comes back as an exception pointer in the
 * result, which the caller has to test before using the rest.
 */
#include "TallyRoam/Scanning/ScanWork.hpp"

#include <set>
#include <utility>

#include "RoamCore/Engines/Mail/MailWorkflow.hpp"
#include "RoamCore/Rules/Correspondence/WishEngine.hpp"
#include "RoamCore/Rules/Pets/WardrobeRules.hpp"
#include "RoamCore/Rules/Road/RevisitStories.hpp"
#include "RoamCore/Rules/Usage/UsageScan.hpp"
#include "RoamCore/Support/DayKey.hpp"

namespace roam::app {

UsageReaders UsageReaders::tool(const UsageReadOptions& options) {
    // Both functions hold their own copy of the options, since they are called later, when the
    // caller's reference may be gone.
    return {.daily =
                [options](const std::optional<std::string>& since, const std::string& until) {
                    return UsageSource::fetchReport(since, until, options);
                },
            .hours =
                [options](const std::string& since, const std::string& until) {
                    return UsageSource::fetchHours(since, until, options);
                }};
}

namespace ScanWork {

ReadResult read(const UsageReaders& readers, const std::optional<std::string>& since, const std::string& today,
                const JourneyState& state, Instant now, const Calendar& calendar) {
    ReadResult result;
    try {
        result.days = readers.daily(since, today).days;
    } catch (...) {
        // The hourly dates are chosen from the daily days, so without a daily report there is
        // nothing further to read.
        result.error = std::current_exception();
        return result;
    }
    std::vector<DayUsage> usage;
    usage.reserve(result.days.size());
    for (const DayDetail& day : result.days)
        usage.push_back(day.usage());
    for (const std::string& date : UsageScan::hourlyDates(usage, state, now, calendar)) {
        try {
            // The right side of an assignment is evaluated first, so a read that throws leaves no
            // empty entry for its date.
            result.hourly[date] = readers.hours(date, date);
        } catch (...) {
            // That day simply has no hourly report this time.
        }
    }
    return result;
}

DayStepResult step(DayStepInput input) {
    // State and care move into the result at once, so the early return after a failed sync still
    // hands both back.
    DayStepResult result{.state = std::move(input.state), .care = std::move(input.care), .outbound = {},
                         .behind = false, .error = nullptr, .stateChanged = std::nullopt};
    JourneyState& state = result.state;
    // Runs ahead of the sync, so the filled totals are in the state even when the sync fails.
    if (input.backfill)
        JourneyEngine::backfillTokens(state, input.usage);

    // How far this step may go: today, or the end of the day `catchUpDays` after the open day.
    Instant stepNow = input.now;
    std::string stepDay = DayKey::string(input.now, input.calendar);
    // An open date that gives no ordinal skips the catch-up limit, and the step runs to now.
    if (const auto open = DayKey::ordinal(state.openDate, input.calendar)) {
        const std::int64_t today = DayKey::ordinal(input.now, input.calendar);
        // With the open day at ordinal 100, today at 140 and a limit of 31, the gap of 40 is too
        // wide: the step runs to the last second of day 131 and reports itself behind. A gap of
        // exactly 31 still runs to now.
        if (today - *open > input.catchUpDays) {
            stepDay = DayKey::string(*open + input.catchUpDays, input.calendar);
            const Instant dayStart = *DayKey::date(stepDay, input.calendar);
            stepNow = input.calendar.atTime(dayStart, 23, 59, 59).value_or(dayStart);
            result.behind = true;
        }
    }

    // Stands in with zero usage when the report has no row for the step's day.
    DayUsage today(stepDay, 0, {});
    std::vector<DayUsage> finalized;
    bool foundToday = false;
    for (const DayUsage& day : input.usage) {
        // Day keys compare as text in date order. With the open day 2025-03-10 and the step day
        // 2025-03-14, rows of the 10th to the 13th are finalized and the 14th is today; the 9th,
        // the 15th and a second row for the 14th are passed over.
        if (day.date == stepDay && !foundToday) {
            today = day;
            foundToday = true;
        } else if (day.date >= state.openDate && day.date < stepDay) {
            finalized.push_back(day);
        }
    }

    const std::set<std::string> noWishTags;
    const std::optional<WishTarget> wishTarget =
        result.care ? std::optional<WishTarget>(WishEngine::target(*result.care)) : std::nullopt;
    const std::set<std::string> revisitCities =
        result.care ? RevisitStories::unlockedCities(*result.care, input.catalog.stories()) : std::set<std::string>{};
    try {
        JourneyEngine::sync(state, {.today = today,
                                    .finalized = finalized,
                                    .hourly = input.hourly,
                                    .now = stepNow,
                                    .calendar = input.calendar,
                                    .catalog = input.catalog,
                                    .wishTags = noWishTags,
                                    .wishTarget = wishTarget,
                                    .revisitCities = revisitCities,
                                    .deliveryTime = input.deliveryTime,
                                    .onOutbound = [&](const OutboundObservation& observation) {
                                        result.outbound.push_back(observation);
                                    }});
    } catch (...) {
        result.error = std::current_exception();
        // A failed step does not claim that more days wait, and it returns before the letters run.
        result.behind = false;
        return result;
    }
    // The letters get the step's own time, so during a catch-up they are dated to the day reached
    // and not to the real clock.
    if (input.letters)
        processLetters(state, result.care, input, stepNow);
    return result;
}

void processLetters(JourneyState& state, std::optional<CareState>& care, const DayStepInput& input, Instant at) {
    if (!care)
        return;
    MailWorkflow::process(state, *care,
                          {.catalog = input.catalog,
                           .at = at,
                           .calendar = input.calendar,
                           .weeklyMail = input.weeklyMail,
                           .sponsorContentEnabled = input.sponsorContentEnabled,
                           .deliveryTime = input.deliveryTime});
    // A letter just delivered may bring a piece of clothing: the wardrobe settles in the same step, so
    // the pet need not wait for the next tick to own it. A friend's gift falling due is the exception:
    // its day is noted in the user's settings, which only the tick's wardrobe step writes, so then the
    // whole settling is left to that step.
    const Calendar gregorian = Calendar::gregorian(input.calendar.timeZoneID());
    std::optional<WardrobeState> before = care->wardrobe;  // the settling changes nothing else
    const std::set<std::string> friends = WardrobeRules::reconcile(*care, {.letters = state.letters,
                                                                           .at = at,
                                                                           .catalog = input.catalog,
                                                                           .calendar = input.calendar,
                                                                           .gregorian = gregorian});
    // Puts the whole earlier wardrobe back, which undoes every piece settled by this call and not
    // just the friend's gift.
    if (!friends.empty())
        care->wardrobe = std::move(before);
}

}  // namespace ScanWork

}  // namespace roam::app
