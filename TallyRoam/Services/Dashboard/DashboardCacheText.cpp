/*
 * Parses the cache text in one forward pass, filling the snapshot as it goes. Small readers for
 * punctuation, texts and numbers share one cursor; above them, object and array walk the
 * separators and hand each member or element to a callback, and one method per record type maps
 * keys to fields. Whatever does not fit throws NotPlain from any depth, which the entry function
 * turns into an empty result, so a half-filled snapshot never gets out. Nesting follows the record
 * types and not the text, so deeply nested input cannot exhaust the stack.
 */
#include "TallyRoam/Services/Dashboard/DashboardCacheText.hpp"

#include <algorithm>
#include <array>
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
    // Key 2 sets bit 4; finding it already set means the key was repeated. The index must stay
    // below the bit width of unsigned, which the longest table here, nine keys, does.
    void mark(unsigned key) {
        const unsigned bit = 1u << key;
        if ((seen_ & bit) != 0)
            notPlain();
        seen_ |= bit;
    }
    bool has(unsigned key) const { return (seen_ & (1u << key)) != 0; }
    // For a count of 5 the mask is 32 - 1 = 31, bits 0 to 4, so keys from index 5 on may be
    // missing. Required keys must therefore come first in their table.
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
    // Keeps pointers into the text and copies nothing, so the text must outlive the reader and the
    // views it returns.
    explicit PlainReader(std::string_view text) : at_(text.data()), end_(text.data() + text.size()) {}

    DashboardDiskSnapshot snapshot() {
        DashboardDiskSnapshot out;
        // The first five are required. A key of another writer is not plain: the general decoder passes
        // over it.
        static constexpr std::array<std::string_view, 9> keys{
            "version",        "days",          "monthHours",       "todayHours",
            "updatedAt",      "historyReadAt", "todayHoursReadAt", "monthHoursReadAt",
            "monthDaysReadAt"};
        // The case numbers are positions in the table above: moving a key means moving its case
        // too. The keys themselves may come in any order in the text.
        fields(keys, 5, [&](std::size_t key) {
            switch (key) {
                case 0:
                    out.version = integer();
                    break;
                case 1:
                    array([&] { out.days.push_back(day()); });
                    break;
                case 2:
                    array([&] { out.monthHours.push_back(hour()); });
                    break;
                case 3:
                    array([&] { out.todayHours.push_back(hour()); });
                    break;
                case 4:
                    out.updatedAt = Instant{real()};
                    break;
                case 5:
                    out.historyReadAt = optionalInstant();
                    break;
                case 6:
                    out.todayHoursReadAt = optionalInstant();
                    break;
                case 7:
                    out.monthHoursReadAt = optionalInstant();
                    break;
                // A null leaves the field empty, while {} gives a map that is present but has no
                // entries.
                default:
                    if (!null())
                        out.monthDaysReadAt = readTimes();
            }
        });
        // White space may follow the closing brace, but a second value or stray bytes make the
        // whole text not plain.
        space();
        if (at_ != end_)
            notPlain();
        return out;
    }

  private:
    DayDetail day() {
        DayDetail out;
        static constexpr std::array<std::string_view, 3> keys{"date", "rows", "activeMs"};
        fields(keys, keys.size(), [&](std::size_t key) {
            switch (key) {
                case 0:
                    out.date = text();
                    break;
                case 1:
                    array([&] { out.rows.push_back(row()); });
                    break;
                // Stands for the last index, 2: fields refuses an unknown key before it calls
                // back, so no other value gets here.
                default:
                    out.activeMs = integer();
            }
        });
        return out;
    }

    UsageRow row() {
        UsageRow out;
        static constexpr std::array<std::string_view, 3> keys{"client", "model", "tokens"};
        fields(keys, keys.size(), [&](std::size_t key) {
            switch (key) {
                case 0:
                    out.client = text();
                    break;
                case 1:
                    out.model = text();
                    break;
                default:
                    out.tokens = totals();
            }
        });
        return out;
    }

    HourUsage hour() {
        HourUsage out;
        static constexpr std::array<std::string_view, 3> keys{"date", "hour", "tokens"};
        fields(keys, keys.size(), [&](std::size_t key) {
            switch (key) {
                case 0:
                    out.date = text();
                    break;
                case 1:
                    out.hour = integer();
                    break;
                default:
                    out.tokens = totals();
            }
        });
        return out;
    }

    UsageTotals totals() {
        UsageTotals out;
        static constexpr std::array<std::string_view, 7> keys{
            "input", "output", "cacheRead", "cacheWrite", "reasoning", "cost", "messages"};
        // All seven keys are required, and cost alone may have a fraction: "cost": 3 and "cost":
        // 3.5 both pass, "input": 3.0 does not.
        fields(keys, keys.size(), [&](std::size_t key) {
            switch (key) {
                case 0:
                    out.input = integer();
                    break;
                case 1:
                    out.output = integer();
                    break;
                case 2:
                    out.cacheRead = integer();
                    break;
                case 3:
                    out.cacheWrite = integer();
                    break;
                case 4:
                    out.reasoning = integer();
                    break;
                case 5:
                    out.cost = real();
                    break;
                default:
                    out.messages = integer();
            }
        });
        return out;
    }

    // An object of known keys, each at most once and the first `required` of them all; `read` gets the
    // index of each key met and reads its value.
    template <std::size_t count, class Read>
    void fields(const std::array<std::string_view, count>& keys, std::size_t required, Read&& read) {
        SeenKeys seen;
        object([&](std::string_view key) {
            const auto found = std::find(keys.begin(), keys.end(), key);
            if (found == keys.end())
                notPlain();
            const auto index = static_cast<std::size_t>(found - keys.begin());
            // Marked before the value is read, so a repeated key is refused before it can
            // overwrite the first value or append to its list.
            seen.mark(static_cast<unsigned>(index));
            read(index);
        });
        // Missing keys can be told only once the object has closed, since their order is free.
        seen.requireFirst(static_cast<unsigned>(required));
    }

    std::map<std::string, Instant> readTimes() {
        std::map<std::string, Instant> out;
        object([&](std::string_view key) {
            if (!out.emplace(std::string(key), Instant{real()}).second)
                notPlain();  // a repeated day: the general decoder keeps the last
        });
        return out;
    }

    // A null and an absent key both end as no value, but a null still counts as the key's one
    // appearance.
    std::optional<Instant> optionalInstant() {
        if (null())
            return std::nullopt;
        return Instant{real()};
    }

    // The member callback must consume exactly its value, leaving the cursor before the comma or
    // brace. After a comma another key is demanded, so {"a":1,} fails at the brace, where text
    // expects a quote.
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

    // As with object, the empty form is settled first; in [1,] the element reader then meets the
    // bracket and refuses it.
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

    // Skips white space even when the character does not match, but consumes no other byte then,
    // so callers can try one character and then another.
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

    // The length is checked first so that the view cannot run past the end. In "nullx" the four
    // letters are taken and the x is left, which fails at the next separator.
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
        // The view leaves out both quotes and points into the input, so callers that keep it copy
        // it into a string.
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
        // In 012 only the 0 is taken; the 1 is left in place and the caller fails on it when it
        // looks for a comma or a closing bracket.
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
        // The token is returned unconverted: for -0.5e3 that is all six characters, with integral
        // false.
        return {start, static_cast<std::size_t>(at_ - start)};
    }

    // An integer as the text spells it; one written with a fraction or beyond 64 bits is not plain.
    std::int64_t integer() {
        bool integral = false;
        const std::string_view token = number(integral);
        std::int64_t value = 0;
        const auto [end, error] = std::from_chars(token.data(), token.data() + token.size(), value);
        // For 1e3 from_chars stops after the 1, and both integral and the end check refuse it. For
        // 9223372036854775808, one above the largest value, it reports an error instead of
        // wrapping.
        if (!integral || error != std::errc{} || end != token.data() + token.size())
            notPlain();
        return value;
    }

    // Rounded to the nearest double, as the general decoder reads it; an overflow is not plain.
    double real() {
        bool integral = false;
        const std::string_view token = number(integral);
        double value = 0;
        // from_chars ignores the locale, so the decimal point is read alike everywhere. A number
        // such as 1e400 comes back as an error, not as infinity.
        const auto [end, error] = std::from_chars(token.data(), token.data() + token.size(), value);
        if (error != std::errc{} || end != token.data() + token.size())
            notPlain();
        return value;
    }

    // The next unread byte, never beyond end_. The text need not end in a zero byte, so end_ must
    // be checked before at_ is read.
    const char* at_;
    const char* end_;
};

}  // namespace

std::optional<DashboardDiskSnapshot> readPlainDashboardCache(std::string_view text) {
    // Only NotPlain means "use the general decoder"; other exceptions, such as a failed
    // allocation, pass through to the caller.
    try {
        return PlainReader(text).snapshot();
    } catch (const NotPlain&) {
        return std::nullopt;
    }
}

}  // namespace roam::app
