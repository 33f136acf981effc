#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "RoamCore/Support/Json.hpp"
#include "RoamCore/Support/LocalizedText.hpp"
#include "RoamCore/Support/Uuid.hpp"

namespace roam {

// "stray-travelers.json": the hub carries no text with another user's stray letter or with a receipt,
// so both are written here from templates filled with the {city} and the {traveler}. One letter id
// always gets the same template for the same names.
struct StrayTravelerContent {
    struct LetterTemplate {
        std::string id;  // unique over letter and receipt templates
        LocalizedText envelope;
        LocalizedText reply;

        static LetterTemplate fromJson(const Json& json, const JsonPath& path);
        bool operator==(const LetterTemplate&) const = default;
    };

    struct ReceiptTemplate {
        std::string id;
        LocalizedText texts;

        static ReceiptTemplate fromJson(const Json& json, const JsonPath& path);
        bool operator==(const ReceiptTemplate&) const = default;
    };

    // A letter chosen and filled for one hub letter.
    struct Letter {
        std::string id;  // the template's id
        LocalizedText envelope;
        LocalizedText reply;

        bool operator==(const Letter&) const = default;
    };

    static constexpr std::string_view file = "stray-travelers.json";
    static constexpr std::size_t minimumLetters = 8;
    static constexpr std::size_t minimumReceipts = 4;

    std::int64_t version = 0;
    std::vector<LetterTemplate> letters;    // ascending by id after loading
    std::vector<ReceiptTemplate> receipts;  // ascending by id after loading

    // Absent without the file; otherwise the checked, sorted content, or the read, decoding or content
    // error (one finding whichever rule broke).
    static std::optional<StrayTravelerContent> load(const std::filesystem::path& directory);

    // FNV-1a of the id's upper-case text, modulo `count`; 0 for an empty list.
    static std::size_t index(const Uuid& id, std::size_t count);

    // The letter template for the hub's letter `id`, filled in both languages; nothing when `city` or
    // `traveler` lacks a name for one of them. Names are capped plain text before they are filled in.
    std::optional<Letter> letter(const Uuid& id, const LocalizedText& city,
                                 const LocalizedText& traveler) const;
    // The receipt text for the forwarded letter `id`, chosen and filled the same way.
    std::optional<LocalizedText> receipt(const Uuid& id, const LocalizedText& city,
                                         const LocalizedText& traveler) const;

    static StrayTravelerContent fromJson(const Json& json, const JsonPath& path);
    bool operator==(const StrayTravelerContent&) const = default;
};

}  // namespace roam
