/*
 * Converts a friend's note to and from JSON, with the same three keys on both sides and each of
 * them required on reading; the texts are stored as filled in, not rebuilt from the template.
 */
#include "RoamCore/Records/Letters/LetterFriendNote.hpp"
#include "RoamCore/Support/LocalizedText.hpp"

namespace roam {

LetterFriendNote LetterFriendNote::fromJson(const Json& json, const JsonPath& path) {
    JsonObjectReader r(json, path);
    LetterFriendNote note;
    note.friendId = r.required<std::string>("friendId");
    note.texts = r.required<LocalizedText>("texts");
    note.templateId = r.required<std::string>("templateId");
    return note;
}

void to_json(Json& json, const LetterFriendNote& note) {
    JsonObjectWriter w(json);
    w.put("friendId", note.friendId);
    w.put("texts", note.texts);
    w.put("templateId", note.templateId);
}

}  // namespace roam
