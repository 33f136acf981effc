#pragma once

// When the user is still coding late at night, the pet puts on a nightcap: at most once a week, recorded in
// the journey with a note from the content. The observer lives in memory only and is replaced by a fresh one
// when the computer wakes.

#include <optional>
#include <string>

#include "RoamCore/Aggregates/Journey/JourneyState.hpp"
#include "RoamCore/Records/Usage/UsageEventContent.hpp"
#include "RoamCore/Records/Usage/UsageRecords.hpp"
#include "RoamCore/Support/Calendar.hpp"
#include "RoamCore/Support/Instant.hpp"

namespace roam {

class NightWorkObserver {
  public:
    // Night work is work from 23:00 until 05:00; a nightcap shows until 05:00 of the morning after it.
    static constexpr int lateEveningHour = 23;
    static constexpr int morningHour = 5;

    NightWorkObserver() = default;

    // Takes today's usage from a scan at `at`. When it grew since the last one and the hour is 23 or before
    // 05:00, enables usage events with the usage's day and records the week's nightcap unless the week had
    // one. The first usage after start, a wake or a change of day is only remembered.
    void observe(const DayUsage& usage, Instant at, JourneyState& journey, const UsageEventContent& content,
                 const Calendar& calendar);

    // The day key of the Monday on or before `at`: weeks run Monday to Sunday. Absent when the calendar
    // cannot step back to it.
    static std::optional<std::string> weekKey(Instant at, const Calendar& calendar);

  private:
    // Whether `usage` shows more work than the remembered usage; remembers it in any case.
    bool grew(const DayUsage& usage, CalendarDay today);

    std::optional<DayUsage> previous_;  // the last usage of the current day
};

}  // namespace roam
