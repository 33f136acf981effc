/*
 * Converts the waiting card and its target to and from JSON. A target is stored as a tagged value:
 * its kind becomes the single key of an object, and the id sits one level below. Reading and
 * writing walk the same table of names, so the two stay in step.
 */
#include "RoamCore/Records/Correspondence/PenPalPendingCard.hpp"

#include <array>
#include <string_view>
#include <utility>

namespace roam {

namespace {

using Case = PenPalPendingCard::Target::Case;

// A new target case needs its entry here; without one the writer's loop would match nothing and
// put no key.
constexpr std::array<std::pair<Case, std::string_view>, 3> caseNames{{
    {Case::letter, "letter"},
    {Case::passage, "passage"},
    {Case::relationship, "relationship"},
}};

}  // namespace

PenPalPendingCard::Target PenPalPendingCard::Target::fromJson(const Json& json, const JsonPath& path) {
    JsonObjectReader r(json, path);
    // The size is tested before the names, so a known name beside a second key is refused. A
    // single unknown key runs through the loop and reaches the same error.
    if (json.size() == 1) {
        for (const auto& [kind, name] : caseNames) {
            if (!r.has(name))
                continue;
            // Extends the path by the case name, so an error about the id points into the payload.
            const JsonPath casePath = path.key(name);
            JsonObjectReader payload(*r.find(name), casePath);
            return Target{kind, payload.required<Uuid>("_0")};
        }
    }
    throw DecodingError(DecodingError::Kind::typeMismatch, path,
                        "Invalid number of keys found, expected one.");
}

void to_json(Json& json, const PenPalPendingCard::Target& target) {
    for (const auto& [kind, name] : caseNames) {
        if (kind != target.kind)
            continue;
        Json payload;
        JsonObjectWriter(payload).put("_0", target.id);
        JsonObjectWriter(json).put(name, payload);
    }
}

PenPalPendingCard PenPalPendingCard::fromJson(const Json& json, const JsonPath& path) {
    JsonObjectReader r(json, path);
    PenPalPendingCard card;
    card.id = r.required<Uuid>("id");
    card.target = r.required<Target>("target");
    card.category = r.required<PenPalCategory>("category");
    card.cityId = r.required<std::string>("cityId");
    card.appearance = r.required<EncounterAppearance>("appearance");
    return card;
}

void to_json(Json& json, const PenPalPendingCard& card) {
    JsonObjectWriter w(json);
    w.put("id", card.id);
    w.put("target", card.target);
    w.put("category", card.category);
    w.put("cityId", card.cityId);
    w.put("appearance", card.appearance);
}

}  // namespace roam
