#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "RoamCore/Support/Json.hpp"
#include "RoamCore/Support/LocalizedText.hpp"
#include "RoamCore/Support/LocalizedText.hpp"

namespace roam {

// The interactive enclosure of a letter and how far the user got with it.
struct LetterInteraction {
    enum class Kind { stamp, tornMap, snapshots, porthole };
    enum class Scene { sea, nightSea, hills, fields };

    Kind kind = Kind::stamp;
    std::string cityId;
    std::optional<Scene> scene;          // porthole only
    std::optional<std::string> noteId;   // torn map only
    std::optional<LocalizedText> texts;  // torn map only: the note as rendered
    std::optional<bool> completed;       // unset until the user completes it, then true
    std::optional<std::int64_t> choice;  // snapshots only: 0 the morning snapshot, 1 the night one

    bool isCompleted() const { return completed == true; }

    static LetterInteraction fromJson(const Json& json, const JsonPath& path);
    bool operator==(const LetterInteraction&) const = default;
};

constexpr auto enumTexts(LetterInteraction::Kind) {
    using Kind = LetterInteraction::Kind;
    return enumTextTable<Kind>("LetterInteraction.Kind", {{Kind::stamp, "stamp"},
                                                          {Kind::tornMap, "tornMap"},
                                                          {Kind::snapshots, "snapshots"},
                                                          {Kind::porthole, "porthole"}});
}

constexpr auto enumTexts(LetterInteraction::Scene) {
    using Scene = LetterInteraction::Scene;
    return enumTextTable<Scene>("LetterInteraction.Scene", {{Scene::sea, "sea"},
                                                            {Scene::nightSea, "nightSea"},
                                                            {Scene::hills, "hills"},
                                                            {Scene::fields, "fields"}});
}

void to_json(Json& json, const LetterInteraction& interaction);

}  // namespace roam
