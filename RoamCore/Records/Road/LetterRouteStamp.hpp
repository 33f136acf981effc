#pragma once

#include <map>
#include <string>

#include "RoamCore/Support/Json.hpp"
#include "RoamCore/Support/LocalizedText.hpp"

namespace roam {

// A route milestone stamped on a letter.
struct LetterRouteStamp {
    // In priority order: when several are reached at once, the earlier kind is stamped first.
    enum class Kind { dateLine, equator, halfway, firstSea };

    Kind kind = Kind::dateLine;
    LocalizedText texts;

    static LetterRouteStamp fromJson(const Json& json, const JsonPath& path);
    bool operator==(const LetterRouteStamp&) const = default;
};

constexpr auto enumTexts(LetterRouteStamp::Kind) {
    using Kind = LetterRouteStamp::Kind;
    return enumTextTable<Kind>("LetterRouteStamp.Kind", {{Kind::dateLine, "dateLine"},
                                                         {Kind::equator, "equator"},
                                                         {Kind::halfway, "halfway"},
                                                         {Kind::firstSea, "firstSea"}});
}

void to_json(Json& json, const LetterRouteStamp& stamp);

}  // namespace roam
