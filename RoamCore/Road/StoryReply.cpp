/*
 * Converts a story reply to and from JSON under the same three keys, so a key renamed in one
 * direction must be renamed in the other.
 */
#include "RoamCore/Road/StoryReply.hpp"

namespace roam {

StoryReply StoryReply::fromJson(const Json& json, const JsonPath& path) {
    JsonObjectReader r(json, path);
    StoryReply reply;
    reply.id = r.required<std::string>("id");
    reply.habit = r.required<std::string>("habit");
    reply.text = r.required<std::map<std::string, std::string>>("text");
    return reply;
}

void to_json(Json& json, const StoryReply& reply) {
    JsonObjectWriter w(json);
    w.put("id", reply.id);
    w.put("habit", reply.habit);
    w.put("text", reply.text);
}

}  // namespace roam
