#pragma once

#include <cstdint>
#include <string>

#include "RoamCore/Support/Json.hpp"
#include "RoamCore/Support/LocalizedText.hpp"
#include "RoamCore/Support/LocalizedText.hpp"

namespace roam {

// The mail-route chapter a letter carries.
struct MailRouteSettlement {
    std::string routeId;
    std::int64_t chapter = 0;        // 1-based
    std::int64_t chapterCount = 0;   // chapters of the route when the letter was written
    std::int64_t companionDays = 0;  // the pet's companion days when the letter was written
    LocalizedText routeTitle;
    LocalizedText chapterTitle;

    bool completesRoute() const { return chapter == chapterCount; }

    static MailRouteSettlement fromJson(const Json& json, const JsonPath& path);
    bool operator==(const MailRouteSettlement&) const = default;
};

void to_json(Json& json, const MailRouteSettlement& settlement);

}  // namespace roam
