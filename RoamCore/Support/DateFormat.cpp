#include "RoamCore/Support/DateFormat.hpp"

#include "RoamCore/Support/IcuBridge.hpp"
#include "RoamCore/Support/Text.hpp"

#include <unicode/calendar.h>
#include <unicode/dtfmtsym.h>
#include <unicode/dtptngen.h>
#include <unicode/locid.h>
#include <unicode/smpdtfmt.h>
#include <unicode/timezone.h>
#include <unicode/unistr.h>

#include <cmath>
#include <cstdint>
#include <map>
#include <mutex>
#include <vector>

namespace roam {

namespace {

using icubridge::unicode;
using icubridge::utf8;

void check(UErrorCode status, const std::string& what) {
    if (U_FAILURE(status)) {
        throw DateFormatError("DateFormat: " + what + ": " + u_errorName(status));
    }
}

// The language's locale with the calendar system as a keyword, so names and patterns follow that calendar.
icu::Locale localeFor(std::string_view locale, const Calendar& calendar) {
    icu::Locale result;
    try {
        result = icubridge::locale(locale);
    } catch (const text::LocaleError& error) {
        throw DateFormatError(std::string("DateFormat: ") + error.what());
    }
    UErrorCode status = U_ZERO_ERROR;
    result.setKeywordValue("calendar", calendar.identifierName().c_str(), status);
    check(status, "cannot set the calendar of the locale");
    return result;
}

icu::DateFormat::EStyle icuStyle(DateFormat::Style style) {
    switch (style) {
        case DateFormat::Style::none:
            return icu::DateFormat::kNone;
        case DateFormat::Style::shortStyle:
            return icu::DateFormat::kShort;
        case DateFormat::Style::mediumStyle:
            return icu::DateFormat::kMedium;
        case DateFormat::Style::longStyle:
            return icu::DateFormat::kLong;
        case DateFormat::Style::fullStyle:
            return icu::DateFormat::kFull;
    }
    return icu::DateFormat::kNone;
}

}  // namespace

struct DateFormat::Impl {
    std::mutex mutex;  // ICU formatters keep a working calendar
    std::unique_ptr<icu::SimpleDateFormat> format;
};

DateFormat::DateFormat(std::shared_ptr<Impl> impl, std::string pattern)
    : impl_(std::move(impl)), pattern_(std::move(pattern)) {}

namespace {

std::unique_ptr<icu::SimpleDateFormat> finish(std::unique_ptr<icu::SimpleDateFormat> format,
                                              const Calendar& calendar) {
    std::unique_ptr<icu::TimeZone> zone(icu::TimeZone::createTimeZone(unicode(calendar.timeZoneID())));
    format->adoptTimeZone(zone.release());
    format->setLenient(false);
    return format;
}

// Building an ICU formatter loads the locale's symbols, number format and calendar, which costs far
// more than the formatting it serves, and some callers make a formatter for each date they write.
// What a formatter writes depends only on the ICU locale (which names the calendar system), the
// time zone and the pattern, and none of its calls leave anything behind that a later call sees, so
// formatters are shared for the same three. Each thread keeps its own few: a formatter is only ever
// used under its own lock, so one thread's formatters never wait on another's, and a value handed
// to another thread stays as safe as any copy.
class RecentFormats {
  public:
    std::optional<DateFormat> find(const std::string& key) {
        for (Entry& entry : entries_) {
            if (entry.key == key) {
                entry.used = ++clock_;
                return entry.format;
            }
        }
        return std::nullopt;
    }

    void keep(std::string key, const DateFormat& format) {
        if (entries_.size() < capacity) {
            entries_.push_back(Entry{std::move(key), format, ++clock_});
            return;
        }
        Entry* oldest = &entries_.front();
        for (Entry& entry : entries_) {
            if (entry.used < oldest->used)
                oldest = &entry;
        }
        *oldest = Entry{std::move(key), format, ++clock_};
    }

