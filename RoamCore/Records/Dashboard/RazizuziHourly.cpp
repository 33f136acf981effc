#include "RoamCore/Records/Dashboard/RazizuziHourly.hpp"

#include <algorithm>
#include <charconv>
#include <optional>
#include <string>
#include <utility>

#include "RoamCore/Records/Dashboard/NegativeCount.hpp"
#include "RoamCore/Support/Json.hpp"

namespace roam::RazizuziHourly {

namespace {

// One entry as written; the time text is split only after the whole document decoded, so a wrong type
// anywhere fails the report before any entry is looked at.
struct Entry {
    std::string hour;
    UsageTotals tokens;

    static Entry fromJson(const Json& json, const JsonPath& path) {
        const JsonObjectReader r(json, path);
        Entry entry;
        entry.hour = r.required<std::string>("hour");
        UsageTotals& t = entry.tokens;
        t.input = r.optional<std::int64_t>("input").value_or(0);
        t.output = r.optional<std::int64_t>("output").value_or(0);
        t.cacheRead = r.optional<std::int64_t>("cacheRead").value_or(0);
        t.cacheWrite = r.optional<std::int64_t>("cacheWrite").value_or(0);
        t.reasoning = r.optional<std::int64_t>("reasoning").value_or(0);
        t.cost = r.optional<double>("cost").value_or(0.0);
        t.messages = r.optional<std::int64_t>("messageCount").value_or(0);
        return entry;
    }
};

// The day key and the time of "2025-03-14 09:00", split at runs of spaces; absent unless exactly two
// pieces remain.
std::optional<std::pair<std::string_view, std::string_view>> splitHourText(std::string_view text) {
    std::string_view pieces[2];
    std::size_t count = 0;
    std::size_t at = 0;
    while (at < text.size()) {
        if (text[at] == ' ') {
            ++at;
            continue;
        }
        const std::size_t stop = std::min(text.find(' ', at), text.size());
        if (count == 2) {
            return std::nullopt;
        }
        pieces[count++] = text.substr(at, stop - at);
        at = stop;
    }
    if (count != 2) {
        return std::nullopt;
    }
    return std::pair{pieces[0], pieces[1]};
}

// The hour is the first two characters of the time ("09:00" and "09" give 9, "9:00" gives nothing); a
// leading sign is read as part of the number.
std::optional<std::int64_t> hourOf(std::string_view time) {
    std::string_view digits = time.substr(0, 2);
    if (!digits.empty() && digits.front() == '+') {
        digits.remove_prefix(1);
    }
    std::int64_t hour = 0;
    const char* end = digits.data() + digits.size();
    const auto [stop, error] = std::from_chars(digits.data(), end, hour);
    if (digits.empty() || error != std::errc{} || stop != end) {
        return std::nullopt;
    }
    return hour;
}

}  // namespace

Result parse(std::string_view report, const Calendar& calendar) {
    const Json json = parseJson(report);
    const JsonPath root;
    const JsonObjectReader r(json, root);
    std::vector<Entry> entries = r.required<std::vector<Entry>>("entries");
    Result result;
    result.hours.reserve(entries.size());
    for (Entry& entry : entries) {
        const auto split = splitHourText(entry.hour);
        const std::optional<std::int64_t> hour = split ? hourOf(split->second) : std::nullopt;
        if (!hour || hasNegativeCount(entry.tokens)) {
            ++result.skipped;
            continue;
        }
        HourUsage usage{std::string(split->first), *hour, entry.tokens};
        if (!usage.isValid(calendar)) {
            ++result.skipped;
            continue;
        }
        result.hours.push_back(std::move(usage));
    }
    return result;
}

}  // namespace roam::RazizuziHourly
