#pragma once

#include <optional>
#include <string>

#include "RoamCore/Support/Json.hpp"
#include "RoamCore/Support/LocalizedText.hpp"
#include "RoamCore/Support/LocalizedText.hpp"

namespace roam {

// One part of a two-letter reply arc: the hook, which already carries its finale, or the finale.
struct LetterReplyArc {
    enum class Part { hook, finale };

    std::string id;
    Part part = Part::hook;
    std::string cityId;  // the hook letter's city; the finale keeps it
    LocalizedText texts;
    std::optional<LocalizedText> highlight;  // slot-free, carried by both parts
    std::optional<LocalizedText> finale;     // hook only, rendered for its city

    // Fails with "Reply arc text needs every language" on "texts", "highlight" or "finale" when a
    // content language is missing or blank there.
    static LetterReplyArc fromJson(const Json& json, const JsonPath& path);
    bool operator==(const LetterReplyArc&) const = default;
};

constexpr auto enumTexts(LetterReplyArc::Part) {
    using Part = LetterReplyArc::Part;
    return enumTextTable<Part>("LetterReplyArc.Part", {{Part::hook, "hook"}, {Part::finale, "finale"}});
}

void to_json(Json& json, const LetterReplyArc& arc);

}  // namespace roam
