#pragma once

#include <cstdint>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "RoamCore/Support/Json.hpp"

namespace roam {

// One small animation shown with a mail-route chapter, drawn in the palette's one-character symbols.
//
//     "size": [64, 40], "interval": 0.5, "sequence": [0, 1],
//     "frames": [[40 rows of 64 symbols], [...]], "pet": [30, 34]
struct MailRouteScene {
    static constexpr std::int64_t maxWidth = 160;
    static constexpr std::int64_t maxHeight = 96;
    static constexpr std::size_t maxFrames = 12;
    static constexpr std::size_t maxSequence = 96;
    static constexpr double minInterval = 0.1;  // seconds between animation steps
    static constexpr double maxInterval = 2.0;

    std::vector<std::int64_t> size;                // [width, height] in pixels
    double interval = 0;                           // seconds
    std::vector<std::vector<std::string>> frames;  // each frame: height rows of width symbols
    std::vector<std::int64_t> sequence;            // frame indices in playing order
    // The pet's anchor [x, y]: its sprite is centred on column x (left column x − width / 2, whole
    // numbers) with its lowest row on row y − 1, so y is the baseline it stands on.
    std::optional<std::vector<std::int64_t>> pet;

    // Only asked of a valid scene.
    std::int64_t width() const { return size[0]; }
    std::int64_t height() const { return size[1]; }

    // Whether the scene keeps every scene rule: a size within 160 × 96, 1 to 12 frames of exactly that
    // size whose characters (user-perceived) are all in `symbols`, a sequence of 1 to 96 valid frame
    // indices, an interval of 0.1 to 2 seconds and a pet anchor inside the picture.
    bool isValid(const std::set<std::string>& symbols) const;

    static MailRouteScene fromJson(const Json& json, const JsonPath& path);
    bool operator==(const MailRouteScene&) const = default;
};

void to_json(Json& json, const MailRouteScene& scene);

}  // namespace roam
