#include "TallyRoam/Services/Dashboard/DashboardCacheText.hpp"

#include <charconv>
#include <cstdint>
#include <map>
#include <string>
#include <system_error>
#include <utility>
#include <vector>

namespace roam::app {

namespace {

// Thrown where the text leaves the plain form; caught below, never seen outside.
struct NotPlain {};

[[noreturn]] void notPlain() {
    throw NotPlain{};
}

// Which of an object's keys were read: each once, the required ones all.
class SeenKeys {
  public:
    void mark(unsigned key) {
        const unsigned bit = 1u << key;
        if ((seen_ & bit) != 0)
            notPlain();
        seen_ |= bit;
    }
    bool has(unsigned key) const { return (seen_ & (1u << key)) != 0; }
    void requireFirst(unsigned count) const {
        const unsigned all = (1u << count) - 1u;
        if ((seen_ & all) != all)
            notPlain();
    }

  private:
    unsigned seen_ = 0;
};

class PlainReader {
  public:
    explicit PlainReader(std::string_view text) : at_(text.data()), end_(text.data() + text.size()) {}

    DashboardDiskSnapshot snapshot() {
        DashboardDiskSnapshot out;
        SeenKeys seen;
        object([&](std::string_view key) {
            if (key == "version") {
                seen.mark(0);
                out.version = integer();
            } else if (key == "days") {
                seen.mark(1);
                array([&] { out.days.push_back(day()); });
            } else if (key == "monthHours") {
                seen.mark(2);
                array([&] { out.monthHours.push_back(hour()); });
            } else if (key == "todayHours") {
                seen.mark(3);
                array([&] { out.todayHours.push_back(hour()); });
            } else if (key == "updatedAt") {
                seen.mark(4);
                out.updatedAt = Instant{real()};
            } else if (key == "historyReadAt") {
                seen.mark(5);
                out.historyReadAt = optionalInstant();
            } else if (key == "todayHoursReadAt") {
                seen.mark(6);
                out.todayHoursReadAt = optionalInstant();
            } else if (key == "monthHoursReadAt") {
                seen.mark(7);
                out.monthHoursReadAt = optionalInstant();
            } else if (key == "monthDaysReadAt") {
                seen.mark(8);
                if (!null())
                    out.monthDaysReadAt = readTimes();
            } else {
                notPlain();  // another writer's key: the general decoder passes over it
            }
        });
        seen.requireFirst(5);
        space();
        if (at_ != end_)
            notPlain();
        return out;
    }

  private:
    DayDetail day() {
        DayDetail out;
        SeenKeys seen;
        object([&](std::string_view key) {
            if (key == "date") {
                seen.mark(0);
                out.date = text();
            } else if (key == "rows") {
                seen.mark(1);
                array([&] { out.rows.push_back(row()); });
            } else if (key == "activeMs") {
                seen.mark(2);
                out.activeMs = integer();
            } else {
                notPlain();
            }
        });
        seen.requireFirst(3);
        return out;
    }

    UsageRow row() {
        UsageRow out;
        SeenKeys seen;
        object([&](std::string_view key) {
            if (key == "client") {
                seen.mark(0);
                out.client = text();
            } else if (key == "model") {
                seen.mark(1);
                out.model = text();
            } else if (key == "tokens") {
                seen.mark(2);
                out.tokens = totals();
            } else {
                notPlain();
            }
        });
        seen.requireFirst(3);
        return out;
    }

    HourUsage hour() {
        HourUsage out;
        SeenKeys seen;
        object([&](std::string_view key) {
            if (key == "date") {
                seen.mark(0);
                out.date = text();
            } else if (key == "hour") {
                seen.mark(1);
                out.hour = integer();
            } else if (key == "tokens") {
                seen.mark(2);
                out.tokens = totals();
            } else {
                notPlain();
            }
        });
        seen.requireFirst(3);
        return out;
    }

    UsageTotals totals() {
        UsageTotals out;
        SeenKeys seen;
        object([&](std::string_view key) {
            if (key == "input") {
                seen.mark(0);
                out.input = integer();
            } else if (key == "output") {
                seen.mark(1);
                out.output = integer();
            } else if (key == "cacheRead") {
                seen.mark(2);
                out.cacheRead = integer();
            } else if (key == "cacheWrite") {
                seen.mark(3);
                out.cacheWrite = integer();
            } else if (key == "reasoning") {
                seen.mark(4);
                out.reasoning = integer();
            } else if (key == "cost") {
                seen.mark(5);
                out.cost = real();
            } else if (key == "messages") {
                seen.mark(6);
                out.messages = integer();
            } else {
                notPlain();
            }
        });
        seen.requireFirst(7);
        return out;
    }

