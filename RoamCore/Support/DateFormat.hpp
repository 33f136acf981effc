#pragma once

#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "RoamCore/Support/Calendar.hpp"
#include "RoamCore/Support/Instant.hpp"

namespace roam {

class DateFormatError : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

// Dates and times written for people (or in a fixed pattern), in a locale, a calendar system and the
// calendar's time zone, through ICU; never the process locale. A cheap, copyable value that any thread may
// use.
class DateFormat {
  public:
    enum class Style { none, shortStyle, mediumStyle, longStyle, fullStyle };
    enum class Width { wide, abbreviated, narrow };

    // The locale's own pattern for an ICU skeleton: "MMMd" gives "Mar 5" in "en" and "3月5日" in "zh-Hans".
    static DateFormat fromSkeleton(std::string_view locale, const Calendar& calendar,
                                   std::string_view skeleton);
    // The locale's date and time styles; Style::none leaves that half out (not both).
    static DateFormat fromStyles(std::string_view locale, const Calendar& calendar, Style date, Style time);
    // A fixed ICU pattern such as "yyyy-MM-dd"; with the locale "en_US_POSIX" the digits and names never
    // vary.
    static DateFormat fromPattern(std::string_view locale, const Calendar& calendar,
                                  std::string_view pattern);

    std::string format(Instant at) const;
    // Strict reading: absent unless the whole text parses, with no rolling over of fields, and formatting the
    // result gives the text back exactly (so "2024-1-05" and " 2024-01-05" are refused).
    std::optional<Instant> parse(std::string_view text) const;
    // The ICU pattern in use.
    const std::string& pattern() const { return pattern_; }

    // Weekday names, Sunday first (7 entries).
    std::vector<std::string> weekdayNames(Width width, bool standAlone) const;
    // Month names, the first month first (12 entries; 13 in the Hebrew calendar, Adar I sixth).
    std::vector<std::string> monthNames(Width width, bool standAlone) const;

  private:
    struct Impl;
    DateFormat(std::shared_ptr<Impl> impl, std::string pattern);
    std::shared_ptr<Impl> impl_;
    std::string pattern_;
};

}  // namespace roam
