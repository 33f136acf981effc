/*
 * Carries a festival met on the road to and from JSON. All five fields go through required, and
 * to_json puts each back under the key fromJson reads, so a field added later needs a line in both
 * functions.
 */
#include "RoamCore/Records/Road/FestivalVisit.hpp"
#include "RoamCore/Support/LocalizedText.hpp"

namespace roam {

FestivalVisit FestivalVisit::fromJson(const Json& json, const JsonPath& path) {
    JsonObjectReader r(json, path);
    FestivalVisit visit;
    visit.festivalId = r.required<std::string>("festivalId");
    visit.year = r.required<std::int64_t>("year");
    visit.cityId = r.required<std::string>("cityId");
    visit.storyId = r.required<std::string>("storyId");
    visit.names = r.required<LocalizedText>("names");
    return visit;
}

void to_json(Json& json, const FestivalVisit& visit) {
    JsonObjectWriter w(json);
    w.put("festivalId", visit.festivalId);
    w.put("year", visit.year);
    w.put("cityId", visit.cityId);
    w.put("storyId", visit.storyId);
    w.put("names", visit.names);
}

}  // namespace roam