    std::map<std::string, Instant> readTimes() {
        std::map<std::string, Instant> out;
        object([&](std::string_view key) {
            if (!out.emplace(std::string(key), Instant{real()}).second)
                notPlain();  // a repeated day: the general decoder keeps the last
        });
        return out;
    }

    std::optional<Instant> optionalInstant() {
        if (null())
            return std::nullopt;
        return Instant{real()};
    }

    template <class Member>
    void object(Member&& member) {
        expect('{');
        if (take('}'))
            return;
        do {
            const std::string_view key = text();
            expect(':');
            member(key);
        } while (take(','));
        expect('}');
    }

    template <class Element>
    void array(Element&& element) {
        expect('[');
        if (take(']'))
            return;
        do
            element();
        while (take(','));
        expect(']');
    }

    void space() {
        while (at_ != end_ && (*at_ == ' ' || *at_ == '\n' || *at_ == '\r' || *at_ == '\t'))
            ++at_;
    }

    bool take(char c) {
        space();
        if (at_ == end_ || *at_ != c)
            return false;
        ++at_;
        return true;
    }

    void expect(char c) {
        if (!take(c))
            notPlain();
    }

    bool null() {
        space();
        if (end_ - at_ < 4 || std::string_view(at_, 4) != "null")
            return false;
        at_ += 4;
        return true;
    }

    // Printable ASCII only: escapes and other bytes (whose UTF-8 must be checked) are the general
    // decoder's.
    std::string_view text() {
        expect('"');
        const char* start = at_;
        for (;; ++at_) {
            if (at_ == end_)
                notPlain();
            const auto byte = static_cast<unsigned char>(*at_);
            if (byte == '"')
                break;
            if (byte < 0x20 || byte > 0x7e || byte == '\\')
                notPlain();
        }
        const std::string_view out(start, static_cast<std::size_t>(at_ - start));
        ++at_;
        return out;
    }

    static bool digit(char c) { return c >= '0' && c <= '9'; }

    // One number as JSON writes it; `integral` when it has neither fraction nor exponent.
    std::string_view number(bool& integral) {
        space();
        const char* start = at_;
        const auto digits = [&] {
            if (at_ == end_ || !digit(*at_))
                notPlain();
            while (at_ != end_ && digit(*at_))
                ++at_;
        };
        if (at_ != end_ && *at_ == '-')
            ++at_;
        if (at_ != end_ && *at_ == '0')
            ++at_;  // no leading zeros
        else
            digits();
        integral = true;
        if (at_ != end_ && *at_ == '.') {
            ++at_;
            digits();
            integral = false;
        }
        if (at_ != end_ && (*at_ == 'e' || *at_ == 'E')) {
            ++at_;
            if (at_ != end_ && (*at_ == '+' || *at_ == '-'))
                ++at_;
            digits();
            integral = false;
        }
        return {start, static_cast<std::size_t>(at_ - start)};
    }

    // An integer as the text spells it; one written with a fraction or beyond 64 bits is not plain.
    std::int64_t integer() {
        bool integral = false;
        const std::string_view token = number(integral);
        std::int64_t value = 0;
        const auto [end, error] = std::from_chars(token.data(), token.data() + token.size(), value);
        if (!integral || error != std::errc{} || end != token.data() + token.size())
            notPlain();
        return value;
    }

    // Rounded to the nearest double, as the general decoder reads it; an overflow is not plain.
    double real() {
        bool integral = false;
        const std::string_view token = number(integral);
        double value = 0;
        const auto [end, error] = std::from_chars(token.data(), token.data() + token.size(), value);
        if (error != std::errc{} || end != token.data() + token.size())
            notPlain();
        return value;
    }

    const char* at_;
    const char* end_;
};

}  // namespace

std::optional<DashboardDiskSnapshot> readPlainDashboardCache(std::string_view text) {
    try {
        return PlainReader(text).snapshot();
    } catch (const NotPlain&) {
        return std::nullopt;
    }
}

}  // namespace roam::app
