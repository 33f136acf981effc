/*
 * Works out when two widget timelines redraw and what their entries show, from plain values alone.
 * Both date lists step through one helper that turns a calendar failure into an absent day, so a
 * list ends early instead of throwing a CalendarError. For postcards, `usable` filters the record
 * first; `choices` then makes one selection per date, so its result lines up with `dates` index by
 * index.
 */
#include "RoamCore/Display/Widget/WidgetTimeline.hpp"

#include "RoamCore/Support/DayKey.hpp"

namespace roam {

namespace {

// The first instant of the day after the one that contains `at`; the calendar steps by days, not by
// 86,400 seconds, so days of 23 and 25 hours and skipped midnights come out right.
std::optional<Instant> startOfNextDay(Instant at, const Calendar& calendar) {
    try {
        const CalendarDay day = DayKey::day(at, calendar);
        const Instant next = DayKey::date(DayKey::next(day, calendar), calendar);
        // A next day that does not start later counts as none, which keeps the date lists strictly
        // ascending.
        if (next <= at)
            return std::nullopt;
        return next;
    } catch (const CalendarError&) {
        return std::nullopt;
    }
}

}  // namespace

std::optional<Instant> JourneyTimeline::nextMidnight(Instant now, const Calendar& calendar) {
    return startOfNextDay(now, calendar);
}

std::vector<Instant> JourneyTimeline::dates(Instant now, const Calendar& calendar) {
    std::vector<Instant> result{now};
    if (const auto midnight = nextMidnight(now, calendar))
        result.push_back(*midnight);
    return result;
}

bool JourneyTimeline::showsToday(const WidgetSnapshot& record, Instant at, const Calendar& calendar) {
    try {
        // A date the calendar cannot turn into a key hides the line instead of failing the entry.
        return record.day == DayKey::string(at, calendar);
    } catch (const CalendarError&) {
        return false;
    }
}

bool JourneyTimeline::cellLit(double progress, int index) {
    // The comparison is strict: 0.5 gives 5.0, which lights indexes 0 to 4 but not 5.
    return progress * progressCells > static_cast<double>(index);
}

std::vector<Instant> PostcardTimeline::dates(Instant now, const Calendar& calendar) {
    std::vector<Instant> result{now};
    for (int day = 0; day < 7; ++day) {
        // Each step starts from the last date added: first from `now` to midnight, then from one
        // day's start to the next, giving at most eight entries.
        const auto next = startOfNextDay(result.back(), calendar);
        if (!next)
            break;
        result.push_back(*next);
    }
    return result;
}

PostcardWidgetSnapshot PostcardTimeline::usable(
    const PostcardWidgetSnapshot& record,
    const std::function<bool(const PostcardWidgetSnapshot::Candidate&)>& readable) {
    PostcardWidgetSnapshot copy = record;
    copy.candidates.clear();
    for (const PostcardWidgetSnapshot::Candidate& candidate : record.candidates)
        if (PostcardWidgetSnapshot::isImageName(candidate.imageName) && readable(candidate))
            copy.candidates.push_back(candidate);
    return copy;
}

std::vector<PostcardTimeline::Choice> PostcardTimeline::choices(const PostcardWidgetSnapshot& usable,
                                                                const std::vector<Instant>& dates,
                                                                const Calendar& calendar) {
    std::vector<Choice> result;
    result.reserve(dates.size());
    for (const Instant date : dates) {
        std::optional<PostcardWidgetSnapshot::Candidate> candidate;
        try {
            candidate = usable.selection(date, calendar);
        } catch (const CalendarError&) {
            // A calendar failure costs only this date its postcard; the entry is still added, with
            // the empty frame.
            candidate.reset();
        }
        result.push_back({date, std::move(candidate)});
    }
    return result;
}

}  // namespace roam
