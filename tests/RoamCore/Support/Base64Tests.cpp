/*
 * Checks Base64 in both directions, its refusal of inexact text, and the JSON wrapper that turns
 * such a refusal into a DecodingError carrying the path.
 */
#include "RoamCore/Support/Base64.hpp"

#include <gtest/gtest.h>

#include <array>
#include <optional>
#include <string_view>

namespace roam {
namespace {

std::vector<std::uint8_t> bytesOf(std::string_view text) {
    // Converting char to uint8_t wraps modulo 256, so "\xff" becomes 255 even where char is
    // signed.
    return {text.begin(), text.end()};
}

TEST(Base64, EncodesWithPaddingAndDecodesBack) {
    struct Case {
        std::string_view plain;
        std::string_view encoded;
    };
    // Lengths 0 to 3 cover each amount of padding; the bytes ff fe bring in the slash of the
    // standard alphabet.
    constexpr std::array cases{Case{"", ""}, Case{"f", "Zg=="}, Case{"fo", "Zm8="}, Case{"foo", "Zm9v"},
                               Case{"\xff\xfe", "//4="}};
    for (const Case& c : cases) {
        EXPECT_EQ(Base64::encode(bytesOf(c.plain)), c.encoded);
        EXPECT_EQ(Base64::decode(c.encoded), bytesOf(c.plain)) << c.encoded;
    }
}

// Stored pictures are written by us; anything but the exact padded form is a damaged file.
TEST(Base64, RefusesAnythingButWholePaddedText) {
    // "Zh==" has valid letters and padding, but its unused low bits are not zero as in "Zg==".
    constexpr std::array<std::string_view, 11> refused{
        "Zg", "Zg=", "Zm9v\n", " Zm9v", "Zm 9v", "Zm9v====", "Zh==", "Zm9v=", "Zg==Zg==", "Zm-v", "Zm_v",
    };
    for (std::string_view text : refused)
        EXPECT_EQ(Base64::decode(text), std::nullopt) << '"' << text << '"';
}

TEST(Base64, JsonErrorsNameThePath) {
    const JsonPath root;
    const JsonPath path = root.key("rgb");
    EXPECT_EQ(Base64::fromJson(Json("Zm9v"), path), bytesOf("foo"));
    try {
        (void)Base64::fromJson(Json("Zg"), path);
        // Without this, a successful decode would pass unnoticed.
        FAIL() << "short text decoded";
    } catch (const DecodingError& error) {
        EXPECT_EQ(error.kind(), DecodingError::Kind::dataCorrupted);
        EXPECT_EQ(error.path() + ": " + error.description(), "rgb: Encountered Data is not valid Base64.");
    }
    EXPECT_THROW((void)Base64::fromJson(Json(3), path), DecodingError);
}

}  // namespace
}  // namespace roam
