/*
 * Makes date formatters on demand and keeps them in a map guarded by one lock. A request finds its
 * formatter by language, kind and time zone, or builds and stores it; entries are not removed, so
 * the map's size is also the number made.
 */
#include "TallyRoam/Localization/L10nDateFormatters.hpp"

#include "RoamCore/Records/Dashboard/DashboardMeasurementCounters.hpp"

namespace roam::app {

L10nDateFormatters& L10nDateFormatters::shared() {
    static L10nDateFormatters instance;
    return instance;
}

std::size_t L10nDateFormatters::count() const {
    std::lock_guard guard(lock_);
    return formatters_.size();
}

// The caller must hold lock_, as withFormatter does. The returned reference survives later
// insertions, because std::map does not move its elements.
const DateFormat& L10nDateFormatters::formatter(Language language, Format format, const Calendar& calendar,
                                                DashboardMeasurementCounters* counters) {
    Key key{language, format, calendar.timeZoneID()};
    if (const auto found = formatters_.find(key); found != formatters_.end())
        return found->second;
    if (counters != nullptr)
        counters->record(DashboardMeasurementCounters::Event::dateFormatter, std::nullopt);
    const std::string locale(rawValue(language));
    using Style = DateFormat::Style;
    DateFormat made = [&] {
        switch (format) {
            case Format::day:
                return DateFormat::fromSkeleton(locale, calendar, "MMMd");
            case Format::dayFull:
                return DateFormat::fromStyles(locale, calendar, Style::mediumStyle, Style::none);
            case Format::time:
                return DateFormat::fromStyles(locale, calendar, Style::none, Style::shortStyle);
            case Format::month:
                return DateFormat::fromSkeleton(locale, calendar, "yMMM");
            case Format::symbols:
                break;
        }
        // Weekday and month names do not depend on the pattern, so any simple one serves here.
        return DateFormat::fromSkeleton(locale, calendar, "d");
    }();
    return formatters_.emplace(std::move(key), std::move(made)).first->second;
}

}  // namespace roam::app
