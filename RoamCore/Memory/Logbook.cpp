/*
 * Converts the logbook to and from JSON and judges from the weekend percentage whether weekends
 * are quiet. The hour and the percentage may be missing, but the client list is required even when
 * it is empty.
 */
#include "RoamCore/Memory/Logbook.hpp"

namespace roam {

std::optional<bool> Logbook::isWeekendQuiet() const {
    // An unknown percentage gives no answer, which callers must keep apart from false. A value of
    // 25 is quiet and 26 is not.
    if (!weekendActivePercent)
        return std::nullopt;
    return *weekendActivePercent <= weekendQuietThreshold;
}

Logbook Logbook::fromJson(const Json& json, const JsonPath& path) {
    JsonObjectReader r(json, path);
    Logbook logbook;
    logbook.workdayStartHour = r.optional<std::int64_t>("workdayStartHour");
    logbook.weekendActivePercent = r.optional<std::int64_t>("weekendActivePercent");
    logbook.topClients = r.required<std::vector<std::string>>("topClients");
    return logbook;
}

void to_json(Json& json, const Logbook& logbook) {
    JsonObjectWriter w(json);
    w.putIfPresent("workdayStartHour", logbook.workdayStartHour);
    w.putIfPresent("weekendActivePercent", logbook.weekendActivePercent);
    w.put("topClients", logbook.topClients);
}

}  // namespace roam
