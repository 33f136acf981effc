/*
 * Converts a care memory to and from JSON, using the same keys both ways.
 */
#include "RoamCore/Records/Care/CareMemory.hpp"

namespace roam {

CareMemory CareMemory::fromJson(const Json& json, const JsonPath& path) {
    JsonObjectReader r(json, path);
    CareMemory memory;
    memory.kind = r.required<std::string>("kind");
    memory.date = r.required<std::string>("date");
    memory.letterId = r.required<std::int64_t>("letterId");
    // The only key that may be missing; writing leaves it out again when there is no reply id.
    memory.replyId = r.optional<std::string>("replyId");
    return memory;
}

void to_json(Json& json, const CareMemory& memory) {
    JsonObjectWriter w(json);
    w.put("kind", memory.kind);
    w.put("date", memory.date);
    w.put("letterId", memory.letterId);
    w.putIfPresent("replyId", memory.replyId);
}

}  // namespace roam
