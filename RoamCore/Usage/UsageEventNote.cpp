/*
 * Reads and writes a note as a JSON object with the same three keys both ways; a key renamed on
 * one side only would leave written notes unreadable.
 */
#include "RoamCore/Usage/UsageEventNote.hpp"

namespace roam {

UsageEventNote UsageEventNote::fromJson(const Json& json, const JsonPath& path) {
    JsonObjectReader r(json, path);
    UsageEventNote note;
    note.id = r.required<std::string>("id");
    note.contentVersion = r.required<std::int64_t>("contentVersion");
    note.texts = r.required<std::map<std::string, std::string>>("texts");
    return note;
}

void to_json(Json& json, const UsageEventNote& note) {
    JsonObjectWriter w(json);
    w.put("id", note.id);
    w.put("contentVersion", note.contentVersion);
    w.put("texts", note.texts);
}

}  // namespace roam
