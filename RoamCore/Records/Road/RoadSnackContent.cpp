/*
 * Loads the snack names per country and accepts the file only as a whole: one bad code or name
 * refuses all of it. Decoding through fromJson applies no rules; load adds them afterwards.
 */
#include "RoamCore/Records/Road/RoadSnackContent.hpp"

#include <algorithm>

#include "RoamCore/Support/ContentFile.hpp"
#include "RoamCore/Support/ContentIssue.hpp"
#include "RoamCore/Support/Text.hpp"

namespace roam {

namespace {

// Names are shown as plain words in a short line: no markup, slots, brackets, control characters or
// line breaks.
bool isPlainName(const std::string& text) {
    // The tests run on code points, not bytes: the UTF-8 bytes of ordinary Chinese characters
    // include values from 0x80 to 0x9F, which the control range below would reject.
    const std::u32string scalars = text::codePoints(text);
    // This also refuses empty text, since all_of is true for an empty range.
    if (std::all_of(scalars.begin(), scalars.end(), text::isWhiteSpace))
        return false;
    return std::none_of(scalars.begin(), scalars.end(), [](char32_t c) {
        return c == U'<' || c == U'>' || c == U'{' || c == U'}' || c == U'[' || c == U']' || c == U'`' ||
               c < 0x20 || (c >= 0x7F && c <= 0x9F) || c == 0x2028 || c == 0x2029;
    });
}

bool isCountryCode(std::string_view code) {
    // "US" passes, while "us" and "USA" do not.
    return code.size() == 2 &&
           std::all_of(code.begin(), code.end(), [](char c) { return c >= 'A' && c <= 'Z'; });
}

}  // namespace

RoadSnackContent RoadSnackContent::fromJson(const Json& json, const JsonPath& path) {
    JsonObjectReader r(json, path);
    RoadSnackContent content;
    content.version = r.required<std::int64_t>("version");
    content.byCountry = r.required<std::map<std::string, std::vector<LocalizedText>>>("byCountry");
    return content;
}

RoadSnackContent RoadSnackContent::load(const std::filesystem::path& directory) {
    const std::filesystem::path path = directory / file;
    if (!std::filesystem::exists(path))
        return RoadSnackContent{};
    RoadSnackContent content = decodeJson<RoadSnackContent>(parseJson(readContentFile(path)), JsonPath{});
    // An empty country map is accepted, but a country that is listed needs at least one snack.
    bool sound = content.version == 1;
    for (const auto& [code, snacks] : content.byCountry) {
        sound = sound && isCountryCode(code) && !snacks.empty() && snacks.size() <= 3;
        for (const LocalizedText& names : snacks)
            for (const char* language : {"zh-Hans", "en"}) {
                const auto found = names.find(language);
                // The order matters: found may be dereferenced only after the comparison with
                // end().
                sound = sound && found != names.end() && isPlainName(found->second);
            }
    }
    if (!sound)
        throw ContentValidationError(std::string(file), "roadSnacks",
                                     "Version 1 requires uppercase two-letter country codes and one to three "
                                     "plain bilingual names per country");
    return content;
}

}  // namespace roam
