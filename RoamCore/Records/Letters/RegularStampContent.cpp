/*
 * Decodes the regional stamps and daily notes from JSON, rejects broken content, and answers
 * lookups of a region by a city's continent and of a note by a key. Loading runs in a fixed order:
 * decode through the two fromJson methods, settle the set of known icon ids, then let one
 * predicate accept or reject the whole. The lookups only read the loaded data and hand out
 * pointers or references into it. The writers use the same keys the readers require, so written
 * content can be decoded again.
 */
#include "RoamCore/Records/Letters/RegularStampContent.hpp"

#include <algorithm>

#include "RoamCore/Records/Pets/ItemIcons.hpp"
#include "RoamCore/Records/Validation/ContentValidator.hpp"
#include "RoamCore/Support/ContentFile.hpp"
#include "RoamCore/Support/ContentIssue.hpp"
#include "RoamCore/Support/Language.hpp"
#include "RoamCore/Support/Random.hpp"
#include "RoamCore/Support/StorySlots.hpp"
#include "RoamCore/Support/Text.hpp"
#include "RoamCore/Support/TransitMailContent.hpp"

namespace roam {

namespace {

constexpr std::size_t minimumNotes = 3;

bool isAcceptable(const RegularStampContent& content, const std::set<std::string>& continents,
                  const std::set<std::string>& icons) {
    if (content.version < 1)
        return false;
    // Checks one direction only: a given continent must have a region. A region for a continent
    // not in the set is allowed, but its name and icon are still checked below.
    for (const std::string& continent : continents)
        if (!content.regions.contains(continent))
            return false;
    for (const auto& [continent, region] : content.regions)
        if (!TransitMailContent::isPlainText(region.name, {}) || !icons.contains(region.icon))
            return false;
    if (content.notes.size() < minimumNotes)
        return false;
    const std::set<std::string> noteSlots{"city", "pet"};
    return std::all_of(content.notes.begin(), content.notes.end(),
                       [&noteSlots](const RegularStampContent::Texts& note) {
                           return TransitMailContent::isPlainText(note, noteSlots);
                       });
}

std::set<std::string> iconIds(const std::filesystem::path& directory) {
    std::set<std::string> ids;
    for (const auto& [id, sprite] : ItemIcons::read(directory))
        ids.insert(id);
    return ids;
}

}  // namespace

RegularStampContent RegularStampContent::load(const std::filesystem::path& directory,
                                              const std::set<std::string>& continents,
                                              const std::optional<std::set<std::string>>& icons) {
    RegularStampContent content = readContentJson<RegularStampContent>(directory / file);
    // A set passed in replaces the sprite file completely, even when it is empty; then no icon is
    // known and any region fails.
    const std::set<std::string> knownIcons = icons ? *icons : iconIds(directory);
    if (!isAcceptable(content, continents, knownIcons))
        throw ContentValidationError(
            std::string(file), "regularStamps",
            "Regular stamps require a bilingual region with a known icon for every city "
            "continent, and at least three bilingual notes using only {pet} and {city}");
    return content;
}

// The pointer leads into the regions map, so it is valid only while this content lives and the
// entry stays in place.
const RegularStampContent::Region* RegularStampContent::region(const City& city) const {
    const auto found = regions.find(city.continent);
    return found == regions.end() ? nullptr : &found->second;
}

const RegularStampContent::Texts& RegularStampContent::note(std::string_view key) const {
    // Static, because the method returns a reference that must outlive the call.
    static const Texts none;
    if (notes.empty())
        return none;
    // With 3 notes, a hash of 10 picks index 1. Adding, removing or reordering notes therefore
    // changes which note a key gets.
    return notes[fnv1a64(key) % notes.size()];
}

RegularStampContent::Region RegularStampContent::Region::fromJson(const Json& json, const JsonPath& path) {
    JsonObjectReader r(json, path);
    return Region{r.required<Texts>("name"), r.required<std::string>("icon")};
}

RegularStampContent RegularStampContent::fromJson(const Json& json, const JsonPath& path) {
    JsonObjectReader r(json, path);
    RegularStampContent content;
    content.version = r.required<std::int64_t>("version");
    content.regions = r.required<std::map<std::string, Region>>("regions");
    content.notes = r.required<std::vector<Texts>>("notes");
    return content;
}

void to_json(Json& json, const RegularStampContent::Region& region) {
    JsonObjectWriter w(json);
    w.put("name", region.name);
    w.put("icon", region.icon);
}

void to_json(Json& json, const RegularStampContent& content) {
    JsonObjectWriter w(json);
    w.put("version", content.version);
    w.put("regions", content.regions);
    w.put("notes", content.notes);
}

}  // namespace roam
