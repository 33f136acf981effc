/*
 * Turns instants into calendar fields and wall times back into instants through one ICU calendar
 * that the copies of a Calendar share. A method that uses that calendar takes the shared mutex,
 * loads its own instant or wall time, and reads the answer; no method relies on what an earlier
 * call left loaded. The helpers inside Shared take no lock and count on the caller's. The mutex is
 * not recursive, so a method holding it must not call another that locks. Months are 0-based
 * towards ICU and 1-based towards callers.
 */
#include "RoamCore/Support/Calendar.hpp"

#include "RoamCore/Support/IcuBridge.hpp"

#include <unicode/calendar.h>
#include <unicode/gregocal.h>
#include <unicode/locid.h>
#include <unicode/timezone.h>
#include <unicode/ucal.h>
#include <unicode/unistr.h>

#include <cmath>
#include <limits>
#include <mutex>
#include <utility>

namespace roam {

namespace {

constexpr std::string_view unknownZone = "Etc/Unknown";

// ICU counts milliseconds since 1970; instants count seconds since 2001.
UDate toUDate(Instant at) {
    // Stops NaN and infinity before they reach ICU. The exception also leaves methods that
    // otherwise report failure by an absent value, such as adding() and atTime().
    if (!std::isfinite(at.seconds)) {
        throw CalendarError("Calendar: the instant is not a finite number");
    }
    return (at.seconds + Instant::unixOffset) * 1000.0;
}

Instant fromUDate(UDate date) {
    return Instant{date / 1000.0 - Instant::unixOffset};
}

using icubridge::utf8;

// Hebrew leap years are years 3, 6, 8, 11, 14, 17 and 19 of the 19-year Metonic cycle.
bool isHebrewLeapYear(int year) {
    // Widened first, since 7 * y could overflow an int. For 5784 the sum is 40489, remainder 0, a
    // leap year; for 5785 it is 40496, remainder 7, a common one.
    const long long y = year;
    long long r = (7 * y + 1) % 19;
    // The remainder of a negative number is zero or negative in C++; without this shift every
    // negative year would pass the test below.
    if (r < 0) {
        r += 19;
    }
    return r < 7;
}

// In ICU's Hebrew numbering Adar I (index 5) is always counted, also in common years where it is absent.
constexpr int hebrewAdarI = 6;  // as a 1-based month number

// ICU answers an unknown id with a zone named Etc/Unknown rather than with null, so the id of the
// result has to be compared. Null from here means the zone was not recognised.
std::unique_ptr<icu::TimeZone> makeZone(std::string_view id) {
    std::unique_ptr<icu::TimeZone> zone(icu::TimeZone::createTimeZone(icubridge::unicode(id)));
    if (!zone || utf8([&] {
                     icu::UnicodeString zoneID;
                     zone->getID(zoneID);
                     return zoneID;
                 }()) == unknownZone) {
        return nullptr;
    }
    return zone;
}

UCalendarDateFields fieldOf(Calendar::Unit unit) {
    switch (unit) {
        case Calendar::Unit::day:
            return UCAL_DATE;
        case Calendar::Unit::month:
            return UCAL_MONTH;
        case Calendar::Unit::year:
            return UCAL_YEAR;
    }
    // Reached only by a value outside the enumerators.
    return UCAL_DATE;
}

}  // namespace

// The state behind all copies of a calendar. The identifier and the two strings are written only
// while the constructor runs, so they are read without the mutex; the ICU objects are used under
// it.
struct Calendar::Shared {
    Identifier identifier;
    std::string timeZoneID;
    std::mutex mutex;  // ICU calendars keep their fields as mutable state
    std::unique_ptr<icu::Calendar> calendar;
    std::string weekendLocale;
    // A calendar of the weekend locale in the same zone, asked only about weekends; none when the
    // locale-free calendar's Saturday and Sunday apply.
    std::unique_ptr<icu::Calendar> weekendRules;

