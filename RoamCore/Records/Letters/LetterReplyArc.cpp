/*
 * Carries one part of a reply arc between JSON and its struct, refusing text that is not complete
 * in every content language. Reading takes in all the fields first and then tests the texts;
 * writing uses the same keys and tests nothing.
 */
#include "RoamCore/Records/Letters/LetterReplyArc.hpp"

#include <string_view>

#include "RoamCore/Support/Language.hpp"
#include "RoamCore/Support/LocalizedText.hpp"
#include "RoamCore/Support/Text.hpp"

namespace roam {


LetterReplyArc LetterReplyArc::fromJson(const Json& json, const JsonPath& path) {
    JsonObjectReader r(json, path);
    LetterReplyArc arc;
    arc.id = r.required<std::string>("id");
    arc.part = r.required<Part>("part");
    arc.cityId = r.required<std::string>("cityId");
    arc.texts = r.required<LocalizedText>("texts");
    arc.highlight = r.optional<LocalizedText>("highlight");
    arc.finale = r.optional<LocalizedText>("finale");

    constexpr std::string_view message = "Reply arc text needs every language";
    if (!isComplete(arc.texts))
        r.corrupted("texts", std::string(message));
    // An absent highlight is accepted, as is an absent finale below; completeness is asked only of
    // a text that is there.
    if (arc.highlight && !isComplete(*arc.highlight))
        r.corrupted("highlight", std::string(message));
    if (arc.finale && !isComplete(*arc.finale))
        r.corrupted("finale", std::string(message));
    return arc;
}

void to_json(Json& json, const LetterReplyArc& arc) {
    JsonObjectWriter w(json);
    w.put("id", arc.id);
    w.put("part", arc.part);
    w.put("cityId", arc.cityId);
    w.put("texts", arc.texts);
    // The two optional texts are written by presence, matching the optional reads in fromJson.
    w.putIfPresent("highlight", arc.highlight);
    w.putIfPresent("finale", arc.finale);
}

}  // namespace roam