  private:
    // An application writes dates in a handful of formats and languages; a thread that walks through
    // more only builds again the ones it has not used for the longest.
    static constexpr std::size_t capacity = 16;
    struct Entry {
        std::string key;
        DateFormat format;
        std::uint64_t used = 0;
    };
    std::vector<Entry> entries_;
    std::uint64_t clock_ = 0;
};

RecentFormats& recentFormats() {
    thread_local RecentFormats formats;
    return formats;
}

std::string formatKey(const icu::Locale& icuLocale, const Calendar& calendar, std::string_view what) {
    std::string key(icuLocale.getName());
    key += '\n';
    key += calendar.timeZoneID();
    key += '\n';
    key += what;
    return key;
}

}  // namespace

DateFormat DateFormat::fromPattern(std::string_view locale, const Calendar& calendar,
                                   std::string_view pattern) {
    const icu::Locale icuLocale = localeFor(locale, calendar);
    std::string key = formatKey(icuLocale, calendar, std::string("p") + std::string(pattern));
    if (std::optional<DateFormat> kept = recentFormats().find(key))
        return *std::move(kept);
    UErrorCode status = U_ZERO_ERROR;
    auto format = std::make_unique<icu::SimpleDateFormat>(unicode(pattern), icuLocale, status);
    check(status, "cannot use the pattern \"" + std::string(pattern) + "\"");
    auto impl = std::make_shared<Impl>();
    impl->format = finish(std::move(format), calendar);
    DateFormat made(std::move(impl), std::string(pattern));
    recentFormats().keep(std::move(key), made);
    return made;
}

DateFormat DateFormat::fromSkeleton(std::string_view locale, const Calendar& calendar,
                                    std::string_view skeleton) {
    const icu::Locale icuLocale = localeFor(locale, calendar);
    // A pattern generator loads the locale's whole pattern data, which costs far more than the
    // formatting it serves; the best pattern for a locale and a skeleton never changes, so each is
    // looked up once per process.
    static std::mutex cacheMutex;
    static std::map<std::string, std::string, std::less<>> bestPatterns;
    const std::string key = std::string(icuLocale.getName()) + '\n' + std::string(skeleton);
    {
        std::lock_guard lock(cacheMutex);
        if (const auto found = bestPatterns.find(key); found != bestPatterns.end())
            return fromPattern(locale, calendar, found->second);
    }
    UErrorCode status = U_ZERO_ERROR;
    std::unique_ptr<icu::DateTimePatternGenerator> generator(
        icu::DateTimePatternGenerator::createInstance(icuLocale, status));
    check(status, "no pattern generator for \"" + std::string(locale) + "\"");
    const icu::UnicodeString best = generator->getBestPattern(unicode(skeleton), status);
    check(status, "no pattern for the skeleton \"" + std::string(skeleton) + "\"");
    std::string pattern = utf8(best);
    {
        std::lock_guard lock(cacheMutex);
        bestPatterns.emplace(key, pattern);
    }
    return fromPattern(locale, calendar, pattern);
}

DateFormat DateFormat::fromStyles(std::string_view locale, const Calendar& calendar, Style date, Style time) {
    if (date == Style::none && time == Style::none) {
        throw DateFormatError("DateFormat: a date style or a time style is needed");
    }
    const icu::Locale icuLocale = localeFor(locale, calendar);
    std::string key = formatKey(icuLocale, calendar,
                                std::string{'s', static_cast<char>('0' + static_cast<int>(date)),
                                            static_cast<char>('0' + static_cast<int>(time))});
    if (std::optional<DateFormat> kept = recentFormats().find(key))
        return *std::move(kept);
    std::unique_ptr<icu::DateFormat> made(
        icu::DateFormat::createDateTimeInstance(icuStyle(date), icuStyle(time), icuLocale));
    auto* simple = dynamic_cast<icu::SimpleDateFormat*>(made.get());
    if (simple == nullptr) {
        throw DateFormatError("DateFormat: ICU has no styled format for \"" + std::string(locale) + "\"");
    }
    made.release();
    std::unique_ptr<icu::SimpleDateFormat> format(simple);
    icu::UnicodeString pattern;
    format->toPattern(pattern);
    auto impl = std::make_shared<Impl>();
    impl->format = finish(std::move(format), calendar);
    DateFormat styled(std::move(impl), utf8(pattern));
    recentFormats().keep(std::move(key), styled);
    return styled;
}

std::string DateFormat::format(Instant at) const {
    if (!std::isfinite(at.seconds)) {
        throw DateFormatError("DateFormat: the instant is not a finite number");
    }
    icu::UnicodeString out;
    std::lock_guard lock(impl_->mutex);
    impl_->format->format((at.seconds + Instant::unixOffset) * 1000.0, out);
    return utf8(out);
}

std::optional<Instant> DateFormat::parse(std::string_view text) const {
    const icu::UnicodeString source = unicode(text);
    icu::ParsePosition position(0);
    std::lock_guard lock(impl_->mutex);
    const UDate date = impl_->format->parse(source, position);
    if (position.getErrorIndex() >= 0 || position.getIndex() != source.length() || !std::isfinite(date)) {
        return std::nullopt;
    }
    // ICU still forgives blanks and short digit runs; a text that does not come back the same is refused.
    icu::UnicodeString written;
    impl_->format->format(date, written);
    if (written != source) {
        return std::nullopt;
    }
    return Instant{date / 1000.0 - Instant::unixOffset};
}

namespace {

std::vector<std::string> names(const icu::UnicodeString* list, int32_t count, bool skipFirstEmpty) {
    std::vector<std::string> out;
    for (int32_t i = 0; i < count; ++i) {
        // ICU's weekday arrays keep an empty slot 0 so that index 1 is Sunday.
        if (skipFirstEmpty && i == 0 && list[i].isEmpty()) {
            continue;
        }
        out.push_back(utf8(list[i]));
    }
    return out;
}

icu::DateFormatSymbols::DtWidthType icuWidth(DateFormat::Width width) {
    switch (width) {
        case DateFormat::Width::wide:
            return icu::DateFormatSymbols::WIDE;
        case DateFormat::Width::abbreviated:
            return icu::DateFormatSymbols::ABBREVIATED;
        case DateFormat::Width::narrow:
            return icu::DateFormatSymbols::NARROW;
    }
    return icu::DateFormatSymbols::WIDE;
}

}  // namespace

std::vector<std::string> DateFormat::weekdayNames(Width width, bool standAlone) const {
    std::lock_guard lock(impl_->mutex);
    const icu::DateFormatSymbols* symbols = impl_->format->getDateFormatSymbols();
    int32_t count = 0;
    const icu::UnicodeString* list = symbols->getWeekdays(
        count, standAlone ? icu::DateFormatSymbols::STANDALONE : icu::DateFormatSymbols::FORMAT,
        icuWidth(width));
    return names(list, count, true);
}

std::vector<std::string> DateFormat::monthNames(Width width, bool standAlone) const {
    std::lock_guard lock(impl_->mutex);
    const icu::DateFormatSymbols* symbols = impl_->format->getDateFormatSymbols();
    int32_t count = 0;
    const icu::UnicodeString* list = symbols->getMonths(
        count, standAlone ? icu::DateFormatSymbols::STANDALONE : icu::DateFormatSymbols::FORMAT,
        icuWidth(width));
    return names(list, count, false);
}

}  // namespace roam
