/*
 * Decodes the usage tool's JSON into quota rows and, separately, puts a reset time into coarse
 * units. Decoding goes through private record types that mirror the JSON, and parse then unwraps
 * them into the shared quota type. It is strict about shape but does not check the range of
 * percentages; that is left to whoever uses the rows. The description code depends on the given
 * clock and calendar alone, so equal inputs give equal results.
 */
#include "RoamCore/Records/Quota/QuotaReport.hpp"

#include <cmath>
#include <optional>
#include <ostream>
#include <utility>

#include "RoamCore/Records/Quota/QuotaTimeText.hpp"
#include "RoamCore/Support/DayKey.hpp"
#include "RoamCore/Support/Json.hpp"

namespace roam::QuotaReport {

namespace {

// The report's own records, keyed exactly as the usage tool writes them.
struct Credits {
    std::optional<std::int64_t> availableCount;

    static Credits fromJson(const Json& json, const JsonPath& path) {
        const JsonObjectReader r(json, path);
        return Credits{r.optional<std::int64_t>("available_count")};
    }
};

// A wrapper whose fromJson ties the JSON keys to the shared metric type.
struct RowMetric {
    ProviderQuota::Metric metric;

    static RowMetric fromJson(const Json& json, const JsonPath& path) {
        const JsonObjectReader r(json, path);
        // The values are matched to the metric's fields by position, so this order must follow the
        // order of those fields.
        return RowMetric{{r.required<std::string>("label"), r.required<double>("remaining_percent"),
                          r.optional<std::string>("remaining_label"), r.optional<std::string>("resets_at")}};
    }
};

struct Row {
    ProviderQuota quota;

    static Row fromJson(const Json& json, const JsonPath& path) {
        const JsonObjectReader r(json, path);
        ProviderQuota quota;
        quota.provider = r.required<std::string>("provider");
        quota.plan = r.optional<std::string>("plan");
        // Missing or null metrics give an empty list and the row is kept. The loop owns the
        // vector, so moving out of it is fine.
        for (auto& row : r.optional<std::vector<RowMetric>>("metrics").value_or(std::vector<RowMetric>{}))
            quota.metrics.push_back(std::move(row.metric));
        const auto credits = r.optional<Credits>("reset_credits");
        // No credits object, an object without a count and a count of 0 all end as 0.
        quota.resetCredits = credits ? credits->availableCount.value_or(0) : 0;
        return Row{std::move(quota)};
    }
};

}  // namespace

std::vector<ProviderQuota> parse(std::string_view bytes) {
    // Checked before any decoding, so an oversized text costs no parsing; exactly maximumBytes is
    // still accepted.
    if (bytes.size() > maximumBytes)
        throw DecodingError(DecodingError::Kind::dataCorrupted, JsonPath{}, "The report is too large.");
    // The whole array is decoded before the first row is unwrapped, so a bad last row leaves no
    // partial result.
    auto rows = decodeJsonText<std::vector<Row>>(bytes);
    std::vector<ProviderQuota> quotas;
    quotas.reserve(rows.size());
    for (auto& row : rows)
        quotas.push_back(std::move(row.quota));
    return quotas;
}

std::ostream& operator<<(std::ostream& out, const ResetDescription& description) {
    if (const auto* m = description.get<ResetDescription::Minutes>())
        return out << "minutes(" << m->minutes << ")";
    if (const auto* h = description.get<ResetDescription::Hours>())
        return out << "hours(" << h->hours << ")";
    if (const auto* dh = description.get<ResetDescription::DaysHours>())
        return out << "daysHours(" << dh->days << ", " << dh->hours << ")";
    if (const auto* date = description.get<ResetDescription::Date>())
        return out << "date(" << date->text << ")";
    if (const auto* raw = description.get<ResetDescription::Raw>())
        return out << "raw(" << raw->text << ")";
    // The other five cases have returned above, so this one is Soon.
    return out << "soon";
}

ResetDescription resetDescription(std::string_view text, Instant now, const Calendar& calendar) {
    const auto date = QuotaTimeText::parseInternetDateTimeAnyFraction(text);
    if (!date) {
        // The parsed day serves only as a test; the result keeps the text.
        if (DayKey::date(text, calendar))
            return ResetDescription::date(std::string(text));
        return ResetDescription::raw(std::string(text));
    }
    // Truncation drops started minutes: 119 seconds ahead gives 1, and 59 seconds gives 0, which
    // counts as soon.
    const double minutesAhead = std::trunc(date->since(now) / 60);
    // Written so that a clock reading NaN also counts as soon. Four-digit years keep any date
    // within 10^10 minutes of any sane clock; the cap only keeps the conversion defined.
    if (!(minutesAhead >= 1))
        return ResetDescription::soon();
    const auto m = static_cast<std::int64_t>(std::min(minutesAhead, 1e15));
    if (m < 60)
        return ResetDescription::minutes(m);
    // 1439 minutes is still 23 hours, and 1440 becomes 1 day and 0 hours. For 2945 minutes, 2945 /
    // 1440 is 2 and the remaining 65 minutes give 1 hour, so daysHours(2, 1).
    if (m > 1439)
        return ResetDescription::daysHours(m / 1440, (m % 1440) / 60);
    return ResetDescription::hours(m / 60);
}

}  // namespace roam::QuotaReport
