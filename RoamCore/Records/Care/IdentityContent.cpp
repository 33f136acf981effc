/*
 * Loads the identity texts and refuses content that breaks their rules. The fromJson functions
 * only decode the nested records; load then checks the whole set, first the names and letters of
 * every identity, then the previews if there are some. A broken rule ends in fail, which throws,
 * so later steps can rely on what earlier ones established. Code that builds the content through
 * fromJson alone gets none of these checks.
 */
#include "RoamCore/Records/Care/IdentityContent.hpp"

#include <algorithm>
#include <set>

#include "RoamCore/Support/ContentFile.hpp"
#include "RoamCore/Support/ContentIssue.hpp"
#include "RoamCore/Support/StorySlots.hpp"
#include "RoamCore/Support/Text.hpp"

namespace roam {

namespace {

// Both languages must be present in each text checked here; a further language in the file is
// neither required nor looked at.
constexpr std::array<std::string_view, 2> languages{"zh-Hans", "en"};

// Not blank, exactly the slot names given, no brace left once the slots are taken out, no markup.
bool passes(const std::string& text, const std::set<std::string>& slots) {
    // The names must match in both directions: with {"pet"} expected, a text without the slot
    // fails, and so does one that adds a second slot name. With an empty set, as for display
    // names, any slot fails.
    if (text::trimmed(text).empty() || StorySlots::inspect(text).names != slots)
        return false;
    // Slots are removed first so that only stray braces remain to be found: "Hi {pet}" leaves "Hi
    // " and passes, while "Hi {pet}}" leaves a brace and fails.
    const std::string bare = StorySlots::pattern().replacingAll(text, "");
    return bare.find_first_of("{}") == std::string::npos && text.find('<') == std::string::npos;
}

bool passesIn(const LocalizedText& texts, const std::set<std::string>& slots) {
    return std::all_of(languages.begin(), languages.end(), [&](std::string_view language) {
        const auto found = texts.find(std::string(language));
        return found != texts.end() && passes(found->second, slots);
    });
}

// The right count together with the same number of distinct ids means each identity occurs exactly
// once. Six entries with one id doubled pass the count but give a set of five, and fail.
bool baseRulesHold(const IdentityContent& content) {
    if (content.version < 1 || content.identities.size() != allTravellerIdentities.size())
        return false;
    std::set<TravellerIdentity> ids;
    for (const IdentityContent::Entry& entry : content.identities)
        ids.insert(entry.id);
    if (ids.size() != allTravellerIdentities.size())
        return false;
    for (const IdentityContent::Entry& entry : content.identities) {
        if (!passesIn(entry.name, {}))
            return false;
        for (const std::string_view variant : IdentityContent::letterVariants) {
            const auto found = entry.letters.find(std::string(variant));
            // A missing variant is checked as an empty text map, which fails for want of both
            // languages. Keys outside letterVariants are ignored.
            if (!passesIn(found == entry.letters.end() ? LocalizedText{} : found->second, {"pet"}))
                return false;
        }
    }
    return true;
}

void fail(std::string rule, std::string message) {
    throw ContentValidationError(std::string(IdentityContent::file), std::move(rule), std::move(message));
}

}  // namespace

IdentityContent IdentityContent::load(const std::filesystem::path& directory) {
    IdentityContent content = readContentJson<IdentityContent>(directory / file);
    if (!baseRulesHold(content))
        fail(
            "identities",
            "All six identities require bilingual names and first/changed/same letters, including zero-score "
            "variants, using the pet slot");

    // Previews are all or none: a count of 0 accepts the content here, 1 to 5 is an error, and 6
    // goes on to the checks below.
    const auto withPreview = std::count_if(content.identities.begin(), content.identities.end(),
                                           [](const Entry& entry) { return entry.preview.has_value(); });
    if (withPreview == 0)
        return content;
    if (withPreview != static_cast<std::ptrdiff_t>(content.identities.size()))
        fail("identityPreview", "Preview content must cover all six identities");

    std::set<std::string> floatingIds;  // unique across the whole file
    for (const Entry& entry : content.identities) {
        // Dereferencing is valid only because the count above showed that every entry has a
        // preview; keep that check ahead of this loop.
        const Preview& preview = *entry.preview;
        if (!FloatingLineContent::validTexts(preview.letters.changed, {"pet"}) ||
            !FloatingLineContent::validTexts(preview.letters.same, {"pet"}) || preview.floating.size() < 2 ||
            preview.floating.size() > 3 || !FloatingLineContent::validPool(preview.floating, floatingIds))
            fail("identityPreview", std::string(enumText(entry.id)) +
                                        " needs two bilingual letter variants and 2\u20133 short bilingual, "
                                        "slot-free lines with unique IDs");
    }
    return content;
}

// The pointer leads into `identities`, so it lasts only while this content lives and the vector is
// unchanged. It is null when no entry matches, which can happen for content that did not come
// through load.
const IdentityContent::Entry* IdentityContent::entry(TravellerIdentity identity) const {
    const auto found = std::find_if(identities.begin(), identities.end(),
                                    [identity](const Entry& entry) { return entry.id == identity; });
    return found == identities.end() ? nullptr : &*found;
}

IdentityContent::Preview::Letters IdentityContent::Preview::Letters::fromJson(const Json& json,
                                                                              const JsonPath& path) {
    JsonObjectReader r(json, path);
    Letters letters;
    letters.changed = r.required<LocalizedText>("changed");
    letters.same = r.required<LocalizedText>("same");
    return letters;
}

IdentityContent::Preview IdentityContent::Preview::fromJson(const Json& json, const JsonPath& path) {
    JsonObjectReader r(json, path);
    Preview preview;
    preview.letters = r.required<Letters>("letters");
    preview.floating = r.required<std::vector<FloatingLineContent>>("floating");
    return preview;
}

IdentityContent::Entry IdentityContent::Entry::fromJson(const Json& json, const JsonPath& path) {
    JsonObjectReader r(json, path);
    Entry entry;
    entry.id = r.required<TravellerIdentity>("id");
    entry.name = r.required<LocalizedText>("name");
    entry.letters = r.required<std::map<std::string, LocalizedText>>("letters");
    // Absence is accepted here because one entry cannot tell whether the others have a preview;
    // load decides that.
    entry.preview = r.optional<Preview>("preview");
    return entry;
}

IdentityContent IdentityContent::fromJson(const Json& json, const JsonPath& path) {
    JsonObjectReader r(json, path);
    IdentityContent content;
    content.version = r.required<std::int64_t>("version");
    content.identities = r.required<std::vector<Entry>>("identities");
    return content;
}

}  // namespace roam
