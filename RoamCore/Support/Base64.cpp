/*
 * Converts between bytes and Base64 text through libsodium, with the same variant in both
 * directions so that encoded text decodes again.
 */
#include "RoamCore/Support/Base64.hpp"

#include <sodium.h>

#include <utility>

namespace roam {

std::string Base64::encode(std::span<const std::uint8_t> bytes) {
    // The length includes the NUL: 3 bytes need 5 characters here and leave 4 after the resize.
    std::string text(sodium_base64_ENCODED_LEN(bytes.size(), sodium_base64_VARIANT_ORIGINAL), '\0');
    sodium_bin2base64(text.data(), text.size(), bytes.data(), bytes.size(), sodium_base64_VARIANT_ORIGINAL);
    text.resize(text.size() - 1);  // the terminating NUL
    return text;
}

std::optional<std::vector<std::uint8_t>> Base64::decode(std::string_view text) {
    // Four characters hold at most 3 bytes; the extra 3 cover a partial group and keep the buffer
    // non-empty for empty text.
    std::vector<std::uint8_t> bytes(text.size() / 4 * 3 + 3);
    std::size_t length = 0;
    // No characters to ignore and no end pointer: the whole text must decode, strictly.
    if (sodium_base642bin(bytes.data(), bytes.size(), text.data(), text.size(), nullptr, &length, nullptr,
                          sodium_base64_VARIANT_ORIGINAL) != 0)
        return std::nullopt;
    bytes.resize(length);
    return bytes;
}

std::vector<std::uint8_t> Base64::fromJson(const Json& json, const JsonPath& path) {
    std::optional<std::vector<std::uint8_t>> bytes = decode(decodeJson<std::string>(json, path));
    if (!bytes)
        throwCorrupted(path, "Encountered Data is not valid Base64.");
    // The dereference relies on `throwCorrupted` never returning.
    return std::move(*bytes);
}

}  // namespace roam
