/*
 * Checks the rules a Sponsor's id and label must meet when decoded, one table of cases for each. A
 * helper builds valid JSON with one part replaced, and another turns decoding into a yes or no
 * while checking that a refusal carries the attribution message. Faults of shape, such as a
 * missing key or a wrong type, are tested apart because they keep the decoder's own error kinds.
 */
#include "RoamCore/Records/Road/Sponsor.hpp"

#include <gtest/gtest.h>

#include <array>
#include <string>
#include <string_view>

#include "tests/RoamCore/JsonFixture.hpp"

namespace roam {
namespace {

using Kind = DecodingError::Kind;

Json sponsorJson(std::string_view id, std::string_view zh = "灯笼茶", std::string_view en = "Lantern Tea") {
    Json json;
    json["id"] = std::string(id);
    json["label"]["zh-Hans"] = std::string(zh);
    json["label"]["en"] = std::string(en);
    return json;
}

// A refusal with another kind or message returns false too, but fails the test through these
// expectations, so a case cannot pass for the wrong reason.
bool decodes(const Json& json) {
    try {
        (void)decodeJson<Sponsor>(json, JsonPath{});
        return true;
    } catch (const DecodingError& error) {
        EXPECT_EQ(error.kind(), Kind::dataCorrupted) << error.what();
        EXPECT_EQ(error.description(), "Invalid partner attribution");
        return false;
    }
}

TEST(SponsorAttribution, RoundTripsIdFirstThenLabel) {
    const Sponsor sponsor = test::expectGoldenRoundTrip<Sponsor>(
        R"({"id":"lantern-tea","label":{"en":"Lantern Tea","zh-Hans":"灯笼茶"}})");
    EXPECT_EQ(sponsor.id, "lantern-tea");
    EXPECT_EQ(sponsor.label.at("en"), "Lantern Tea");
}

TEST(SponsorAttribution, IdRule) {
    struct Case {
        std::string id;
        bool accepted;
    };
    // Accepted ids have 2 to 40 characters, begin with a lower-case letter or a digit and go on
    // with those or hyphens. The line-break cases matter because some regex end anchors also match
    // before a final newline.
    const std::array<Case, 14> cases{{
        {"a", false},
        {"ab", true},
        {"0-", true},  // a trailing hyphen is allowed
        {std::string(40, 'a'), true},
        {std::string(41, 'a'), false},
        {"-ab", false},
        {"Ab", false},
        {"a b", false},
        {"a_b", false},
        {"caf\u00E9", false},
        {"ab\n", false},
        {"ab\r\n", false},
        {"", false},
        {"9lives-2", true},
    }};
    for (const Case& c : cases)
        EXPECT_EQ(decodes(sponsorJson(c.id)), c.accepted) << '"' << c.id << '"';
}

TEST(SponsorAttribution, LabelRule) {
    struct Case {
        std::string zh;
        std::string en;
        bool accepted;
    };
    // Either label may have at most 24 characters and needs more than spaces or line breaks. The
    // zh-Hans label need not hold Han characters, as the last case shows.
    const std::array<Case, 8> cases{{
        {"灯笼茶", std::string(24, 'x'), true},
        {"灯笼茶", std::string(25, 'x'), false},
        {"灯笼茶", "  " + std::string(22, 'x'), true},  // surrounding spaces count toward the 24
        {"灯笼茶", "  " + std::string(23, 'x'), false},
        {"灯笼茶", "   ", false},
        {"\n\n", "Lantern Tea", false},
        {"茶茶茶茶茶茶茶茶茶茶茶茶茶茶茶茶茶茶茶茶茶茶茶茶", "Tea", true},  // 24 characters, 72 bytes
        {"e\u0301e\u0301", "\U0001F375 Tea", true},  // accented letters and emoji count once
    }};
    for (const Case& c : cases)
        EXPECT_EQ(decodes(sponsorJson("lantern-tea", c.zh, c.en)), c.accepted) << c.zh << " / " << c.en;

    // The label must hold exactly the two languages: a third is refused, and so is a lone one.
    Json third = sponsorJson("lantern-tea");
    third["label"]["fr"] = "Thé";
    EXPECT_FALSE(decodes(third));
    Json onlyEnglish = sponsorJson("lantern-tea");
    onlyEnglish["label"].erase("zh-Hans");
    EXPECT_FALSE(decodes(onlyEnglish));
}

TEST(SponsorAttribution, ExtraKeyIsRejectedButMissingKeysUseTheDecoderError) {
    Json extra = sponsorJson("lantern-tea");
    extra["url"] = "https://example.org";
    EXPECT_FALSE(decodes(extra));

    Json noLabel = sponsorJson("lantern-tea");
    noLabel.erase("label");
    // Calls the fixture and not decodes, which would fail on any kind but dataCorrupted.
    const DecodingError missing = test::decodingError<Sponsor>(dumpJson(noLabel));
    EXPECT_EQ(missing.kind(), Kind::keyNotFound);
    EXPECT_EQ(missing.path(), "label");

    // The empty label breaks a rule as well, but the null id is what gets reported.
    EXPECT_EQ(test::decodingError<Sponsor>(R"({"id":null,"label":{}})").kind(), Kind::valueNotFound);
    EXPECT_EQ(test::decodingError<Sponsor>(R"("lantern-tea")").kind(), Kind::typeMismatch);
}

TEST(SponsorAttribution, ConstructionChecksNothingButDecodingDoes) {
    // Both the id and the label break the rules, yet building and encoding let them through.
    const Sponsor bad{"X", {{"en", ""}}};
    const std::string written = encodeJsonText(bad);
    EXPECT_EQ(written, R"({"id":"X","label":{"en":""}})");
    const DecodingError error = test::decodingError<Sponsor>(written);
    EXPECT_EQ(error.description(), "Invalid partner attribution");
    // The rules cover the sponsor as a whole, so the path names neither id nor label.
    EXPECT_EQ(error.path(), "");
}

}  // namespace
}  // namespace roam
