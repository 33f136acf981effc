/*
 * Decodes stamp texts from an optional JSON file and accepts them only as a whole. The loader
 * reads, then calls isValid, which checks the version, then the number of entries per kind, then
 * each text. A missing file skips the check and comes back as no content.
 */
#include "RoamCore/Records/Letters/RouteStampContent.hpp"

#include <algorithm>
#include <set>

#include "RoamCore/Records/World/TransitMailContentFiles.hpp"
#include "RoamCore/Support/ContentIssue.hpp"
#include "RoamCore/Support/LocalizedText.hpp"

namespace roam {

RouteStampContent::Entry RouteStampContent::Entry::fromJson(const Json& json, const JsonPath& path) {
    JsonObjectReader r(json, path);
    Entry entry;
    entry.kind = r.required<LetterRouteStamp::Kind>("kind");
    entry.texts = r.required<LocalizedText>("texts");
    return entry;
}

RouteStampContent RouteStampContent::fromJson(const Json& json, const JsonPath& path) {
    JsonObjectReader r(json, path);
    RouteStampContent content;
    content.version = r.required<std::int64_t>("version");
    content.stamps = r.required<std::vector<Entry>>("stamps");
    return content;
}

bool RouteStampContent::isValid() const {
    if (version != 1)
        return false;
    using Kind = LetterRouteStamp::Kind;
    // The kinds are listed by hand, so a new kind is held to the minimum only once it is added
    // here. Two entries each for three kinds and one for firstSea reject the file.
    for (const Kind kind : {Kind::dateLine, Kind::equator, Kind::halfway, Kind::firstSea}) {
        const auto count =
            std::count_if(stamps.begin(), stamps.end(), [kind](const Entry& e) { return e.kind == kind; });
        if (count < 2)
            return false;
    }
    // The loop above only counts; the texts are checked here in one pass, whatever their kind.
    const std::set<std::string> slots{"target"};
    return std::all_of(stamps.begin(), stamps.end(), [&slots](const Entry& entry) {
        return TransitMailContent::isParagraph(entry.texts, slots);
    });
}

std::optional<RouteStampContent> RouteStampContent::load(const std::filesystem::path& directory) {
    std::optional<RouteStampContent> content = TransitMailContent::read<RouteStampContent>(file, directory);
    // A wrong version also ends here, with the same message as a broken text.
    if (content && !content->isValid())
        throw ContentValidationError(std::string(file), "routeStamps",
                                     "Version 1 requires at least two bilingual single paragraphs per stamp "
                                     "kind, using only {target}");
    return content;
}

}  // namespace roam
