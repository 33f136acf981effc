/*
 * Checks the JSON form and the equality of the small journey records. Each test decodes literal
 * text, compares encoded text character for character, so key names, key order and the lack of
 * spaces all count, and expects a DecodingError where input must be refused. The tests share no
 * state and may run in any order.
 */
#include "RoamCore/Records/Journey/JourneyRecords.hpp"

#include <gtest/gtest.h>

#include "RoamCore/Support/TransitTerrain.hpp"

namespace roam {
namespace {

TEST(TransitTerrain, StoredAsItsTextOnly) {
    EXPECT_EQ(decodeJsonText<TransitTerrain>(R"("sea")"), TransitTerrain::sea);
    EXPECT_EQ(encodeJsonText(TransitTerrain::air), R"("air")");
    EXPECT_EQ(enumFromText<TransitTerrain>("land"), TransitTerrain::land);
    EXPECT_EQ(enumFromText<TransitTerrain>("water"), std::nullopt);
    EXPECT_EQ(enumText(TransitTerrain::sea), "sea");
    // An unknown word, a different case, a number and null are all refused, so matching is exact
    // and nothing falls back to a default terrain.
    for (const char* text : {R"("water")", R"("Sea")", "1", "null"}) {
        EXPECT_THROW(decodeJsonText<TransitTerrain>(text), DecodingError) << text;
    }
}

TEST(VehicleShare, BothKeysAreRequired) {
    EXPECT_EQ(decodeJsonText<VehicleShare>(R"({"client":"claude","percent":60})"),
              (VehicleShare{"claude", 60}));
    EXPECT_EQ(encodeJsonText(VehicleShare{"codex", 40}), R"({"client":"codex","percent":40})");
    try {
        decodeJsonText<VehicleShare>(R"({"client":"claude"})");
        // Reached only when decoding returns normally; without it a decoder that accepted the
        // missing key would let the test pass unnoticed.
        ADD_FAILURE() << "decoded without percent";
    } catch (const DecodingError& error) {
        EXPECT_EQ(error.kind(), DecodingError::Kind::keyNotFound);
        EXPECT_EQ(error.path(), "percent");
    }
}

TEST(Stamp, RoundTripsItsThreeKeys) {
    const Stamp stamp{"FR", "paris", "2025-05-01"};
    EXPECT_EQ(encodeJsonText(stamp), R"({"countryCode":"FR","cityId":"paris","date":"2025-05-01"})");
    EXPECT_EQ(decodeJsonText<Stamp>(encodeJsonText(stamp)), stamp);
    EXPECT_THROW(decodeJsonText<Stamp>(R"({"countryCode":"FR","cityId":"paris"})"), DecodingError);
}

TEST(TripContentSnapshot, AbsentAndEmptyEntriesStayApart) {
    const TripContentSnapshot none{"paris", std::nullopt};
    EXPECT_EQ(encodeJsonText(none), R"({"cityID":"paris"})");
    EXPECT_EQ(decodeJsonText<TripContentSnapshot>(R"({"cityID":"paris"})"), none);
    // A null list reads as an absent one, and since the writer leaves the key out, null does not
    // come back when the record is encoded again.
    EXPECT_EQ(decodeJsonText<TripContentSnapshot>(R"({"cityID":"paris","entryIDs":null})"), none);

    const TripContentSnapshot empty{"paris", std::vector<std::string>{}};
    EXPECT_EQ(encodeJsonText(empty), R"({"cityID":"paris","entryIDs":[]})");
    EXPECT_EQ(decodeJsonText<TripContentSnapshot>(encodeJsonText(empty)), empty);
    EXPECT_NE(none, empty);
    EXPECT_NE(empty, (TripContentSnapshot{"paris", std::vector<std::string>{"story-1"}}));
    // The same entries in another order are unequal, so the list compares as a sequence and not as
    // a set.
    EXPECT_NE((TripContentSnapshot{"paris", std::vector<std::string>{"a", "b"}}),
              (TripContentSnapshot{"paris", std::vector<std::string>{"b", "a"}}));
}

TEST(OutboundObservation, ComparesFieldByField) {
    const OutboundObservation day{"2025-05-01", true, std::nullopt};
    EXPECT_EQ(day, (OutboundObservation{"2025-05-01", true, std::nullopt}));
    EXPECT_NE(day, (OutboundObservation{"2025-05-01", true, 3}));
    EXPECT_NE(day, (OutboundObservation{"2025-05-01", false, std::nullopt}));
}

}  // namespace
}  // namespace roam
