#pragma once

#include <cstdint>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "RoamCore/Support/Json.hpp"
#include "RoamCore/Support/LocalizedText.hpp"
#include "RoamCore/Support/PixelSprite.hpp"

namespace roam {

// "friends.json": the characters the pet meets on the road, their letters, notes and pictures.
struct FriendContent {
    struct Entry {
        std::string id;
        LocalizedText name;
        LocalizedText intro;
        std::map<std::string, LocalizedText> letters;  // "city" ({pet}, {city}) and "noCity" ({pet})
        std::vector<LocalizedText> notes;              // at least five
        std::optional<LocalizedText> wardrobeGiftNote;
        std::optional<std::vector<LocalizedText>> transitNotes;   // {pet}, {target}
        std::optional<std::vector<LocalizedText>> posteRestante;  // {pet}, {city}
        PixelSprite sprite;                                       // 16 × 16

        // The note of the day; the wardrobe-gift note instead once the friend has sent a wardrobe gift.
        const LocalizedText& note(std::uint32_t seed, std::string_view date, bool receivedWardrobeGift) const;

        static Entry fromJson(const Json& json, const JsonPath& path);
        bool operator==(const Entry&) const = default;
    };

    static constexpr std::string_view file = "friends.json";

    std::int64_t version = 0;
    std::vector<Entry> friends;  // file order
    // How the pet hands on a friend's note inside its own letter, so the reader knows whose words they
    // are: {friend} the friend's name, {note} the note's text. Without a frame the note goes in bare.
    std::optional<LocalizedText> transitNoteFrame;
    std::optional<LocalizedText> posteRestanteFrame;

    // Reads the file and the palette and refuses the first broken rule with one finding.
    static FriendContent load(const std::filesystem::path& directory);

    static FriendContent fromJson(const Json& json, const JsonPath& path);
    bool operator==(const FriendContent&) const = default;
};

}  // namespace roam
