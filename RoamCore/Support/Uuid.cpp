/*
 * Converts identifiers between 16 bytes, their hyphenated text and JSON, and makes random ones
 * through libsodium. JSON goes through the same text form, so reading accepts either case and
 * writing gives upper case.
 */
#include "RoamCore/Support/Uuid.hpp"

#include "RoamCore/Support/NumberText.hpp"

#include <sodium.h>

namespace roam {

namespace {

constexpr std::size_t textLength = 36;

bool isHyphenPosition(std::size_t i) {
    return i == 8 || i == 13 || i == 18 || i == 23;
}

}  // namespace

std::optional<Uuid> Uuid::parse(std::string_view text) {
    if (text.size() != textLength)
        return std::nullopt;
    Uuid uuid;
    std::size_t nibble = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (isHyphenPosition(i)) {
            if (text[i] != '-')
                return std::nullopt;
            continue;
        }
        const int value = hexDigitValue(text[i]);
        if (value < 0)
            return std::nullopt;
        // Counts hexadecimal digits only, so hyphens do not shift the bytes. For "9F" the first
        // digit stores 0x90 and the second adds 0x0F, giving 0x9F.
        auto& byte = uuid.bytes[nibble / 2];
        byte = static_cast<std::uint8_t>(nibble % 2 == 0 ? value << 4 : byte | value);
        ++nibble;
    }
    return uuid;
}

Uuid Uuid::random() {
    // A repeated call returns 1, which is no failure; only a negative result is.
    if (sodium_init() < 0)
        throw UuidError("The system's randomness is not available.");
    Uuid uuid;
    randombytes_buf(uuid.bytes.data(), uuid.bytes.size());
    // Overwrites the high four bits, so 0xAB becomes 0x4B; below, the top two bits become 10, so
    // 0xFF becomes 0xBF.
    uuid.bytes[6] = static_cast<std::uint8_t>((uuid.bytes[6] & 0x0F) | 0x40);  // version 4
    uuid.bytes[8] = static_cast<std::uint8_t>((uuid.bytes[8] & 0x3F) | 0x80);  // RFC 4122 variant
    return uuid;
}

std::string Uuid::text() const {
    constexpr std::string_view digits = "0123456789ABCDEF";
    std::string out;
    out.reserve(textLength);
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        // Two digits a byte put these hyphens at text positions 8, 13, 18 and 23, the ones parsing
        // expects.
        if (i == 4 || i == 6 || i == 8 || i == 10)
            out.push_back('-');
        out.push_back(digits[bytes[i] >> 4]);
        out.push_back(digits[bytes[i] & 0x0F]);
    }
    return out;
}

Uuid Uuid::fromJson(const Json& json, const JsonPath& path) {
    const std::string text = decodeJson<std::string>(json, path);
    if (auto uuid = parse(text))
        return *uuid;
    throwCorrupted(path, "Attempted to decode UUID from invalid UUID string.");
}

void to_json(Json& json, const Uuid& uuid) {
    json = uuid.text();
}

}  // namespace roam
