/*
 * Fixes the stored JSON form of letters, receipts, pen-pal cards, wishes and UUIDs. A golden text
 * is decoded and encoded again by expectGoldenRoundTrip, and the decoded value is then checked for
 * what it means. Other cases take out or spoil one key and expect the DecodingError to name that
 * key in its path. Since saved data has this form, a change to key names, key order or optional
 * keys shows up here.
 */
#include <gtest/gtest.h>

#include <array>
#include <string_view>

#include "RoamCore/Records/Correspondence/PenPalCard.hpp"
#include "RoamCore/Records/Correspondence/StrayLetter.hpp"
#include "RoamCore/Records/Correspondence/StrayLetterReceipt.hpp"
#include "RoamCore/Records/Correspondence/WishFulfillment.hpp"
#include "tests/RoamCore/JsonFixture.hpp"

namespace roam {
namespace {

using test::decodingError;
using test::expectGoldenRoundTrip;
using Kind = DecodingError::Kind;

// Shared by the letter, receipt and card tests, spliced in as text or parsed as a value. The
// delivery moment lies 28800 seconds after the start of the day, which is eight hours in, and the
// half seconds show that fractions survive.
constexpr std::string_view delivery =
    R"({"day":{"start":763603200.5,"duration":86400.0},"deliverAt":763632000.5,"read":true})";

TEST(StrayLetter, NewLetterWritesExactlyItsSixTexts) {
    StrayLetter letter;
    letter.id = "stray.kite";
    letter.foundDate = "2025-03-01";
    letter.sender = {{"en", "A kite maker"}};
    // Only three fields are set. The unset texts must still be written as empty objects, while
    // unset optional fields must leave no key behind.
    const Json written = letter;
    std::vector<std::string> keys;
    for (auto it = written.begin(); it != written.end(); ++it)
        keys.push_back(it.key());
    // The vectors are compared in sequence, so this fixes the order of the keys as well as the set
    // of them.
    EXPECT_EQ(keys,
              (std::vector<std::string>{"id", "foundDate", "sender", "addressee", "envelope", "reply"}));
    EXPECT_EQ(decodeJson<StrayLetter>(written, JsonPath{}), letter);
}

TEST(StrayLetter, ClaimedAndForwardedLetterRoundTrips) {
    const std::string golden =
        std::string(
            R"({"id":"traveler.3","foundDate":"2025-03-01","sender":{"en":"S"},"addressee":{"en":"A"},)") +
        R"("envelope":{"en":"E"},"reply":{"en":"R"},"forwardedDate":"2025-03-02","replyDate":"2025-03-05",)" +
        R"("letterId":"0A1B2C3D-4E5F-4A6B-8C7D-9E0F1A2B3C4D","originCityId":"porto","originCityNames":{"en":"Porto"},)" +
        R"("senderAppearance":{"species":"shiba","stage":"teen"},"hubClaimedAt":762000000.5,)" +
        R"("hubForwardedAt":762100000.5,"forwardReported":false,"forwarderAppearance":{"species":"tabby",)" +
        R"("stage":"juvenile"},"delivery":)" + std::string(delivery) + "}";
    const StrayLetter letter = expectGoldenRoundTrip<StrayLetter>(golden);
    // A stored false differs from an absent key: it is written back, whereas the new letter above
    // writes no such key.
    EXPECT_EQ(letter.forwardReported, false);
    EXPECT_TRUE(letter.delivery->read);

    // The empty text objects are accepted, so the missing "reply" is the one error left to report.
    EXPECT_EQ(
        decodingError<StrayLetter>(R"({"id":"x","foundDate":"d","sender":{},"addressee":{},"envelope":{}})")
            .path(),
        "reply");
}

TEST(StrayLetterReceipt, EveryKeyRequired) {
    const std::string golden =
        std::string(R"({"letterId":"0A1B2C3D-4E5F-4A6B-8C7D-9E0F1A2B3C4D","originCityId":"porto",)") +
        R"("originCityNames":{"en":"Porto"},"forwarderAppearance":{"species":"shiba","stage":"teen"},)" +
        R"("texts":{"en":"Your letter travelled on."},"forwardedAt":762100000.5,"date":"2025-03-04","delivery":)" +
        std::string(delivery) + "}";
    expectGoldenRoundTrip<StrayLetterReceipt>(golden);
    Json missing = parseJson(golden);
    missing.erase("forwardedAt");
    EXPECT_EQ(decodingError<StrayLetterReceipt>(dumpJson(missing)).path(), "forwardedAt");
}

TEST(PenPalCard, IncomingAndOwnCards) {
    const std::string own =
        R"({"id":"11111111-2222-4333-8444-555555555555","relationshipId":"AAAAAAAA-BBBB-4CCC-8DDD-EEEEEEEEEEEE",)"
        R"("category":"road","cityId":"kyoto","cityNames":{"en":"Kyoto"},"appearance":{"species":"tabby",)"
        R"("stage":"teen"},"texts":{"en":"On the road."},"sentAt":763000000.5,"acknowledged":false})";
    const PenPalCard mine = expectGoldenRoundTrip<PenPalCard>(own);
    // This card has neither a received date nor a delivery, which makes it one the user sent.
    EXPECT_FALSE(mine.isIncoming());
    EXPECT_FALSE(mine.isRead());

    Json incoming = parseJson(own);
    // Erased here and added again below so that the key comes after the received date and the
    // delivery, where the encoder writes it. Assigning in place would leave it in its old position
    // and the texts would differ.
    incoming.erase("acknowledged");
    incoming["receivedDate"] = "2025-03-03";
    incoming["delivery"] = parseJson(delivery);
    incoming["acknowledged"] = true;
    const PenPalCard theirs = expectGoldenRoundTrip<PenPalCard>(dumpJson(incoming));
    EXPECT_TRUE(theirs.isIncoming());
    EXPECT_TRUE(theirs.isRead());

    // The key is present but its value is no known category, and the error path still names the
    // key.
    Json badCategory = parseJson(own);
    badCategory["category"] = "gossip";
    EXPECT_EQ(decodingError<PenPalCard>(dumpJson(badCategory)).path(), "category");
}

TEST(Uuid, ReadsEitherCaseAndWritesUpperCase) {
    const auto lower = Uuid::parse("0a1b2c3d-4e5f-4a6b-8c7d-9e0f1a2b3c4d");
    ASSERT_TRUE(lower.has_value());
    EXPECT_EQ(lower->text(), "0A1B2C3D-4E5F-4A6B-8C7D-9E0F1A2B3C4D");
    // Both spellings give equal values, so comparing UUIDs does not depend on the case they were
    // read in.
    EXPECT_EQ(Uuid::parse("0A1B2C3D-4E5F-4A6B-8C7D-9E0F1A2B3C4D"), lower);

    // In order: empty, without hyphens, one digit short, in braces, with a letter beyond f, and
    // with a plus for a hyphen. The braced text is cut to 36 characters, the proper length, so
    // checking the length alone would let it through.
    constexpr std::array<std::string_view, 6> malformed{"",
                                                        "0a1b2c3d4e5f4a6b8c7d9e0f1a2b3c4d",
                                                        "0a1b2c3d-4e5f-4a6b-8c7d-9e0f1a2b3c4",
                                                        "{0a1b2c3d-4e5f-4a6b-8c7d-9e0f1a2b3c}",
                                                        "0a1b2c3d-4e5f-4a6b-8c7d-9e0f1a2b3c4g",
                                                        "0a1b2c3d+4e5f-4a6b-8c7d-9e0f1a2b3c4d"};
    for (std::string_view text : malformed)
        EXPECT_FALSE(Uuid::parse(text).has_value()) << text;

    const Uuid a = Uuid::random();
    const Uuid b = Uuid::random();
    EXPECT_NE(a, b);
    // Index 14 is the first digit of the third group: eight digits, a hyphen, four digits and
    // another hyphen come before it.
    EXPECT_EQ(a.text()[14], '4');  // version 4
    EXPECT_EQ(Uuid::parse(a.text()), a);
}

TEST(WishFulfillment, WishTextIsOptional) {
    expectGoldenRoundTrip<WishFulfillment>(
        R"({"parsedAt":760000000.75,"cityId":"kyoto","wishText":"temples"})");
    // An absent wish decodes to no value and is written back without the key, not as null or as an
    // empty string.
    EXPECT_FALSE(
        expectGoldenRoundTrip<WishFulfillment>(R"({"parsedAt":760000000.75,"cityId":"kyoto"})").wishText);
    EXPECT_EQ(decodingError<WishFulfillment>(R"({"cityId":"kyoto"})").path(), "parsedAt");
}

}  // namespace
}  // namespace roam
