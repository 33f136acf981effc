#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "RoamCore/Records/World/Coordinate.hpp"
#include "RoamCore/Support/Json.hpp"
#include "RoamCore/Support/LocalizedText.hpp"

namespace roam {

// A place the pet can visit: a base row of the city table or an authored city file.
struct City {
    // A sourced fact that letters quote.
    struct Fact {
        std::string id;  // unique within its city
        std::string type;
        LocalizedText names;
        std::vector<std::string> sources;  // public https pages
        std::optional<LocalizedText> summary;

        static Fact fromJson(const Json& json, const JsonPath& path);
        bool operator==(const Fact&) const = default;
    };

    // Written out, so that a record made in a list's slot is not zeroed first and then constructed.
    City() noexcept {}

    std::string id;
    std::string status;  // "active", "retired", or "placeholder" (made up for unknown ids, never content)
    double lat = 0;
    double lon = 0;
    std::string countryCode;
    std::string continent;
    std::vector<std::string> tags;
    std::string level;  // "basic", "facts" or "full"
    LocalizedText names;
    LocalizedText wikipedia;  // encyclopaedia page title per language
    std::vector<Fact> facts;
    std::vector<std::int64_t> rainyMonths;  // 1 = January ... 12 = December
    std::int64_t tier = 2;                  // 1...4
    std::optional<std::string> wikidata;    // always lower case once decoded

    Coordinate coordinate() const { return Coordinate{lat, lon}; }
    bool isPlaceholder() const { return status == "placeholder"; }

    // The stand-in for an identifier nobody knows: at 0, 0 in country "ZZ"; the id is kept as given.
    static City placeholder(std::string id);

    // Fails with "Tier must be in 1...4" on the key "tier"; a present wikidata is lower-cased.
    static City fromJson(const Json& json, const JsonPath& path);
    // Built once, in the source file: every file that copies one would otherwise build its own.
    City(const City&);
    City(City&&) noexcept;
    City& operator=(const City&);
    City& operator=(City&&) noexcept;
    ~City();
    bool operator==(const City&) const;
};

void to_json(Json& json, const City::Fact& fact);
void to_json(Json& json, const City& city);

}  // namespace roam
