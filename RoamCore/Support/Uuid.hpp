#pragma once

#include <array>
#include <compare>
#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>

#include "RoamCore/Support/Json.hpp"

namespace roam {

// The system's randomness could not be had, so no identifier can be made unique.
class UuidError : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

// A 128-bit identifier shared with the hub and other users. Written in its 36-character upper-case
// form; read in either case.
struct Uuid {
    std::array<std::uint8_t, 16> bytes{};

    // Absent unless the text is five hyphen-separated groups of 8-4-4-4-12 hexadecimal digits.
    static std::optional<Uuid> parse(std::string_view text);
    // A fresh version-4 identifier from the operating system's randomness, never the game's seed.
    static Uuid random();

    std::string text() const;

    // Fails with "Attempted to decode UUID from invalid UUID string." on a malformed text.
    static Uuid fromJson(const Json& json, const JsonPath& path);
    auto operator<=>(const Uuid&) const = default;
};

void to_json(Json& json, const Uuid& uuid);

}  // namespace roam
