#include "RoamCore/Records/Road/FestivalSettlement.hpp"
#include "RoamCore/Support/LocalizedText.hpp"

namespace roam {

FestivalSettlement FestivalSettlement::fromJson(const Json& json, const JsonPath& path) {
    JsonObjectReader r(json, path);
    FestivalSettlement settlement;
    settlement.festivalId = r.required<std::string>("festivalId");
    settlement.year = r.required<std::int64_t>("year");
    settlement.names = r.required<LocalizedText>("names");
    settlement.souvenirId = r.required<std::string>("souvenirId");
    settlement.first = r.required<bool>("first");
    return settlement;
}

void to_json(Json& json, const FestivalSettlement& settlement) {
    JsonObjectWriter w(json);
    w.put("festivalId", settlement.festivalId);
    w.put("year", settlement.year);
    w.put("names", settlement.names);
    w.put("souvenirId", settlement.souvenirId);
    w.put("first", settlement.first);
}

}  // namespace roam
