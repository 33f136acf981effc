#pragma once

// The wish vocabulary of a content directory: "tags.json" lists the tags a wish can resolve to and
// "wish.json" gives, per language, the keywords naming each tag, the letter lines for an unmatched
// and a fulfilled wish, and narrowing rules that turn a phrase into a tag and a few cities. The
// matching here needs nothing but the text, so it answers offline.
//
//     const WishContent& words = catalog.wishes();
//     words.keywordTags("想去海边看日落", Language::zhHans);   // {"beach", …}
//     words.narrowTarget("cherry blossoms");                    // a tag and the cherry-blossom cities

#include <chrono>
#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <stop_token>
#include <string>
#include <string_view>
#include <vector>

#include "RoamCore/Records/Correspondence/WishFulfillment.hpp"
#include "RoamCore/Records/Correspondence/WishTarget.hpp"
#include "RoamCore/Support/Json.hpp"
#include "RoamCore/Support/Language.hpp"
#include "RoamCore/Support/LocalizedText.hpp"

namespace roam {

struct WishContent {
    // Language code -> words.
    using Keywords = std::map<std::string, std::vector<std::string>>;

    struct NarrowRule {
        Keywords keywords;  // both languages, none blank
        std::string tag;    // one of the tags
        std::vector<std::string> cityIds;

        static NarrowRule fromJson(const Json& json, const JsonPath& path);
        bool operator==(const NarrowRule&) const = default;
    };

    static constexpr std::string_view tagsFile = "tags.json";
    static constexpr std::string_view file = "wish.json";

    std::vector<std::string> tagIDs;  // ascending
    LocalizedText unmatched;          // appended to a letter when the wish matched nothing
    std::optional<LocalizedText> fulfilled;
    std::optional<LocalizedText> fulfilledQuoted;  // holds "{wish}" once per language
    std::map<std::string, Keywords> keywords;      // language code -> tag -> keywords
    std::vector<NarrowRule> narrow;                // in file order

    // Reads both files; a read or decoding error passes unchanged, a broken rule fails with a
    // ContentValidationError holding the first finding.
    static WishContent load(const std::filesystem::path& directory);
    // Every narrowing city must be one of `knownCityIds`.
    void validateNarrowCities(const std::set<std::string>& knownCityIds) const;

    // The tags any of whose keywords the text names: English keywords as whole words, Chinese ones
    // anywhere, both ignoring case.
    std::set<std::string> keywordTags(std::string_view text, Language language) const;
    // The tags and cities of every narrowing rule the text fires (in either language): cities the
    // firing rules share, or all of theirs when they share none.
    WishTarget narrowTarget(std::string_view text) const;
    // One of the keywords occurs without a negation ("not ", "no ", "non-"; 不 or 免) right before it.
    static bool hasPositiveNarrowMatch(const std::vector<std::string>& keywords, std::string_view text,
                                       Language language);

    // The older tag-only resolution: a remote resolver's tags (those among `tagIDs`, even none)
    // raced against the time-out, else the keyword tags. Blocks until the race ends; never fails.
    using TagResolver = std::function<std::vector<std::string>(std::string_view text, Language language,
                                                               const std::vector<std::string>& allowedTags,
                                                               std::stop_token stop)>;
    std::set<std::string> resolve(std::string_view text, Language language, const TagResolver* resolver,
                                  std::chrono::steady_clock::duration timeout,
                                  std::stop_token cancel = {}) const;

    // The letter line announcing the fulfilment in one language: the quoted line with the wish text
    // when both exist, else the plain line, else none.
    std::optional<std::string> fulfillmentLine(const WishFulfillment& fulfillment, Language language) const;

    bool operator==(const WishContent&) const = default;
};

}  // namespace roam
