/*
 * Converts the occasion and day of a memory letter to and from JSON. The occasion becomes an
 * object whose single key names the case, and reading chooses the case by that key, so both
 * directions have to agree on the key names.
 */
#include "RoamCore/Records/Memory/MemorySettlement.hpp"

namespace roam {

MemorySettlement::Kind MemorySettlement::Kind::fromJson(const Json& json, const JsonPath& path) {
    JsonObjectReader r(json, path);
    const bool hundred = r.has("hundredDays");
    const bool anniversary = r.has("anniversary");
    // The size check also refuses a known key beside an unknown one: {"hundredDays": {}, "x": 1}
    // has two keys and fails.
    if (json.size() != 1 || (!hundred && !anniversary))
        throw DecodingError(DecodingError::Kind::typeMismatch, path,
                            "Invalid number of keys found, expected one.");
    if (hundred) {
        (void)JsonObjectReader(*r.find("hundredDays"), path.key("hundredDays"));
        return Kind::hundredDays();
    }
    // The longer path makes an error about "years" point inside the anniversary object rather than
    // at the kind.
    const JsonPath casePath = path.key("anniversary");
    JsonObjectReader payload(*r.find("anniversary"), casePath);
    return Kind::anniversary(payload.required<std::int64_t>("years"));
}

MemorySettlement MemorySettlement::fromJson(const Json& json, const JsonPath& path) {
    JsonObjectReader r(json, path);
    MemorySettlement settlement;
    settlement.kind = r.required<Kind>("kind");
    settlement.date = r.required<std::string>("date");
    return settlement;
}

void to_json(Json& json, const MemorySettlement::Kind& kind) {
    JsonObjectWriter w(json);
    if (kind.kind == MemorySettlement::Kind::Case::hundredDays) {
        // The case has no data, but its key must still be written, since `fromJson` recognizes the
        // case by it.
        w.put("hundredDays", Json::object());
    } else {
        Json payload;
        JsonObjectWriter(payload).put("years", kind.years);
        w.put("anniversary", payload);
    }
}

void to_json(Json& json, const MemorySettlement& settlement) {
    JsonObjectWriter w(json);
    w.put("kind", settlement.kind);
    w.put("date", settlement.date);
}

}  // namespace roam
