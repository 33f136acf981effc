#pragma once

// How far the pet's home has grown into a post office. The room draws its furniture by stage and
// opens souvenir slots by stage; a repaired mail route hangs the photo wall early.
//
//     const PostOfficeStage stage = PostOfficeStage::current(42, false);   // teaCorner

#include <array>
#include <cstdint>
#include <optional>

namespace roam {

class PostOfficeStage {
  public:
    enum Value : std::int64_t {
        drafty = 1,
        lamplit = 2,
        arranged = 3,
        teaCorner = 4,
        photoWall = 5,
        worldPost = 6,
    };

    static constexpr std::array<Value, 6> allCases{drafty,    lamplit,   arranged,
                                                   teaCorner, photoWall, worldPost};

    constexpr PostOfficeStage(Value value) : value_(value) {}  // NOLINT: a stage is its case
    // The stage of a raw value; none outside 1…6.
    static constexpr std::optional<PostOfficeStage> fromRawValue(std::int64_t raw) {
        if (raw < drafty || raw > worldPost)
            return std::nullopt;
        return PostOfficeStage(static_cast<Value>(raw));
    }

    // The stage for the days the user and the pet have spent together. A negative count (a clock set
    // back, a damaged save) reads as none yet.
    static PostOfficeStage current(std::int64_t companionDays, bool routeRepaired);

    constexpr Value value() const { return value_; }
    constexpr std::int64_t rawValue() const { return value_; }

    // Stages compare in the order the room grows; drafty is the smallest.
    friend constexpr auto operator<=>(PostOfficeStage, PostOfficeStage) = default;
    friend constexpr bool operator==(PostOfficeStage, PostOfficeStage) = default;

  private:
    Value value_;
};

}  // namespace roam
