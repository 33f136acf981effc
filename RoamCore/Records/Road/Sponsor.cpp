/*
 * Reads and writes a sponsor, holding it to the id and label rules on reading only. The checks
 * gather into one flag, so the error does not tell which rule was broken.
 */
#include "RoamCore/Records/Road/Sponsor.hpp"

#include "RoamCore/Support/LocalizedText.hpp"
#include "RoamCore/Support/Text.hpp"

namespace roam {

namespace {

constexpr std::size_t kLongestLabel = 24;  // user-perceived characters

bool isIdCharacter(char c) {
    return (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-';
}

// "^[a-z0-9][a-z0-9-]{1,39}$" over the whole text.
bool isSponsorId(const std::string& id) {
    // The pattern's first character plus 1 to 39 more gives 2 to 40. A hyphen is refused only in
    // front; the loop allows it elsewhere.
    if (id.size() < 2 || id.size() > 40 || id.front() == '-') {
        return false;
    }
    for (char c : id) {
        if (!isIdCharacter(c)) {
            return false;
        }
    }
    return true;
}

}  // namespace

Sponsor Sponsor::fromJson(const Json& json, const JsonPath& path) {
    const JsonObjectReader r(json, path);
    Sponsor sponsor{r.required<std::string>("id"), r.required<LocalizedText>("label")};
    // Both keys have been read by now, so a size of 2 means there is no additional key.
    bool valid = json.size() == 2 && isSponsorId(sponsor.id) &&
                 isComplete(sponsor.label, {.onlyContentLanguages = true});
    for (const auto& [language, label] : sponsor.label) {
        valid = valid && !text::trimmed(label).empty() && text::graphemeCount(label) <= kLongestLabel;
    }
    if (!valid) {
        throwCorrupted(path, "Invalid partner attribution");
    }
    return sponsor;
}

void to_json(Json& json, const Sponsor& sponsor) {
    JsonObjectWriter w(json);
    w.put("id", sponsor.id);
    w.put("label", sponsor.label);
}

}  // namespace roam
