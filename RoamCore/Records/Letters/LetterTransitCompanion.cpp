/*
 * Carries a companion-line chapter between JSON and its struct, using the same keys both ways. The
 * lights of the remaining chapters go through Sky's own helpers in both directions.
 */
#include "RoamCore/Records/Letters/LetterTransitCompanion.hpp"
#include "RoamCore/Support/LocalizedText.hpp"

namespace roam {

LetterTransitCompanion LetterTransitCompanion::fromJson(const Json& json, const JsonPath& path) {
    using Texts = LocalizedText;
    JsonObjectReader r(json, path);
    LetterTransitCompanion companion;
    companion.lineId = r.required<std::string>("lineId");
    // Absence carries meaning here: without a chapter isFinale() is true, while 0 is a present
    // value and stands for the opening chapter.
    companion.chapter = r.optional<std::int64_t>("chapter");
    companion.name = r.required<Texts>("name");
    companion.texts = r.required<Texts>("texts");
    companion.remainingChapters = r.optional<std::vector<Texts>>("remainingChapters");
    companion.finale = r.optional<Texts>("finale");
    companion.remainingChapterLights = Sky::readNeeds(r, "remainingChapterLights");
    return companion;
}

void to_json(Json& json, const LetterTransitCompanion& companion) {
    JsonObjectWriter w(json);
    w.put("lineId", companion.lineId);
    w.putIfPresent("chapter", companion.chapter);
    w.put("name", companion.name);
    w.put("texts", companion.texts);
    w.putIfPresent("remainingChapters", companion.remainingChapters);
    w.putIfPresent("finale", companion.finale);
    // This field is a plain list rather than an optional, so emptiness decides whether the key is
    // written.
    if (!companion.remainingChapterLights.empty())
        w.put("remainingChapterLights", Sky::needNames(companion.remainingChapterLights));
}

}  // namespace roam
