#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "RoamCore/Support/Json.hpp"

namespace roam::Base64 {

// The standard alphabet with "=" padding, on one line.
std::string encode(std::span<const std::uint8_t> bytes);

// Absent unless the whole text is padded standard Base64: no white space, no missing padding,
// nothing after it.
std::optional<std::vector<std::uint8_t>> decode(std::string_view text);

// A JSON string holding Base64; any other value, or text that does not decode, is a decoding error
// at `path`.
std::vector<std::uint8_t> fromJson(const Json& json, const JsonPath& path);

}  // namespace roam::Base64
