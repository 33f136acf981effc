/*
 * Checks a sponsor's id and label and converts the record to and from JSON. Reading runs both
 * checks and throws on a failure, while writing puts out the fields as they are. Both checks can
 * also be called on their own.
 */
#include "RoamCore/Road/Sponsor.hpp"

#include "RoamCore/Support/Text.hpp"

namespace roam {

namespace {

constexpr std::string_view invalidAttribution = "Invalid partner attribution";
constexpr std::size_t maxLabelCharacters = 24;

// Plain range tests keep the result independent of the locale; an uppercase letter is refused.
bool isIdCharacter(char c) {
    return (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-';
}

}  // namespace

bool Sponsor::isValidId(std::string_view id) {
    if (id.size() < 2 || id.size() > 40 || id.front() == '-')
        return false;
    for (char c : id)
        if (!isIdCharacter(c))
            return false;
    return true;
}

bool Sponsor::isValidLabel(const std::map<std::string, std::string>& label) {
    // With exactly two entries and both languages present, no third language can be there.
    if (label.size() != 2 || !label.contains("zh-Hans") || !label.contains("en"))
        return false;
    for (const auto& [language, text] : label) {
        // A label of spaces alone counts as empty.
        if (text::trimmed(text).empty())
            return false;
        // Surrounding spaces count: the label is shown as stored.
        if (text::graphemeCount(text) > maxLabelCharacters)
            return false;
    }
    return true;
}

Sponsor Sponsor::fromJson(const Json& json, const JsonPath& path) {
    JsonObjectReader r(json, path);
    Sponsor sponsor;
    sponsor.id = r.required<std::string>("id");
    sponsor.label = r.required<std::map<std::string, std::string>>("label");
    // An extra key could smuggle data that no reader checks, so the object must hold exactly two.
    if (json.size() != 2)
        throwCorrupted(path, std::string(invalidAttribution));
    // The path passed on is the sponsor's own, so both failures are reported there and not at a
    // field.
    if (!isValidId(sponsor.id) || !isValidLabel(sponsor.label))
        throwCorrupted(path, std::string(invalidAttribution));
    return sponsor;
}

void to_json(Json& json, const Sponsor& sponsor) {
    JsonObjectWriter w(json);
    w.put("id", sponsor.id);
    w.put("label", sponsor.label);
}

}  // namespace roam
