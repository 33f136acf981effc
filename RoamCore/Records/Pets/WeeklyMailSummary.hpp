#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>

#include "RoamCore/Support/Json.hpp"

namespace roam {

// The figures a weekly letter reports: the seven days before its Sunday, Sunday to Saturday.
struct WeeklyMailSummary {
    struct Highlight {
        std::string kind;                      // "fulfilled", "rare", "country" or "longest"
        std::string date;                      // day key
        std::optional<std::int64_t> letterId;  // for "fulfilled" and "rare"

        static Highlight fromJson(const Json& json, const JsonPath& path);
        bool operator==(const Highlight&) const = default;
    };

    std::string weekStart;  // day key of the Sunday a week before the letter's
    std::string weekEnd;    // day key of the Saturday before the letter's Sunday
    std::int64_t fuel = 0;
    std::map<std::string, std::int64_t> byClient;
    std::optional<std::int64_t> previousFuel;  // only when all seven days of the week before exist
    std::optional<Highlight> highlight;        // absent for a quiet week

    static WeeklyMailSummary fromJson(const Json& json, const JsonPath& path);
    bool operator==(const WeeklyMailSummary&) const = default;
};

void to_json(Json& json, const WeeklyMailSummary::Highlight& highlight);
void to_json(Json& json, const WeeklyMailSummary& summary);

}  // namespace roam
