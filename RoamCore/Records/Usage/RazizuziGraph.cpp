#include "RoamCore/Records/Usage/RazizuziGraph.hpp"

#include <string>
#include <utility>

#include "RoamCore/Support/Json.hpp"
#include "RoamCore/Support/JsonArrayStream.hpp"

namespace roam::RazizuziGraph {

namespace {

// The report's own shapes, decoded through the strict layer so every error names its key path; each
// holds the record it becomes.

// Every count is optional: an absent one is 0.
struct ReportTokens {
    UsageTotals totals;

    static ReportTokens fromJson(const Json& json, const JsonPath& path) {
        const JsonObjectReader r(json, path);
        ReportTokens tokens;
        tokens.totals.input = r.optional<std::int64_t>("input").value_or(0);
        tokens.totals.output = r.optional<std::int64_t>("output").value_or(0);
        tokens.totals.cacheRead = r.optional<std::int64_t>("cacheRead").value_or(0);
        tokens.totals.cacheWrite = r.optional<std::int64_t>("cacheWrite").value_or(0);
        tokens.totals.reasoning = r.optional<std::int64_t>("reasoning").value_or(0);
        return tokens;
    }
};

struct ReportRow {
    UsageRow row;

    static ReportRow fromJson(const Json& json, const JsonPath& path) {
        const JsonObjectReader r(json, path);
        ReportRow report;
        UsageRow& row = report.row;
        row.client = r.required<std::string>("client");
        std::optional<std::string> model = r.optional<std::string>("modelId");
        row.model = model ? std::move(*model) : std::string(unknownModel);
        row.tokens = r.required<ReportTokens>("tokens").totals;
        row.tokens.cost = r.optional<double>("cost").value_or(0.0);
        row.tokens.messages = r.optional<std::int64_t>("messages").value_or(0);
        return report;
    }
};

struct ReportDay {
    DayDetail detail;

    static ReportDay fromJson(const Json& json, const JsonPath& path) {
        const JsonObjectReader r(json, path);
        ReportDay report;
        DayDetail& detail = report.detail;
        detail.date = r.required<std::string>("date");
        std::vector<ReportRow> rows = r.required<std::vector<ReportRow>>("clients");
        detail.rows.reserve(rows.size());
        for (ReportRow& row : rows) {
            detail.rows.push_back(std::move(row.row));
        }
        detail.activeMs = r.optional<std::int64_t>("activeTimeMs").value_or(0);
        return report;
    }
};

// A day key of the form "YYYY-MM-DD", which orders as its text does.
bool isPlainDay(std::string_view date) {
    if (date.size() != 10 || date[4] != '-' || date[7] != '-')
        return false;
    for (std::size_t i = 0; i < date.size(); ++i)
        if (i != 4 && i != 7 && (date[i] < '0' || date[i] > '9'))
            return false;
    return true;
}

bool isUsage(const DayDetail& detail, const std::optional<std::string>& latestDay) {
    if (!detail.isPossible())
        return false;
    if (!isPlainDay(detail.date))
        return true;  // left to the day-key readers, which report it absent
    // A latest day past the year 9999 is written with more digits, and no plain day lies after it.
    return detail.date >= DayDetail::firstUsageDay &&
           (!latestDay || !isPlainDay(*latestDay) || detail.date <= *latestDay);
}

}  // namespace

std::vector<DayDetail> parseDetails(std::string_view report, const std::optional<std::string>& latestDay,
                                    Refused* refused) {
    // Ten years of use make a report of tens of megabytes; as one document tree it took some forty
    // times that. Each day is read and checked as soon as its text ends, and only the records stay.
    std::vector<DayDetail> details;
    const JsonPath root;
    const JsonPath contributions = root.key("contributions");
    const Json rest =
        parseJsonStreamingArray(report, "contributions", [&](const Json& day, std::size_t index) {
            if (index == 0) {
                details.clear();
                if (refused != nullptr)
                    *refused = {};
            }
            DayDetail detail = ReportDay::fromJson(day, contributions.index(index)).detail;
            if (isUsage(detail, latestDay)) {
                details.push_back(std::move(detail));
            } else if (refused != nullptr && refused->days++ == 0) {
                refused->firstDate = detail.date;
            }
        });
    // The root's own rules: an object whose "contributions" is an array (its days already read).
    const JsonObjectReader r(rest, root);
    r.required<std::vector<ReportDay>>("contributions");
    return details;
}

std::vector<DayUsage> parse(std::string_view report) {
    const std::vector<DayDetail> details = parseDetails(report);
    std::vector<DayUsage> usage;
    usage.reserve(details.size());
    for (const DayDetail& detail : details) {
        usage.push_back(detail.usage());
    }
    return usage;
}

}  // namespace roam::RazizuziGraph
