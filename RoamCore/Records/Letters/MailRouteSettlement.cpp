/*
 * Carries a letter's mail-route chapter between JSON and its struct, with each field required when
 * read and written back under the same key.
 */
#include "RoamCore/Records/Letters/MailRouteSettlement.hpp"
#include "RoamCore/Support/LocalizedText.hpp"

namespace roam {

MailRouteSettlement MailRouteSettlement::fromJson(const Json& json, const JsonPath& path) {
    JsonObjectReader r(json, path);
    MailRouteSettlement settlement;
    settlement.routeId = r.required<std::string>("routeId");
    settlement.chapter = r.required<std::int64_t>("chapter");
    // Kept with the letter because completesRoute() compares the chapter with it: chapter 3 of 3
    // still completes the route after the content gains a fourth chapter.
    settlement.chapterCount = r.required<std::int64_t>("chapterCount");
    settlement.companionDays = r.required<std::int64_t>("companionDays");
    settlement.routeTitle = r.required<LocalizedText>("routeTitle");
    settlement.chapterTitle = r.required<LocalizedText>("chapterTitle");
    return settlement;
}

void to_json(Json& json, const MailRouteSettlement& settlement) {
    JsonObjectWriter w(json);
    w.put("routeId", settlement.routeId);
    w.put("chapter", settlement.chapter);
    w.put("chapterCount", settlement.chapterCount);
    w.put("companionDays", settlement.companionDays);
    w.put("routeTitle", settlement.routeTitle);
    w.put("chapterTitle", settlement.chapterTitle);
}

}  // namespace roam
