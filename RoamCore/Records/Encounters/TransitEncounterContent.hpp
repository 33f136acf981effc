#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "RoamCore/Records/Encounters/TransitPassage.hpp"
#include "RoamCore/Records/World/SkyPlace.hpp"
#include "RoamCore/Support/Json.hpp"
#include "RoamCore/Support/LocalizedText.hpp"

namespace roam {

// "transit-encounters.json": the line an ordinary meeting on the road writes on its card, one list for
// passages at sea and one for passages over land (flights included), each text a single paragraph in
// both languages with the {region} and {traveler} slots. One passage always gets the same template;
// each list keeps one of any light, so that a meeting under any sky has its line.
struct TransitEncounterContent {
    struct Template {
        std::string id;  // unique within its list
        LocalizedText texts;
        // The light the meeting shows (stars over the sea, the sunrise from the deck): written only of
        // a passage whose day's road stood under a sky that gives it.
        std::optional<Sky::Need> light = std::nullopt;

        static Template fromJson(const Json& json, const JsonPath& path);
        bool operator==(const Template&) const = default;
    };

    static constexpr std::string_view file = "transit-encounters.json";
    static constexpr std::size_t minimumTemplates = 6;  // per list

    std::int64_t version = 0;
    std::vector<Template> sea;   // ascending by id after loading
    std::vector<Template> land;  // ascending by id after loading

    // Absent without the file; otherwise the checked, sorted content, or the read, decoding or content
    // error (one finding whichever rule broke).
    static std::optional<TransitEncounterContent> load(const std::filesystem::path& directory);

    // The card's line for `passage` met with the traveller named `traveler`, in both languages, among
    // the templates whose light one of `skies` (the passage day's moves) gives; nothing when the
    // passage's region or the traveller lacks a name in either.
    std::optional<LocalizedText> text(const TransitPassage& passage, const LocalizedText& traveler,
                                      const std::vector<SkyPlace>& skies) const;

    static TransitEncounterContent fromJson(const Json& json, const JsonPath& path);
    bool operator==(const TransitEncounterContent&) const = default;
};

}  // namespace roam
