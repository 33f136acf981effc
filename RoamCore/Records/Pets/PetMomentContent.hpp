#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string_view>
#include <vector>

#include "RoamCore/Records/Pets/Stage.hpp"
#include "RoamCore/Records/Pets/TravellerIdentity.hpp"
#include "RoamCore/Support/Json.hpp"
#include "RoamCore/Support/LocalizedText.hpp"

namespace roam {

// "pet-moments.json": the cards of the pet's turning points, shown literally (no slots, no markup).
struct PetMomentContent {
    static constexpr std::string_view file = "pet-moments.json";

    // A growth card, one per milestone stage.
    struct Card {
        Stage stage = Stage::juvenile;
        LocalizedText title;
        LocalizedText body;

        static Card fromJson(const Json& json, const JsonPath& path);
        bool operator==(const Card&) const = default;
    };

    // One card per traveller identity.
    struct IdentityCard {
        TravellerIdentity identity = TravellerIdentity::liaison;
        LocalizedText title;
        LocalizedText body;

        static IdentityCard fromJson(const Json& json, const JsonPath& path);
        bool operator==(const IdentityCard&) const = default;
    };

    std::int64_t version = 1;
    std::vector<Card> cards;
    std::optional<std::vector<IdentityCard>> identities;

    // Reads and checks the file; read and decoding errors pass unchanged, the first broken group of
    // rules throws its one "petMoments" issue.
    static PetMomentContent load(const std::filesystem::path& directory);

    // The first growth card of the stage; none only for a stage that is not a milestone.
    const Card* card(Stage stage) const;
    const IdentityCard* card(TravellerIdentity identity) const;

    static PetMomentContent fromJson(const Json& json, const JsonPath& path);
    bool operator==(const PetMomentContent&) const = default;
};

}  // namespace roam
