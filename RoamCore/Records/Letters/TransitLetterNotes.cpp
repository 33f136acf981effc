/*
 * Converts the lines chosen for a road letter to and from JSON under the same keys, so a written
 * value can be read back.
 */
#include "RoamCore/Records/Letters/TransitLetterNotes.hpp"
#include "RoamCore/Support/LocalizedText.hpp"

namespace roam {

TransitLetterNotes TransitLetterNotes::fromJson(const Json& json, const JsonPath& path) {
    using Texts = LocalizedText;
    JsonObjectReader r(json, path);
    TransitLetterNotes notes;
    notes.targetNames = r.required<Texts>("targetNames");
    // The quirk is the one field that may be missing; the writer leaves its key out when there is
    // none, which reads back as none.
    notes.quirk = r.optional<Texts>("quirk");
    notes.scenery = r.required<Texts>("scenery");
    notes.incident = r.required<Texts>("incident");
    notes.station = r.required<Texts>("station");
    return notes;
}

void to_json(Json& json, const TransitLetterNotes& notes) {
    JsonObjectWriter w(json);
    w.put("targetNames", notes.targetNames);
    w.putIfPresent("quirk", notes.quirk);
    w.put("scenery", notes.scenery);
    w.put("incident", notes.incident);
    w.put("station", notes.station);
}

}  // namespace roam
