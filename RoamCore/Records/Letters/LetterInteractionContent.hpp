#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "RoamCore/Records/World/City.hpp"
#include "RoamCore/Support/Json.hpp"
#include "RoamCore/Support/LocalizedText.hpp"

namespace roam {

// "letter-interactions.json": the short notes hidden in a torn map, shown once its halves are joined.
struct LetterInteractionContent {
    struct Note {
        std::string id;
        LocalizedText texts;  // one paragraph per language; {city} is the only slot

        static Note fromJson(const Json& json, const JsonPath& path);
        bool operator==(const Note&) const = default;
    };

    static constexpr std::string_view file = "letter-interactions.json";
    static constexpr std::size_t minimumNotes = 8;

    std::int64_t version = 1;
    std::vector<Note> notes;  // file order

    // Absent when the file is missing (the torn map is then never chosen). Read and decoding errors
    // pass unchanged; a version other than 1 or a broken rule throws ContentValidationError with one
    // "letterInteractions" issue.
    static std::optional<LetterInteractionContent> load(const std::filesystem::path& directory);
    // At least eight notes with unique ids, each a one-paragraph text in "zh-Hans" and "en" without
    // "<", without a malformed brace and with no slot but {city}. Other languages are not looked at.
    bool isValid() const;

    // A note's texts in the languages of the app, {city} set to the city's name in that language
    // (else in another one it has).
    static LocalizedText render(const LocalizedText& texts, const City& city);

    static LetterInteractionContent fromJson(const Json& json, const JsonPath& path);
    bool operator==(const LetterInteractionContent&) const = default;
};

}  // namespace roam
