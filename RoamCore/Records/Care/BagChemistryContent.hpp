#pragma once

#include <cstdint>
#include <filesystem>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "RoamCore/Records/Care/ChemistryCondition.hpp"
#include "RoamCore/Records/Care/Item.hpp"
#include "RoamCore/Support/ContentIssue.hpp"
#include "RoamCore/Support/Json.hpp"
#include "RoamCore/Support/LocalizedText.hpp"

namespace roam {

// "bag-chemistry.json": combos between a carried bag item and a kind of place, and the gifts friends
// send, each of which can be bartered somewhere for a souvenir.
struct BagChemistryContent {
    struct Combo {
        std::string id;    // "combo." and a slug
        std::string item;  // the bag item carried
        ChemistryCondition when;
        LocalizedText texts;  // the letter's extra paragraph; {pet} and {city}
        std::string reward;   // a souvenir with source "combo"

        static Combo fromJson(const Json& json, const JsonPath& path);
        bool operator==(const Combo&) const = default;
    };

    struct Barter {
        ChemistryCondition when;
        LocalizedText texts;  // {pet} and {city}
        std::string reward;   // a souvenir with source "barter"

        static Barter fromJson(const Json& json, const JsonPath& path);
        bool operator==(const Barter&) const = default;
    };

    struct Gift {
        std::string friendId;  // stored as "friend"
        std::string item;      // an item of kind "gift"
        LocalizedText note;    // the gift letter; {pet} only
        Barter barter;

        static Gift fromJson(const Json& json, const JsonPath& path);
        bool operator==(const Gift&) const = default;
    };

    static constexpr std::string_view file = "bag-chemistry.json";

    std::int64_t version = 0;
    std::vector<Combo> combos;
    std::vector<Gift> gifts;

    // Absent when the directory has no such file; a version other than 1 is refused.
    static std::optional<BagChemistryContent> load(const std::filesystem::path& directory);
    // Every finding, in rule order; never throws.
    std::vector<ContentIssue> issues(const std::map<std::string, Item>& items,
                                     const std::set<std::string>& friendIDs,
                                     const std::set<std::string>& tags,
                                     const std::set<std::string>& continents) const;
    // The first gift, in file order, of this item.
    const Gift* gift(std::string_view id) const;

    static BagChemistryContent fromJson(const Json& json, const JsonPath& path);
    bool operator==(const BagChemistryContent&) const = default;
};

}  // namespace roam
