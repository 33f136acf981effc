#pragma once

// When the desktop widgets redraw and what each moment shows, as plain values: the widget program reads
// the shared files and decodes the pictures, then asks these for the dates of its entries and for the
// postcard of each date. Nothing here touches a file or a clock.
//
//     const auto dates = JourneyTimeline::dates(now, calendar);     // now, then the coming midnight
//     const bool today = JourneyTimeline::showsToday(record, dates.back(), calendar);
//     const auto usable = PostcardTimeline::usable(record, [&](const auto& c) { return decoded(c); });
//     for (const PostcardTimeline::Choice& choice : PostcardTimeline::choices(usable, dates, calendar)) …

#include <functional>
#include <optional>
#include <vector>

#include "RoamCore/Display/Letters/PostcardWidgetSnapshot.hpp"
#include "RoamCore/Display/Save/WidgetSnapshot.hpp"
#include "RoamCore/Support/Calendar.hpp"
#include "RoamCore/Support/Instant.hpp"

namespace roam {

namespace JourneyTimeline {

// The number of cells of the trip's progress bar.
inline constexpr int progressCells = 10;

// The first moment strictly after `now` that starts a day: 00:00 of the next day, or the first moment
// after the gap on a day whose midnight a clock change skips. Absent when the calendar forms no next day.
std::optional<Instant> nextMidnight(Instant now, const Calendar& calendar);
// The entry dates of one timeline: `now`, then the coming midnight when there is one. The second entry
// carries the same record; it exists so that yesterday's "today" line goes at midnight.
std::vector<Instant> dates(Instant now, const Calendar& calendar);
// Whether the entry dated `at` shows the record's "today" line: only while the record's day is that
// date's day key.
bool showsToday(const WidgetSnapshot& record, Instant at, const Calendar& calendar);
// Whether cell `index` (0 to 9) of the progress bar is lit: progress × 10 > index, compared as reals, so
// 0.05 lights one cell, 0.11 two, anything from 1 on all ten and a negative value none.
bool cellLit(double progress, int index);

}  // namespace JourneyTimeline

namespace PostcardTimeline {

// The entry dates of one timeline: `now`, then the starts of the next seven days (fewer when the
// calendar forms no further day).
std::vector<Instant> dates(Instant now, const Calendar& calendar);

// The record with the candidates the widget can show, in their order: a name that isImageName accepts,
// and then a picture `readable` accepts (it reads and decodes the file, and is never asked about a
// name that fails the pattern). Pin, rotation anchor and appearance are kept as they stand.
PostcardWidgetSnapshot usable(const PostcardWidgetSnapshot& record,
                              const std::function<bool(const PostcardWidgetSnapshot::Candidate&)>& readable);

// What one entry of the postcard widget shows.
struct Choice {
    Instant date;
    std::optional<PostcardWidgetSnapshot::Candidate> candidate;  // none: the empty frame
    bool operator==(const Choice&) const = default;
};
// The postcard of each date, from a record whose candidates are all usable.
std::vector<Choice> choices(const PostcardWidgetSnapshot& usable, const std::vector<Instant>& dates,
                            const Calendar& calendar);

}  // namespace PostcardTimeline

}  // namespace roam
