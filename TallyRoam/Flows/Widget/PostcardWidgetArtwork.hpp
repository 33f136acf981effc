#pragma once

// One picture prepared for the postcard widget: what it was drawn from, its PNG bytes and the file
// name made from them ("postcard-" + the bytes' SHA-256 in lower-case hex + ".png"), so equal
// pictures share one file and a name changes exactly when the picture does.

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "RoamCore/Content/Encounters/TransitEncounterCard.hpp"
#include "RoamCore/Records/Encounters/EncounterPhoto.hpp"
#include "RoamCore/Support/PixelBuffer.hpp"

namespace roam::app {

struct PostcardWidgetArtwork {
    struct Encounter {
        EncounterPhoto photo;
        std::string themeID;
        std::optional<std::filesystem::file_time_type> sceneModified;
        bool operator==(const Encounter&) const = default;
    };
    struct Route {
        RouteCourierPhoto photo;
        bool operator==(const Route&) const = default;
    };
    struct Place {
        std::vector<std::uint8_t> bytes;  // the photo file's content
        bool operator==(const Place&) const = default;
    };
    using Source = std::variant<Encounter, Route, Place>;

    Source source;
    std::string name;
    std::vector<std::uint8_t> png;

    // None when there is no picture or it cannot be encoded.
    static std::optional<PostcardWidgetArtwork> make(Source source, const PixelBuffer& picture);
    static std::optional<PostcardWidgetArtwork> make(Source source, std::vector<std::uint8_t> png);
    // "postcard-" + lower-case hex SHA-256 of the bytes + ".png".
    static std::string nameFor(const std::vector<std::uint8_t>& png);
};

}  // namespace roam::app
