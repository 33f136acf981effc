#include "RoamCore/Rules/Usage/JourneyUsageEvents.hpp"

#include <algorithm>
#include <utility>

#include "RoamCore/Records/Usage/ToolIdentity.hpp"
#include "RoamCore/Rules/Usage/NightWorkObserver.hpp"
#include "RoamCore/Support/DayKey.hpp"

namespace roam {

namespace {

// Normalised IDs of raw client names, without empty names or repeats, in ascending order.
std::vector<std::string> normalizedTools(const std::vector<std::string>& rawNames) {
    std::vector<std::string> tools;
    tools.reserve(rawNames.size());
    for (const std::string& raw : rawNames) {
        std::string id = Vehicle::normalizeClientID(raw);
        if (!id.empty())
            tools.push_back(std::move(id));
    }
    std::sort(tools.begin(), tools.end());
    tools.erase(std::unique(tools.begin(), tools.end()), tools.end());
    return tools;
}

// The nightcap shows until the morning after the night it was seen: the same day's morning when seen after
// midnight, the next day's when seen late in the evening.
std::optional<Instant> nightcapEnd(Instant observedAt, const Calendar& calendar) {
    Instant morning = calendar.startOfDay(observedAt);
    if (calendar.hour(observedAt) == NightWorkObserver::lateEveningHour) {
        const std::optional<Instant> nextDay = calendar.addingDays(1, morning);
        if (!nextDay)
            return std::nullopt;
        morning = *nextDay;
    }
    return calendar.atTime(morning, NightWorkObserver::morningHour, 0, 0, SkippedTime::nextValid);
}

std::vector<std::string> toolsInHistory(const JourneyState& journey) {
    std::vector<std::string> raw;
    for (const auto& [day, record] : journey.days)
        for (const auto& [client, count] : record.byClient)
            if (count >= 1)
                raw.push_back(client);
    // A letter's vehicle counts whatever its share: a tool that took part at all was seen.
    for (const Letter& letter : journey.letters)
        for (const VehicleShare& share : letter.vehicles)
            raw.push_back(share.client);
    return normalizedTools(raw);
}

}  // namespace

void enableUsageEvents(JourneyState& journey, std::string_view day) {
    if (journey.usageEvents)
        return;
    UsageEvents events{std::string(day)};
    events.seenTools = toolsInHistory(journey);
    journey.usageEvents = std::move(events);
}

void enableRoadCluesAndUsageEvents(JourneyState& journey, std::string_view day) {
    journey.enableRoadClues(day);
    enableUsageEvents(journey, day);
}

std::optional<std::vector<UsageEventNote>> takeUsageEventNotes(JourneyState& journey) {
    if (!journey.usageEvents)
        return std::nullopt;
    UsageEvents& events = *journey.usageEvents;
    std::vector<UsageEventNote> notes;
    if (events.pendingTea)
        notes.push_back(std::move(*events.pendingTea));
    if (events.pendingFirstRoam)
        notes.push_back(std::move(*events.pendingFirstRoam));
    events.pendingTea.reset();
    events.pendingFirstRoam.reset();
    events.pendingFirstRoamTicket.reset();
    if (notes.empty())
        return std::nullopt;
    return notes;
}

void recordFirstRoams(JourneyState& journey, const DayUsage& usage, CalendarDay day,
                      const UsageEventContent& content) {
    if (!journey.usageEvents)
        return;
    UsageEvents& events = *journey.usageEvents;
    for (const std::string& tool : normalizedTools(usage.usedToolIDs)) {
        // A saved list is not trusted to be sorted: equality is what counts.
        if (std::find(events.seenTools.begin(), events.seenTools.end(), tool) != events.seenTools.end())
            continue;
        ToolTicket ticket{tool, usage.date};
        // The note celebrates the earliest new tool since the last daily letter took the notes.
        const bool earliest =
            !events.pendingFirstRoam ||
            (events.pendingFirstRoamTicket && ToolTicket::precedes(ticket, *events.pendingFirstRoamTicket));
        std::optional<UsageEventNote> note;
        if (earliest)
            note = content.note(UsageEventContent::firstRoamKind, journey.seed, day, tool);

        events.seenTools.push_back(tool);
        events.tickets.push_back(ticket);
        if (note) {
            events.pendingFirstRoam = std::move(note);
            events.pendingFirstRoamTicket = std::move(ticket);
        }
    }
    std::sort(events.seenTools.begin(), events.seenTools.end());
    std::stable_sort(events.tickets.begin(), events.tickets.end(), ToolTicket::precedes);
}

std::optional<TeaBaseline> teaBaseline(const JourneyState& journey, std::string_view before) {
    // Only closed days count: those before the open day, and before the day asked about.
    const std::string end(std::min(before, std::string_view(journey.openDate)));
    std::vector<std::int64_t> values;
    values.reserve(TeaBaseline::dayCount);
    for (auto it = std::make_reverse_iterator(journey.days.lower_bound(end)); it != journey.days.rend();
         ++it) {
        const std::optional<std::int64_t>& fuel = it->second.finalUsageFuel;
        // A closed day that was never settled leaves a gap the baseline cannot look past.
        if (!fuel)
            return std::nullopt;
        if (*fuel <= 0)
            continue;
        values.push_back(*fuel);
        if (values.size() == TeaBaseline::dayCount)
            break;
    }
    if (values.size() < TeaBaseline::dayCount)
        return std::nullopt;
    std::sort(values.begin(), values.end());
    return TeaBaseline{values[6], values[7]};
}

bool servesTeaSoFar(const JourneyState& journey, Instant at, const Calendar& calendar) {
    if (!journey.usageEvents)
        return false;
    const std::string today = DayKey::string(at, calendar);
    if (today < journey.usageEvents->eligibleFrom)
        return false;
    const auto day = journey.days.find(today);
    if (day == journey.days.end())
        return false;
    const std::optional<TeaBaseline> baseline = teaBaseline(journey, today);
    return baseline && baseline->servesTea(day->second.fuel);
}

void settleUsageEvents(JourneyState& journey, const DayUsage& usage, CalendarDay day,
                       const UsageEventContent& content) {
    // The day's own record never takes part in its baseline, so the tea is decided (and its note drawn)
    // before anything is written.
    std::optional<UsageEventNote> tea;
    if (journey.usageEvents && !journey.usageEvents->pendingTea &&
        usage.date >= journey.usageEvents->eligibleFrom) {
        const std::optional<TeaBaseline> baseline = teaBaseline(journey, usage.date);
        if (baseline && baseline->servesTea(usage.fuel))
            tea = content.note(UsageEventContent::teaKind, journey.seed, day, std::nullopt);
    }
    // Every closed day keeps its final fuel, also before tea is possible: later baselines read it.
    journey.days[usage.date].finalUsageFuel = usage.fuel;
    if (tea)
        journey.usageEvents->pendingTea = std::move(tea);
}

std::optional<UsageEventNote> nightcapNote(const JourneyState& journey, Instant at,
                                           const Calendar& calendar) {
    if (!journey.usageEvents || !journey.usageEvents->nightcap)
        return std::nullopt;
    const NightcapEvent& nightcap = *journey.usageEvents->nightcap;
    if (at < nightcap.observedAt)
        return std::nullopt;
    const std::optional<Instant> end = nightcapEnd(nightcap.observedAt, calendar);
    if (!end || at >= *end)
        return std::nullopt;
    return nightcap.note;
}

}  // namespace roam
