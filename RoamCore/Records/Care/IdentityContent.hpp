#pragma once

#include <array>
#include <cstdint>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "RoamCore/Records/Pets/FloatingLineContent.hpp"
#include "RoamCore/Records/Pets/TravellerIdentity.hpp"
#include "RoamCore/Support/Json.hpp"
#include "RoamCore/Support/LocalizedText.hpp"

namespace roam {

// "identities.json": each traveller identity's display name, the six variants of its identity letter
// and, for all six or for none, the preview letter with the floating lines shown while it is pending.
//
//     const IdentityContent content = IdentityContent::load(directory);
//     content.entry(TravellerIdentity::gourmet)->letters.at("first");  // texts holding {pet}
struct IdentityContent {
    static constexpr std::string_view file = "identities.json";

    struct Preview {
        struct Letters {
            LocalizedText changed;  // the leader differs from the pet's identity, or it has none yet
            LocalizedText same;     // the leader is the pet's identity

            static Letters fromJson(const Json& json, const JsonPath& path);
            bool operator==(const Letters&) const = default;
        };

        Letters letters;
        std::vector<FloatingLineContent> floating;  // 2 or 3 lines

        static Preview fromJson(const Json& json, const JsonPath& path);
        bool operator==(const Preview&) const = default;
    };

    struct Entry {
        TravellerIdentity id = TravellerIdentity::liaison;
        LocalizedText name;
        std::map<std::string, LocalizedText> letters;  // variant key -> texts
        std::optional<Preview> preview;

        static Entry fromJson(const Json& json, const JsonPath& path);
        bool operator==(const Entry&) const = default;
    };

    // The identity letter's variants: the first three when some score is above 0, the "zero" forms
    // when every score is 0.
    static constexpr std::array<std::string_view, 6> letterVariants{"first", "changed",     "same",
                                                                    "zero",  "zeroChanged", "zeroSame"};

    std::int64_t version = 1;
    std::vector<Entry> identities;

    // Reads and checks the file, stopping at the first broken rule with its one issue; read and
    // decoding errors pass unchanged.
    static IdentityContent load(const std::filesystem::path& directory);
    // The first entry of the identity; loaded content always has one.
    const Entry* entry(TravellerIdentity identity) const;

    static IdentityContent fromJson(const Json& json, const JsonPath& path);
    bool operator==(const IdentityContent&) const = default;
};

}  // namespace roam
