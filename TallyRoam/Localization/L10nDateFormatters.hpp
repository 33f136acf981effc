#pragma once

#include <cstddef>
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <tuple>

#include "RoamCore/Support/DateFormat.hpp"
#include "RoamCore/Support/Language.hpp"

namespace roam {
class DashboardMeasurementCounters;
}

namespace roam::app {

// One date formatter per language, kind and time zone for the life of the process: making one costs far
// more than using it. A change of the time zone adds formatters under the new zone; old ones stay.
class L10nDateFormatters {
  public:
    enum class Format {
        day,      // month abbreviation and day ("Mar 5", "3月5日")
        dayFull,  // medium date, no time
        time,     // short time, no date
        symbols,  // only its weekday and month names are read
        month,    // year and month abbreviation ("Jun 2025", "2025年6月")
    };

    static L10nDateFormatters& shared();

    // Runs body with the formatter of the language and kind in the calendar's time zone, under the lock.
    // A formatter made for the call is counted in `counters` when given.
    template <class Body>
    auto withFormatter(Language language, Format format, const Calendar& calendar,
                       DashboardMeasurementCounters* counters, Body&& body) {
        std::lock_guard guard(lock_);
        return body(formatter(language, format, calendar, counters));
    }

    // How many formatters were made so far.
    std::size_t count() const;

  private:
    using Key = std::tuple<Language, Format, std::string>;
    const DateFormat& formatter(Language language, Format format, const Calendar& calendar,
                                DashboardMeasurementCounters* counters);

    mutable std::mutex lock_;
    std::map<Key, DateFormat> formatters_;
};

}  // namespace roam::app
