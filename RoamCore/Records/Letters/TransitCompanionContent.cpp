/*
 * Decodes the companions met on the road from an optional JSON file and checks them before letters
 * can use them. The loader reads the file, then isValid walks the lines, keeping the ids seen so
 * far and testing each line on its own. A single bad line rejects the whole file; a missing file
 * is no error and gives no content.
 */
#include "RoamCore/Records/Letters/TransitCompanionContent.hpp"

#include <set>

#include "RoamCore/Records/Letters/TravelWritingContext.hpp"
#include "RoamCore/Records/World/TransitMailContentFiles.hpp"
#include "RoamCore/Support/ContentIssue.hpp"
#include "RoamCore/Support/LocalizedText.hpp"
#include "RoamCore/Support/Text.hpp"

namespace roam {

namespace {

const std::set<std::string> kChapterSlots{"pet", "target"};

// The cheap tests on terrain and id come first. Air is a valid terrain to the decoder, so it has
// to be refused here.
bool isValidLine(const TransitCompanionContent::Line& line) {
    if (line.terrain == TransitTerrain::air || text::trimmed(line.id).empty())
        return false;
    if (!TransitMailContent::isParagraph(line.name, {}))
        return false;
    if (line.chapters.size() < 3 || line.chapters.size() > 5)
        return false;
    // Lights belong to chapters by index, so the lengths must agree: a line with 4 chapters takes
    // 4 lights or none. A chapter that needs no light still holds its place with an empty entry.
    if (!line.chapterLight.empty() && line.chapterLight.size() != line.chapters.size())
        return false;
    // A companion met anywhere has an empty list. A set without conditions inside the list is an
    // error, as is one TravelWritingContext does not allow.
    for (const auto& conditions : line.conditions)
        if (conditions.empty() || !TravelWritingContext::allows(conditions))
            return false;
    for (const auto& chapter : line.chapters)
        if (!TransitMailContent::isParagraph(chapter, kChapterSlots))
            return false;
    return TransitMailContent::isParagraph(line.finale, kChapterSlots);
}

}  // namespace

TransitCompanionContent::Line TransitCompanionContent::Line::fromJson(const Json& json,
                                                                      const JsonPath& path) {
    JsonObjectReader r(json, path);
    Line line;
    line.id = r.required<std::string>("id");
    line.terrain = r.required<TransitTerrain>("terrain");
    line.name = r.required<LocalizedText>("name");
    line.chapters = r.required<std::vector<LocalizedText>>("chapters");
    line.finale = r.required<LocalizedText>("finale");
    line.chapterLight = Sky::readNeeds(r, "chapterLight");
    // A missing key and an empty list both end as an empty vector, so later code has one case to
    // handle.
    line.conditions = r.optional<std::vector<std::map<std::string, std::string>>>("conditions")
                          .value_or(decltype(line.conditions){});
    return line;
}

TransitCompanionContent TransitCompanionContent::fromJson(const Json& json, const JsonPath& path) {
    JsonObjectReader r(json, path);
    TransitCompanionContent content;
    content.version = r.required<std::int64_t>("version");
    content.lines = r.required<std::vector<Line>>("lines");
    return content;
}

bool TransitCompanionContent::isValid() const {
    if (version != 1 || lines.empty())
        return false;
    std::set<std::string> ids;
    for (const Line& line : lines) {
        // The id is recorded before the line is checked, and insert returns false for one already
        // there, so the second line with the same id fails whatever else it holds.
        if (!ids.insert(line.id).second || !isValidLine(line))
            return false;
    }
    return true;
}

std::optional<TransitCompanionContent> TransitCompanionContent::load(const std::filesystem::path& directory) {
    std::optional<TransitCompanionContent> content =
        TransitMailContent::read<TransitCompanionContent>(file, directory);
    if (content && !content->isValid())
        throw ContentValidationError(
            std::string(file), "transitCompanions",
            "Version 1 requires land or sea terrain, unique nonempty line IDs, "
            "bilingual names and 3–5 chapters plus a finale, each using only {pet} "
            "and {target}, a light for every chapter or for none, and known conditions");
    return content;
}

}  // namespace roam
