/*
 * Converts a letter's enclosure and the user's progress with it to and from JSON. Only the kind
 * and the city are required; the rest depends on the kind or on what the user has done.
 */
#include "RoamCore/Records/Letters/LetterInteraction.hpp"
#include "RoamCore/Support/LocalizedText.hpp"

namespace roam {

LetterInteraction LetterInteraction::fromJson(const Json& json, const JsonPath& path) {
    JsonObjectReader r(json, path);
    LetterInteraction interaction;
    interaction.kind = r.required<Kind>("kind");
    interaction.cityId = r.required<std::string>("cityId");
    // Which optional fields belong to which kind is not checked here, so a mismatched combination
    // is read as it stands.
    interaction.scene = r.optional<Scene>("scene");
    interaction.noteId = r.optional<std::string>("noteId");
    interaction.texts = r.optional<LocalizedText>("texts");
    interaction.completed = r.optional<bool>("completed");
    interaction.choice = r.optional<std::int64_t>("choice");
    return interaction;
}

void to_json(Json& json, const LetterInteraction& interaction) {
    JsonObjectWriter w(json);
    w.put("kind", interaction.kind);
    w.put("cityId", interaction.cityId);
    w.putIfPresent("scene", interaction.scene);
    w.putIfPresent("noteId", interaction.noteId);
    w.putIfPresent("texts", interaction.texts);
    w.putIfPresent("completed", interaction.completed);
    w.putIfPresent("choice", interaction.choice);
}

}  // namespace roam
