#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "RoamCore/Records/Correspondence/PenPalCategory.hpp"
#include "RoamCore/Support/Json.hpp"
#include "RoamCore/Support/LocalizedText.hpp"
#include "RoamCore/Support/Uuid.hpp"

namespace roam {

// "pen-pals.json": the texts of pen-pal cards, one template list per category. The hub carries no
// card text, so every device writes a card's text itself from its id and category; the same content
// always gives the same card the same template, filled with the {city} and the {traveler}.
//
//     auto content = PenPalContent::load(directory);   // absent without the file
//     content->text(cardId, PenPalCategory::road, cityNames, travelerNames);
struct PenPalContent {
    struct Template {
        std::string id;  // unique within its list
        LocalizedText texts;

        static Template fromJson(const Json& json, const JsonPath& path);
        bool operator==(const Template&) const = default;
    };

    static constexpr std::string_view file = "pen-pals.json";
    static constexpr std::size_t minimumTemplates = 6;  // per category

    std::int64_t version = 0;
    std::vector<Template> greeting;  // each list ascending by id after loading
    std::vector<Template> road;
    std::vector<Template> recommend;

    // Absent without the file; otherwise the checked, sorted content, or the read or decoding error
    // unchanged, or a ContentValidationError with one finding whichever rule broke.
    static std::optional<PenPalContent> load(const std::filesystem::path& directory);

    const std::vector<Template>& templates(PenPalCategory category) const;

    // The card's text in both languages: the template at FNV-1a of the id's upper-case text followed
    // by the category's raw value, filled in. Nothing when `city` or `traveler` lacks a language.
    std::optional<LocalizedText> text(const Uuid& cardId, PenPalCategory category, const LocalizedText& city,
                                      const LocalizedText& traveler) const;

    static PenPalContent fromJson(const Json& json, const JsonPath& path);
    bool operator==(const PenPalContent&) const = default;
};

}  // namespace roam
