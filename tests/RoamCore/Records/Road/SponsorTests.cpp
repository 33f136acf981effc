/*
 * Decodes sponsors from literal JSON: a valid one, a table of texts that each break one rule, and
 * one with a wrong type. Broken rules must share one kind and message, while a type error keeps
 * the decoder's own kind and path.
 */
#include "RoamCore/Records/Road/Sponsor.hpp"

#include <array>

#include <gtest/gtest.h>

namespace roam {
namespace {

TEST(Sponsor, DecodesAValidAttributionUnchanged) {
    // The keys come in the opposite order and the Chinese label has outer spaces. Decoding keeps
    // the spaces, and encoding puts id and en first.
    const Sponsor sponsor =
        decodeJsonText<Sponsor>(R"({"label":{"zh-Hans":" 茶馆 ","en":"Tea House"},"id":"tea-house"})");
    EXPECT_EQ(sponsor, (Sponsor{"tea-house", {{"en", "Tea House"}, {"zh-Hans", " 茶馆 "}}}));
    EXPECT_EQ(encodeJsonText(sponsor), R"({"id":"tea-house","label":{"en":"Tea House","zh-Hans":" 茶馆 "}})");
}

TEST(Sponsor, BrokenRulesFailWithOneMessage) {
    // In a raw string \n stays a JSON escape, so that id ends in a line break once decoded. The
    // long id has 41 characters and the long label 25, one over each limit.
    const std::array<const char*, 11> broken{{
        R"({"id":"a","label":{"zh-Hans":"茶","en":"Tea"}})",
        R"({"id":"-tea","label":{"zh-Hans":"茶","en":"Tea"}})",
        R"({"id":"Tea","label":{"zh-Hans":"茶","en":"Tea"}})",
        R"({"id":"tea\n","label":{"zh-Hans":"茶","en":"Tea"}})",
        R"({"id":"a1234567890123456789012345678901234567890","label":{"zh-Hans":"茶","en":"Tea"}})",
        R"({"id":"tea","label":{"zh-Hans":"茶","en":"Tea"},"url":"x"})",
        R"({"id":"tea","label":{"en":"Tea"}})",
        R"({"id":"tea","label":{"zh-Hans":"茶","en":"Tea","fr":"Thé"}})",
        R"({"id":"tea","label":{"zh-Hans":"  ","en":"Tea"}})",
        R"({"id":"tea","label":{"zh-Hans":"茶","en":"Twenty-five characters ok"}})",
        R"({"id":"tea","label":{"zh-Hans":"茶","en":""}})",
    }};
    for (const char* text : broken) {
        try {
            decodeJsonText<Sponsor>(text);
            // Records the failure without leaving the loop, so the remaining texts are still
            // tried.
            ADD_FAILURE() << "decoded " << text;
        } catch (const DecodingError& error) {
            EXPECT_EQ(error.kind(), DecodingError::Kind::dataCorrupted) << text;
            EXPECT_EQ(error.description(), "Invalid partner attribution") << text;
        }
    }
    // 24 user-perceived characters pass, accented letters counting once.
    EXPECT_NO_THROW(
        decodeJsonText<Sponsor>(R"({"id":"ab","label":{"zh-Hans":"茶","en":"Café Café Café Café Café"}})"));
    // The longest id: 40 characters.
    EXPECT_NO_THROW(decodeJsonText<Sponsor>(
        R"({"id":"a123456789012345678901234567890123456789","label":{"zh-Hans":"茶","en":"T"}})"));
}

TEST(Sponsor, TypeErrorsAreTheDecodersOwn) {
    try {
        // The label is valid, so the number in id is the sole fault and the path must point to it.
        decodeJsonText<Sponsor>(R"({"id":3,"label":{"zh-Hans":"茶","en":"Tea"}})");
        ADD_FAILURE();
    } catch (const DecodingError& error) {
        EXPECT_EQ(error.kind(), DecodingError::Kind::typeMismatch);
        EXPECT_EQ(error.path(), "id");
    }
}

}  // namespace
}  // namespace roam
