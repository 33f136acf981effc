/*
 * Checks the JSON form of an encounter card, both the shapes that must survive a round trip and
 * the ones that must be refused. The helpers build one valid card as JSON, and each case changes a
 * copy of it, so a failure can come only from the changed field. Refusals are compared by the path
 * of the field and mostly by the message too, which makes both part of what the decoder must keep.
 */
#include "RoamCore/Content/Encounters/TransitEncounterCard.hpp"

#include <gtest/gtest.h>

#include <sodium.h>

#include <string>

#include "tests/RoamCore/JsonFixture.hpp"

namespace roam {
namespace {

using test::decodingError;
using Kind = DecodingError::Kind;

// Encodes byteCount copies of one byte. The default fill 0x7F is what the round trip test later
// expects in the first decoded byte.
std::string base64(std::size_t byteCount, unsigned char fill = 0x7F) {
    const std::vector<unsigned char> bytes(byteCount, fill);
    std::string text(sodium_base64_ENCODED_LEN(bytes.size(), sodium_base64_VARIANT_ORIGINAL), '\0');
    sodium_bin2base64(text.data(), text.size(), bytes.data(), bytes.size(), sodium_base64_VARIANT_ORIGINAL);
    // The length macro counts the closing NUL that libsodium writes, and JSON text must not
    // contain it. Three bytes give a length of 5, and 4 characters remain after this.
    text.pop_back();
    return text;
}

// The smallest card used here, with neither photo. Delivery falls 28800 seconds, or eight hours,
// after the start of its day, and the half seconds make the round trip carry a fraction.
Json cardJson() {
    return {{"id", "0A1B2C3D-4E5F-4A6B-8C7D-9E0F1A2B3C4D"},
            {"passageDay", "2025-03-12"},
            {"partner", {{"species", "shiba"}, {"stage", "teen"}}},
            {"region", {{"en", "Inland Sea"}, {"zh-Hans", "濑户内海"}}},
            {"texts", {{"en", "We waved."}, {"zh-Hans", "我们挥手。"}}},
            {"delivery",
             {{"day", {{"start", 763603200.5}, {"duration", 86400.0}}},
              {"deliverAt", 763632000.5},
              {"read", false}}}};
}

Json sameRide(std::size_t bytes) {
    return {{"vehicleNames", {{"en", "Night ferry"}, {"zh-Hans", "夜渡"}}}, {"rgb", base64(bytes)}};
}

TEST(TransitEncounterCard, RoundTripsWithEitherPhoto) {
    const TransitEncounterCard plain =
        test::expectGoldenRoundTrip<TransitEncounterCard>(dumpJson(cardJson()));
    EXPECT_FALSE(plain.isRead());
    EXPECT_EQ(plain.id.text(), "0A1B2C3D-4E5F-4A6B-8C7D-9E0F1A2B3C4D");

    Json shared = cardJson();
    // An empty region is still a valid card, and the courier card below shows the same for empty
    // texts.
    shared["region"] = Json::object();
    shared["sameRidePhoto"] = sameRide(transitPhotoBytes);
    const TransitEncounterCard ride = test::expectGoldenRoundTrip<TransitEncounterCard>(dumpJson(shared));
    ASSERT_TRUE(ride.sameRidePhoto.has_value());
    EXPECT_EQ(ride.sameRidePhoto->rgb.size(), transitPhotoBytes);
    EXPECT_EQ(ride.sameRidePhoto->rgb.front(), 0x7F);

    Json courier = cardJson();
    courier["texts"] = Json::object();
    // The row count and row length both match the declared size of 20 by 20.
    Json sprite = {{"size", {20, 20}}, {"rows", Json::array()}};
    for (int i = 0; i < 20; ++i)
        sprite["rows"].push_back(std::string(20, '.'));
    courier["routePhoto"] = {
        {"courier",
         {{"id", "gull-post"},
          {"tier", "route"},
          {"names", {{"en", "Gull"}}},
          {"intro", {{"en", "Hi"}}},
          {"sprite", sprite},
          {"route", {{"terrain", "sea"}, {"number", 1}, {"totals", {{"sea", 3}, {"land", 0}}}}}}},
        {"rgb", base64(transitPhotoBytes, 0x01)}};
    test::expectGoldenRoundTrip<TransitEncounterCard>(dumpJson(courier));
}

TEST(TransitEncounterCard, PhotoChecks) {
    const auto failure = [](const Json& card) {
        const DecodingError error = decodingError<TransitEncounterCard>(dumpJson(card));
        return error.path() + ": " + error.description();
    };
    Json card = cardJson();
    // One RGB triple short: the base64 is sound and the pixels are whole, so only the length can
    // be at fault.
    card["sameRidePhoto"] = sameRide(transitPhotoBytes - 3);
    EXPECT_EQ(failure(card), "sameRidePhoto.rgb: Invalid same-ride photo size");

    card["sameRidePhoto"] = sameRide(transitPhotoBytes);
    // English and Chinese are both still there, so it is the extra language that makes the names
    // invalid.
    card["sameRidePhoto"]["vehicleNames"]["fr"] = "Bac de nuit";
    EXPECT_EQ(failure(card), "sameRidePhoto.vehicleNames: Invalid vehicle names");
    card["sameRidePhoto"] = sameRide(10);  // names are checked before the size
    card["sameRidePhoto"]["vehicleNames"]["en"] = "Night\nferry";
    EXPECT_EQ(failure(card), "sameRidePhoto.vehicleNames: Invalid vehicle names");

    // Starts again from a valid card, since the bad names left above would be reported before the
    // broken base64.
    card = cardJson();
    card["sameRidePhoto"] = sameRide(transitPhotoBytes);
    card["sameRidePhoto"]["rgb"] = "not base64!";
    EXPECT_EQ(failure(card), "sameRidePhoto.rgb: Encountered Data is not valid Base64.");

    card = cardJson();
    card["id"] = "not-a-uuid";
    EXPECT_EQ(failure(card), "id: Attempted to decode UUID from invalid UUID string.");
    card = cardJson();
    // A missing read flag is an error and is not taken as false.
    card["delivery"].erase("read");
    EXPECT_EQ(decodingError<TransitEncounterCard>(dumpJson(card)).path(), "delivery.read");
}

}  // namespace
}  // namespace roam
