/*
 * Reads and writes a weekly letter's figures as JSON, with the highlight handled by its own pair
 * of functions. The fields required on reading are the ones written unconditionally; the optional
 * ones are written only when they hold a value.
 */
#include "RoamCore/Records/Pets/WeeklyMailSummary.hpp"

namespace roam {

// A summary may lack a highlight altogether, but one that is present must have its kind and date;
// only the letter id may be missing.
WeeklyMailSummary::Highlight WeeklyMailSummary::Highlight::fromJson(const Json& json, const JsonPath& path) {
    JsonObjectReader r(json, path);
    Highlight highlight;
    highlight.kind = r.required<std::string>("kind");
    highlight.date = r.required<std::string>("date");
    highlight.letterId = r.optional<std::int64_t>("letterId");
    return highlight;
}

WeeklyMailSummary WeeklyMailSummary::fromJson(const Json& json, const JsonPath& path) {
    JsonObjectReader r(json, path);
    WeeklyMailSummary summary;
    summary.weekStart = r.required<std::string>("weekStart");
    summary.weekEnd = r.required<std::string>("weekEnd");
    summary.fuel = r.required<std::int64_t>("fuel");
    summary.byClient = r.required<std::map<std::string, std::int64_t>>("byClient");
    // Absent stays distinct from 0: absent means there is no full week to compare with, 0 that the
    // week's total was nothing.
    summary.previousFuel = r.optional<std::int64_t>("previousFuel");
    summary.highlight = r.optional<Highlight>("highlight");
    return summary;
}

void to_json(Json& json, const WeeklyMailSummary::Highlight& highlight) {
    JsonObjectWriter w(json);
    w.put("kind", highlight.kind);
    w.put("date", highlight.date);
    w.putIfPresent("letterId", highlight.letterId);
}

void to_json(Json& json, const WeeklyMailSummary& summary) {
    JsonObjectWriter w(json);
    w.put("weekStart", summary.weekStart);
    w.put("weekEnd", summary.weekEnd);
    w.put("fuel", summary.fuel);
    w.put("byClient", summary.byClient);
    w.putIfPresent("previousFuel", summary.previousFuel);
    w.putIfPresent("highlight", summary.highlight);
}

}  // namespace roam
