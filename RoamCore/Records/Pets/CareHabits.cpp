/*
 * Converts the two habit scores to and from JSON; a missing score reads as 0, so a record without
 * either still gives a CareHabits.
 */
#include "RoamCore/Records/Pets/CareHabits.hpp"

namespace roam {

CareHabits CareHabits::fromJson(const Json& json, const JsonPath& path) {
    JsonObjectReader r(json, path);
    return CareHabits{r.defaulted<std::int64_t>("talkative", 0), r.defaulted<std::int64_t>("observant", 0)};
}

void to_json(Json& json, const CareHabits& habits) {
    JsonObjectWriter w(json);
    w.put("talkative", habits.talkative);
    w.put("observant", habits.observant);
}

}  // namespace roam
