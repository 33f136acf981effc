// The quota and dashboard readers at any moment, chosen by the input: the first eight bytes give the
// moment (any instant a clock could report, far future and far past included), the ninth chooses the
// reader. Even: a Retry-After value, which gives no instant or one between the moment and the distant
// future. Odd: the usage tool's hourly report, whose hours then go through the dashboard's month
// cache: the read starts inside the window and the cache keeps only hours of the window.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <map>
#include <string>
#include <string_view>

#include "RoamCore/Records/Dashboard/MonthHourCache.hpp"
#include "RoamCore/Records/Dashboard/RazizuziHourly.hpp"
#include "RoamCore/Records/Quota/QuotaReadingConversions.hpp"
#include "RoamCore/Support/Json.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace roam;
    if (size < 9)
        return 0;
    std::int64_t seconds = 0;
    std::memcpy(&seconds, data, sizeof seconds);
    // Up to about 290,000 years either way: past every limit the readers know of.
    const Instant now{static_cast<double>(seconds % 9'000'000'000'000)};
    const std::string_view text(reinterpret_cast<const char*>(data + 9), size - 9);
    if (data[8] % 2 == 0) {
        if (const auto until = QuotaRuntime::retryAfter({{"Retry-After", std::string(text)}}, now))
            if (*until < now || QuotaRuntime::distantFuture < *until)
                std::abort();
        return 0;
    }
    static const Calendar calendar = Calendar::gregorian("America/New_York");
    try {
        const RazizuziHourly::Result read = RazizuziHourly::parse(text, calendar);
        const MonthHourCache::Window window = MonthHourCache::window(now, calendar);
        const std::optional<std::string> from =
            MonthHourCache::readStart(window.first, window.last, {}, calendar);
        if (!from)
            return 0;
        if (*from < window.first || window.last < *from)
            std::abort();
        const MonthHourCache::Stored stored = MonthHourCache::applyRead(
            {},
            {.from = *from, .hours = read.hours, .finishedAt = now, .window = window, .calendar = calendar});
        const MonthHourCache::Stored kept = MonthHourCache::cut(stored, window);
        for (const HourUsage& hour : kept.hours)
            if (hour.date < window.first || window.last < hour.date)
                std::abort();
    } catch (const DecodingError&) {
    } catch (const CalendarError&) {
        // A moment with no day of the calendar (beyond what the calendar library can count).
    }
    return 0;
}
