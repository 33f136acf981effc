#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace roam {

// The SHA-256 digest of the bytes as 64 lower-case hexadecimal digits, the form releases and signed
// requests carry.
std::string sha256Hex(std::span<const std::uint8_t> bytes);
std::string sha256Hex(std::string_view bytes);

}  // namespace roam