    // ICU warnings, such as a fallback to default data, are not failures and pass.
    void check(UErrorCode status, const char* what) const {
        if (U_FAILURE(status)) {
            throw CalendarError(std::string("Calendar: ") + what + " failed: " + u_errorName(status));
        }
    }
    // Const only as far as the pointer: ICU may compute its fields during this call, so the caller
    // must hold the mutex here too.
    int get(UCalendarDateFields field) const {
        UErrorCode status = U_ZERO_ERROR;
        const int value = calendar->get(field, status);
        check(status, "reading a field");
        return value;
    }
    void setTime(Instant at) {
        UErrorCode status = U_ZERO_ERROR;
        calendar->setTime(toUDate(at), status);
        check(status, "setting the time");
    }
    // The instant of a wall time (ICU's 0-based month), or absent when ICU cannot form one. Without an era
    // ICU takes the current one (anno Domini).
    std::optional<Instant> wallTime(std::optional<int> era, int year, int month0, int day, int hour,
                                    int minute, int second, SkippedTime skipped) {
        // Drops the fields of the previous call; a leftover era or weekday could otherwise take
        // part in forming the new time.
        calendar->clear();
        if (era) {
            calendar->set(UCAL_ERA, *era);
        }
        calendar->set(UCAL_YEAR, year);
        calendar->set(UCAL_MONTH, month0);
        calendar->set(UCAL_DATE, day);
        calendar->set(UCAL_HOUR_OF_DAY, hour);
        calendar->set(UCAL_MINUTE, minute);
        calendar->set(UCAL_SECOND, second);
        calendar->set(UCAL_MILLISECOND, 0);
        // Has to be set before getTime, which is where ICU resolves the fields into an instant and
        // meets the gap.
        calendar->setSkippedWallTimeOption(skipped == SkippedTime::shift ? UCAL_WALLTIME_LAST
                                                                         : UCAL_WALLTIME_NEXT_VALID);
        UErrorCode status = U_ZERO_ERROR;
        const UDate date = calendar->getTime(status);
        // Put back before the failure test, so that both ways out leave the setting the
        // constructor chose for later calls such as adding().
        calendar->setSkippedWallTimeOption(UCAL_WALLTIME_LAST);
        if (U_FAILURE(status) || !std::isfinite(date)) {
            return std::nullopt;
        }
        return fromUDate(date);
    }
    // ICU's Gregorian calendar counts Julian leap years before the 1582 reform, so 1500 is a leap
    // year here while 1900 is not.
    bool isLeapYear(int year) const {
        if (identifier == Identifier::hebrew) {
            return isHebrewLeapYear(year);
        }
        return static_cast<const icu::GregorianCalendar&>(*calendar).isLeapYear(year);
    }
};

Calendar::Calendar(Identifier identifier, std::string_view timeZoneID, std::string_view weekendLocale)
    : shared_(std::make_shared<Shared>()) {
    auto zone = makeZone(timeZoneID);
    if (!zone) {
        throw CalendarError("Calendar: unknown time zone \"" + std::string(timeZoneID) + "\"");
    }
    // The id is read now because the zone is handed over to ICU further down and the local pointer
    // is empty from then on.
    icu::UnicodeString zoneID;
    zone->getID(zoneID);
    shared_->identifier = identifier;
    shared_->timeZoneID = utf8(zoneID);

    // The POSIX locale keeps week rules and defaults free of the user's locale.
    icu::Locale locale(identifier == Identifier::hebrew ? "en_US_POSIX@calendar=hebrew"
                                                        : "en_US_POSIX@calendar=gregorian");
    UErrorCode status = U_ZERO_ERROR;
    // createInstance takes ownership of the released zone, also when it fails, so nothing here may
    // delete it.
    shared_->calendar.reset(icu::Calendar::createInstance(zone.release(), locale, status));
    if (U_FAILURE(status) || !shared_->calendar) {
        throw CalendarError(std::string("Calendar: ICU could not create the calendar: ") +
                            u_errorName(status));
    }
    // Shared::isLeapYear casts the calendar to GregorianCalendar without a check of its own, so
    // the kind must be proved here.
    const char* type = shared_->calendar->getType();
    const std::string_view expected = identifier == Identifier::hebrew ? "hebrew" : "gregorian";
    if (type == nullptr || expected != type) {
        throw CalendarError("Calendar: ICU created a calendar of another kind");
    }
    // Lenient mode is what lets date() roll out-of-range fields over instead of having ICU refuse
    // them. The next line picks the earlier instant of a repeated wall time.
    shared_->calendar->setLenient(true);
    shared_->calendar->setRepeatedWallTimeOption(UCAL_WALLTIME_FIRST);
    shared_->calendar->setSkippedWallTimeOption(UCAL_WALLTIME_LAST);

    if (!weekendLocale.empty()) {
        const icu::Locale rules(std::string(weekendLocale).c_str());
        status = U_ZERO_ERROR;
        // This overload clones the zone it is given, so the two calendars own separate zone
        // objects.
        shared_->weekendRules.reset(
            icu::Calendar::createInstance(shared_->calendar->getTimeZone(), rules, status));
        if (U_FAILURE(status) || !shared_->weekendRules || rules.isBogus()) {
            throw CalendarError("Calendar: no weekend for the locale \"" + std::string(weekendLocale) + "\"");
        }
        shared_->weekendLocale = std::string(weekendLocale);
    }
}

Calendar Calendar::current() {
    // detectHostTimeZone reads TZ and the system zone afresh, unlike ICU's cached default.
    std::unique_ptr<icu::TimeZone> host(icu::TimeZone::detectHostTimeZone());
    std::string id = "UTC";
    if (host) {
        icu::UnicodeString zoneID;
        host->getID(zoneID);
        std::string detected = utf8(zoneID);
        // The constructor throws on a zone it cannot make, so a host zone that fails this test
        // leaves UTC in place.
        if (!detected.empty() && detected != unknownZone && isKnownTimeZone(detected)) {
            id = std::move(detected);
        }
    }
    // ICU's default locale is the user's, read from the environment (LC_ALL, LC_MESSAGES, LANG).
    const icu::Locale& user = icu::Locale::getDefault();
    const std::string_view locale = user.isBogus() ? std::string_view{} : std::string_view(user.getName());
    // The plain POSIX locales name no user's custom and become the empty locale, which means
    // Saturday and Sunday. The name is copied into a string of its own, as it is also kept as part
    // of the key.
    const std::string weekend(locale == "en_US_POSIX" || locale == "c" ? std::string_view{} : locale);
    // Building ICU's calendars costs far more than finding the zone, and views ask for the current
    // calendar on every refresh: the last one made is kept while the zone and the locale stay.
    static std::mutex lock;
    static std::optional<std::pair<std::string, std::string>> lastKey;
    static std::optional<Calendar> last;
    // Held while a calendar is built as well, so threads arriving together wait for one calendar
    // instead of each making their own.
    std::lock_guard guard(lock);
    if (!last || !lastKey || lastKey->first != id || lastKey->second != weekend) {
        // Built before the key is replaced: if the constructor throws, the old calendar and its
        // old key both stay and still match.
        last = Calendar(Identifier::gregorian, id, weekend);
        lastKey = std::pair(id, weekend);
    }
    // The copy shares its ICU calendar and mutex with the kept one, so callers in different
    // threads wait for each other.
    return *last;
}

bool Calendar::isWeekend(Instant at) const {
    std::lock_guard lock(shared_->mutex);
    // Without a weekend locale the main calendar answers, by the week rules of the POSIX locale it
    // was made with.
    icu::Calendar& rules = shared_->weekendRules ? *shared_->weekendRules : *shared_->calendar;
    UErrorCode status = U_ZERO_ERROR;
    const bool weekend = rules.isWeekend(toUDate(at), status);
    shared_->check(status, "reading the weekend");
    return weekend;
}

// The reference points into the shared state and lasts as long as some copy of this calendar does;
// the same holds for timeZoneID().
const std::string& Calendar::weekendLocale() const {
    return shared_->weekendLocale;
}

Calendar::Identifier Calendar::identifier() const {
    return shared_->identifier;
}

std::string Calendar::identifierName() const {
    return shared_->identifier == Identifier::hebrew ? "hebrew" : "gregorian";
}

// The inverse of identifierName(); the match is exact, so "Hebrew" is absent.
std::optional<Calendar::Identifier> Calendar::identifierNamed(std::string_view name) {
    if (name == "gregorian") {
        return Identifier::gregorian;
    }
    if (name == "hebrew") {
        return Identifier::hebrew;
    }
    return std::nullopt;
}

const std::string& Calendar::timeZoneID() const {
    return shared_->timeZoneID;
}

bool Calendar::isKnownTimeZone(std::string_view timeZoneID) {
    return makeZone(timeZoneID) != nullptr;
}

int Calendar::utcOffset(Instant at) const {
    std::lock_guard lock(shared_->mutex);
    int32_t raw = 0;
    int32_t dst = 0;
    UErrorCode status = U_ZERO_ERROR;
    // The false says that the time is UTC, not local. Both parts come in milliseconds: New York in
    // summer gives -18,000,000 and 3,600,000, so -14,400 seconds.
    shared_->calendar->getTimeZone().getOffset(toUDate(at), false, raw, dst, status);
    shared_->check(status, "reading the zone offset");
    return (raw + dst) / 1000;
}

DateParts Calendar::parts(Instant at) const {
    std::lock_guard lock(shared_->mutex);
    // One setTime under one lock serves all the reads below, so the fields belong to the same
    // instant.
    shared_->setTime(at);
    DateParts parts;
    parts.era = shared_->get(UCAL_ERA);
    parts.year = shared_->get(UCAL_YEAR);
    parts.month = shared_->get(UCAL_MONTH) + 1;
    parts.day = shared_->get(UCAL_DATE);
    parts.hour = shared_->get(UCAL_HOUR_OF_DAY);
    parts.minute = shared_->get(UCAL_MINUTE);
    parts.second = shared_->get(UCAL_SECOND);
    parts.weekday = shared_->get(UCAL_DAY_OF_WEEK);
    parts.ordinalMonth = parts.month;
    if (shared_->identifier == Identifier::hebrew) {
        const bool leap = isHebrewLeapYear(parts.year);
        parts.isLeapMonth = leap && parts.month == hebrewAdarI;
        // In the common year 5785 Nisan is month 8 but the seventh in order; in the leap year 5784
        // it is 8 in both.
        if (!leap && parts.month > hebrewAdarI) {
            parts.ordinalMonth = parts.month - 1;
        }
    }
    return parts;
}

std::optional<Instant> Calendar::date(int year, int month, int day, int hour, int minute, int second,
                                      SkippedTime skipped) const {
    std::lock_guard lock(shared_->mutex);
    return shared_->wallTime(std::nullopt, year, month - 1, day, hour, minute, second, skipped);
}

std::optional<Instant> Calendar::date(int era, int year, int month, int day, int hour, int minute, int second,
                                      SkippedTime skipped) const {
    std::lock_guard lock(shared_->mutex);
    return shared_->wallTime(era, year, month - 1, day, hour, minute, second, skipped);
}

std::optional<Instant> Calendar::atTime(Instant at, int hour, int minute, int second,
                                        SkippedTime skipped) const {
    std::lock_guard lock(shared_->mutex);
    shared_->setTime(at);
    // The arguments are read before wallTime starts and clears the calendar. Passing the era keeps
    // a day before Christ from turning into one anno Domini.
    return shared_->wallTime(shared_->get(UCAL_ERA), shared_->get(UCAL_YEAR), shared_->get(UCAL_MONTH),
                             shared_->get(UCAL_DATE), hour, minute, second, skipped);
}

Instant Calendar::startOfDay(Instant at) const {
    // The first valid time after a skipped midnight is the transition itself, the day's first instant.
    auto start = atTime(at, 0, 0, 0, SkippedTime::nextValid);
    if (!start) {
        throw CalendarError("Calendar: no start of day for the instant");
    }
    return *start;
}

std::optional<Instant> Calendar::adding(Unit unit, std::int64_t amount, Instant to) const {
    // ICU steps by a 32-bit amount; without this test 4,294,967,297 would be cut down to a step of
    // 1.
    if (amount < std::numeric_limits<int32_t>::min() || amount > std::numeric_limits<int32_t>::max()) {
        return std::nullopt;
    }
    const UCalendarDateFields field = fieldOf(unit);
    std::lock_guard lock(shared_->mutex);
    shared_->setTime(to);
    UErrorCode status = U_ZERO_ERROR;
    shared_->calendar->add(field, static_cast<int32_t>(amount), status);
    if (U_FAILURE(status)) {
        return std::nullopt;
    }
    const UDate date = shared_->calendar->getTime(status);
    if (U_FAILURE(status) || !std::isfinite(date)) {
        return std::nullopt;
    }
    return fromUDate(date);
}

std::int64_t Calendar::difference(Unit unit, Instant from, Instant to) const {
    const UCalendarDateFields field = fieldOf(unit);
    std::lock_guard lock(shared_->mutex);
    shared_->setTime(from);
    UErrorCode status = U_ZERO_ERROR;
    // Only completed units count: Monday 10:00 to Tuesday 09:00 is 0 days. ICU moves the calendar
    // along as it counts, so its time is no longer `from` afterwards.
    const int32_t count = shared_->calendar->fieldDifference(toUDate(to), field, status);
    shared_->check(status, "counting the difference");
    return count;
}

bool Calendar::atLeastDays(Instant from, Instant to, std::int64_t days) const {
    constexpr double secondsPerDay = 86400;
    constexpr double margin = 3 * secondsPerDay;
    const double elapsed = to.since(from);
    const double counted = static_cast<double>(days) * secondsPerDay;
    // For 30 days, a span of 33 days or more is true at once and one under 27 is false; only what
    // lies between is counted. A NaN span fails both tests and is left to difference().
    if (elapsed >= counted + margin)
        return true;
    if (elapsed < counted - margin)
        return false;
    return difference(Unit::day, from, to) >= days;
}

bool Calendar::isLeapYear(int year) const {
    std::lock_guard lock(shared_->mutex);
    return shared_->isLeapYear(year);
}

int Calendar::monthsInYear(int year) const {
    return shared_->identifier == Identifier::hebrew && isHebrewLeapYear(year) ? 13 : 12;
}

int Calendar::daysInMonth(int year, int month) const {
    // Also keeps the table index below in range, since only months 1 to 12 pass for the Gregorian
    // calendar.
    if (!ordinalForMonth(year, month)) {
        return 0;
    }
    // From 1583 on the Gregorian months are plain arithmetic; before the reform of October 1582
    // the calendar counts Julian years, and 1582 itself lost ten days.
    if (shared_->identifier == Identifier::gregorian && year >= 1583) {
        static constexpr int kLengths[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
        // February 2000 has 29 days by the rule of 400, February 1900 has 28.
        const bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
        return kLengths[month - 1] + (month == 2 && leap ? 1 : 0);
    }
    std::lock_guard lock(shared_->mutex);
    auto& calendar = *shared_->calendar;
    calendar.clear();
    calendar.set(UCAL_YEAR, year);
    calendar.set(UCAL_MONTH, month - 1);
    // The first exists in every month, so lenient resolving cannot roll into the next one before
    // the length is asked. Hebrew years come this way because Heshvan and Kislev vary in length.
    calendar.set(UCAL_DATE, 1);
    UErrorCode status = U_ZERO_ERROR;
    const int days = calendar.getActualMaximum(UCAL_DATE, status);
    // A failure in ICU looks the same to the caller as a month the year lacks.
    return U_SUCCESS(status) ? days : 0;
}

std::optional<int> Calendar::monthForOrdinal(int year, int ordinalMonth) const {
    if (ordinalMonth < 1 || ordinalMonth > monthsInYear(year)) {
        return std::nullopt;
    }
    // Skips the number of the absent Adar I: in a common year position 6 is month 7 and position
    // 12 is month 13.
    if (shared_->identifier == Identifier::hebrew && !isHebrewLeapYear(year) && ordinalMonth >= hebrewAdarI) {
        return ordinalMonth + 1;
    }
    return ordinalMonth;
}

std::optional<int> Calendar::ordinalForMonth(int year, int month) const {
    if (shared_->identifier != Identifier::hebrew) {
        return month >= 1 && month <= 12 ? std::optional<int>(month) : std::nullopt;
    }
    // Month 13 is valid in common years too, because the numbering keeps the gap; there 5 stays 5,
    // 6 is absent, 7 becomes 6 and 13 becomes 12.
    if (month < 1 || month > 13) {
        return std::nullopt;
    }
    if (isHebrewLeapYear(year) || month < hebrewAdarI) {
        return month;
    }
    if (month == hebrewAdarI) {
        return std::nullopt;
    }
    return month - 1;
}

bool Calendar::operator==(const Calendar& other) const {
    // Copies compare equal by pointer alone. Otherwise the locale ids are compared as text, so two
    // locales with the same weekend still differ.
    return shared_ == other.shared_ || (shared_->identifier == other.shared_->identifier &&
                                        shared_->timeZoneID == other.shared_->timeZoneID &&
                                        shared_->weekendLocale == other.shared_->weekendLocale);
}

}  // namespace roam
