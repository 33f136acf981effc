/*
 * Converts a letter's own copy of a mishap to and from JSON, storing the full texts beside the id
 * so that reading needs no content lookup.
 */
#include "RoamCore/Records/Letters/LetterMishap.hpp"
#include "RoamCore/Support/LocalizedText.hpp"

namespace roam {

LetterMishap LetterMishap::fromJson(const Json& json, const JsonPath& path) {
    JsonObjectReader r(json, path);
    LetterMishap mishap;
    mishap.id = r.required<std::string>("id");
    mishap.texts = r.required<LocalizedText>("texts");
    return mishap;
}

void to_json(Json& json, const LetterMishap& mishap) {
    JsonObjectWriter w(json);
    w.put("id", mishap.id);
    w.put("texts", mishap.texts);
}

}  // namespace roam
