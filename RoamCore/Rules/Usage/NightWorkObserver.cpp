/*
 * Decides from successive usage readings whether work went on at night, and records the nightcap
 * in the journey. `grew` compares each reading with the one in memory and replaces it, while the
 * weeks already served live in the journey and so outlast the observer.
 */
#include "RoamCore/Rules/Usage/NightWorkObserver.hpp"

#include <algorithm>
#include <utility>

#include "RoamCore/Rules/Usage/JourneyUsageEvents.hpp"
#include "RoamCore/Support/DayKey.hpp"

namespace roam {

namespace {

bool isNightHour(int hour) {
    return hour == NightWorkObserver::lateEveningHour || hour < NightWorkObserver::morningHour;
}

}  // namespace

std::optional<std::string> NightWorkObserver::weekKey(Instant at, const Calendar& calendar) {
    // Weekdays run 1 = Sunday to 7 = Saturday: Monday steps back 0 days, Sunday 6.
    const int weekday = calendar.weekday(at);
    const std::optional<Instant> monday = calendar.addingDays(-((weekday + 5) % 7), at);
    if (!monday)
        return std::nullopt;
    return DayKey::string(*monday, calendar);
}

bool NightWorkObserver::grew(const DayUsage& usage, CalendarDay today) {
    // A reading for another day than the scan's clears the memory, so the next one has nothing to
    // compare with.
    if (usage.date != today.text()) {
        previous_.reset();
        return false;
    }
    std::optional<DayUsage> before = std::exchange(previous_, usage);
    if (!before)
        return false;
    // After 500 and then 300 tokens, 500 stays remembered, so 400 is not growth.
    if (before->date == usage.date) {
        // A lower reading is never growth later on: remember the highest of the day.
        previous_->observedTokens = std::max(before->observedTokens, usage.observedTokens);
        return usage.observedTokens > before->observedTokens;
    }
    if (usage.date > before->date)
        return usage.observedTokens >= 1;
    return false;
}

void NightWorkObserver::observe(const DayUsage& usage, Instant at, JourneyState& journey,
                                const UsageEventContent& content, const Calendar& calendar) {
    const CalendarDay today = DayKey::day(at, calendar);
    // `grew` stands first so that daytime readings are remembered too.
    if (!grew(usage, today) || !isNightHour(calendar.hour(at)))
        return;
    // This must come before the dereference of `usageEvents` below.
    enableUsageEvents(journey, usage.date);
    std::optional<std::string> week = weekKey(at, calendar);
    if (!week)
        return;
    UsageEvents& events = *journey.usageEvents;
    // Sunday 23:30 and Monday 00:30 fall in different weeks.
    if (std::find(events.nightcapWeeks.begin(), events.nightcapWeeks.end(), *week) !=
        events.nightcapWeeks.end())
        return;
    UsageEventNote note = content.note(UsageEventContent::nightcapKind, journey.seed, today, std::nullopt);
    events.nightcapWeeks.push_back(std::move(*week));
    events.nightcap = NightcapEvent{usage.date, at, std::move(note)};
}

}  // namespace roam
