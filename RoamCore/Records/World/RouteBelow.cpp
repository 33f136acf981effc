/*
 * Matches what a line says lies below against the land model's verdict for a route, and reads and
 * writes those needs as text. Single needs and lists go through the same name check, so both
 * refuse an unknown name alike. They differ on the empty string, which only a list accepts.
 */
#include "RoamCore/Records/World/RouteBelow.hpp"

#include "RoamCore/Support/LineTags.hpp"
#include "RoamCore/Support/Text.hpp"

namespace roam::RouteBelow {

bool gives(Need need, const std::optional<LandModel::Below>& below) {
    if (!below)
        return false;
    switch (need) {
        case Need::land:
            // Both and lake pass too, since each verdict includes some land.
            return *below != LandModel::Below::sea;
        case Need::sea:
            // A lake as wide as a sea is still no sea: no salt, no islands of the sea under the wing.
            return *below == LandModel::Below::sea || *below == LandModel::Below::both;
        case Need::openSea:
            return *below == LandModel::Below::sea;
    }
    return false;
}

std::optional<Need> readNeed(std::string_view name, const JsonPath& path, bool blankIsAny) {
    if (name.empty() && blankIsAny)
        return std::nullopt;
    if (const std::optional<Need> need = enumFromText<Need>(name))
        return need;
    // The choices come from the enum's own table, so the message follows any need added there.
    std::vector<std::string_view> names;
    for (const auto& entry : enumTexts(Need{}).entries)
        names.push_back(entry.text);
    if (blankIsAny)
        names.push_back("");
    throwCorrupted(path, "What lies below is " + text::quotedChoices(names));
}

std::optional<Need> readNeed(const JsonObjectReader& r, std::string_view key) {
    const std::optional<std::string> name = r.optional<std::string>(key);
    // Blank is not allowed here, so a present but empty value throws instead of reading as absent.
    return name ? readNeed(*name, r.path().key(key)) : std::nullopt;
}

std::vector<std::optional<Need>> readNeeds(const JsonObjectReader& r, std::string_view key) {
    return readLineTags<Need>(
        r, key, [](std::string_view name, const JsonPath& at) { return readNeed(name, at, true); });
}

std::vector<std::string> needNames(const std::vector<std::optional<Need>>& needs) {
    return lineTagNames(needs, [](Need need) { return enumText(need); });
}

}  // namespace roam::RouteBelow
