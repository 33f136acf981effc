#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>

namespace roam {

// One frame of a little show on the road: the stray cat or the snack bowl, with its frame number.
struct RoadShowFrame {
    enum class Kind { cat, snack };

    Kind kind = Kind::cat;
    std::int64_t frame = 0;

    // The frame number of a cat frame; absent for a snack frame.
    std::optional<std::int64_t> catOffset() const {
        return kind == Kind::cat ? std::optional<std::int64_t>(frame) : std::nullopt;
    }

    bool operator==(const RoadShowFrame&) const = default;
};

}  // namespace roam

// Show frames key the callers' image caches together with the scene.
template <>
struct std::hash<roam::RoadShowFrame> {
    std::size_t operator()(const roam::RoadShowFrame& frame) const noexcept {
        return std::hash<std::int64_t>{}(frame.frame) * 2 +
               (frame.kind == roam::RoadShowFrame::Kind::snack ? 1 : 0);
    }
};
