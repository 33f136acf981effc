/*
 * Checks the stored JSON form of the care records: memories, identities, homecomings and items.
 * Valid texts go through expectGoldenRoundTrip, which compares the written text too, so key order
 * and the omission of absent optionals are part of what is tested. Faulty texts go through
 * decodingError, and the path of the error must name the key at fault.
 */
#include <gtest/gtest.h>

#include <string_view>

#include "RoamCore/Records/Care/CareMemory.hpp"
#include "RoamCore/Records/Care/Homecoming.hpp"
#include "RoamCore/Records/Care/IdentityPreview.hpp"
#include "RoamCore/Records/Care/IdentitySettlement.hpp"
#include "RoamCore/Records/Care/Item.hpp"
#include "tests/RoamCore/JsonFixture.hpp"

namespace roam {
namespace {

using test::decodingError;
using test::expectGoldenRoundTrip;
using Kind = DecodingError::Kind;

TEST(CareMemory, ReplyIdIsOptional) {
    const CareMemory memory = expectGoldenRoundTrip<CareMemory>(
        R"({"kind":"fulfilled","date":"2025-02-01","letterId":17,"replyId":"kyoto-ask"})");
    EXPECT_EQ(memory.letterId, 17);
    // An absent replyId must stay absent when written; a null in its place would make the texts
    // differ.
    EXPECT_FALSE(
        expectGoldenRoundTrip<CareMemory>(R"({"kind":"reply","date":"2025-02-01","letterId":3})").replyId);
    EXPECT_EQ(decodingError<CareMemory>(R"({"kind":"reply","date":"2025-02-01"})").path(), "letterId");
}

TEST(IdentityRecords, StagesAndIdentitiesAreStrictTexts) {
    // The golden text has no previousIdentity, so the field must come back empty and be left out
    // again.
    const IdentitySettlement first = expectGoldenRoundTrip<IdentitySettlement>(
        R"({"stage":"traveler","identity":"neighbour","scores":{"liaison":2,"neighbour":5},"names":{"en":"Neighbour"}})");
    EXPECT_EQ(first.identity, TravellerIdentity::neighbour);
    EXPECT_FALSE(first.previousIdentity.has_value());
    expectGoldenRoundTrip<IdentitySettlement>(
        R"({"stage":"legend","identity":"gourmet","previousIdentity":"sketcher","scores":{},"names":{}})");
    // One letter separates "neighbor" from the accepted "neighbour". No near match is taken, so
    // the raw texts cannot be respelled without breaking stored records.
    EXPECT_EQ(decodingError<IdentitySettlement>(
                  R"({"stage":"traveler","identity":"neighbor","scores":{},"names":{}})")
                  .path(),
              "identity");
    EXPECT_EQ(
        decodingError<IdentitySettlement>(R"({"stage":"elder","identity":"gourmet","scores":{},"names":{}})")
            .path(),
        "stage");

    const IdentityPreview preview =
        expectGoldenRoundTrip<IdentityPreview>(R"({"stage":"veteran","identity":"pathfinder"})");
    EXPECT_EQ(preview.stage, Stage::veteran);
    EXPECT_EQ(decodingError<IdentityPreview>(R"({"stage":"veteran"})").kind(), Kind::keyNotFound);
}

TEST(Homecoming, OnlyTheReturnTerrainMayBeMissing) {
    // The fractions .5 and .25 are exact in binary, so the numbers come back as the same text.
    const Homecoming full = expectGoldenRoundTrip<Homecoming>(
        R"({"tripNumber":2,"cityId":"lisbon","returnedAt":763600000.5,"distanceKm":1520.25,"medianKm":310.5,)"
        R"("returnTerrain":"sea","openedParcelIDs":["12:souvenir:fan","12:menu:tea"]})");
    EXPECT_EQ(full.openedParcelIDs.size(), 2u);
    const Homecoming noTerrain = expectGoldenRoundTrip<Homecoming>(
        R"({"tripNumber":2,"cityId":"lisbon","returnedAt":763600000.5,"distanceKm":1520.25,"medianKm":310.5,)"
        R"("openedParcelIDs":[]})");
    EXPECT_FALSE(noTerrain.returnTerrain.has_value());

    // An empty openedParcelIDs list decodes above, but a missing one is an error: absence is not
    // read as nothing opened.
    const DecodingError error = decodingError<Homecoming>(
        R"({"tripNumber":2,"cityId":"lisbon","returnedAt":763600000.5,"distanceKm":1.5,"medianKm":1.5})");
    EXPECT_EQ(error.kind(), Kind::keyNotFound);
    EXPECT_EQ(error.path(), "openedParcelIDs");

    Homecoming broken = full;
    // JSON has no way to write NaN, so encoding has to throw rather than store something that
    // could not be read back.
    broken.medianKm = std::numeric_limits<double>::quiet_NaN();
    EXPECT_THROW((void)encodeJsonText(broken), EncodingError);
}

TEST(Item, StoredWholeInsideLetters) {
    // Fills the nested optionals, so that sponsor, sprite and echoes are shown to survive inside
    // an item.
    const Item item = expectGoldenRoundTrip<Item>(
        R"({"id":"fan","kind":"souvenir","cityId":"kyoto","rarity":"rare","icon":"fan","names":{"en":"Fan"},)"
        R"("descriptions":{"en":"A fan."},"source":"postcard","sponsor":{"id":"lantern-tea","label":)"
        R"({"en":"Lantern Tea","zh-Hans":"灯笼茶"}},"sprite":{"size":[1,1],"rows":["k"]},"echoes":{"en":["Swish."]}})");
    EXPECT_TRUE(item.sponsor.has_value());
    // Empty names and descriptions are still written, while absent optionals leave no key behind.
    const Item plain = expectGoldenRoundTrip<Item>(
        R"({"id":"note-slip","kind":"bag","icon":"note","names":{},"descriptions":{}})");
    EXPECT_FALSE(plain.cityId || plain.rarity || plain.habit || plain.source || plain.sponsor ||
                 plain.sprite || plain.echoes);

    const DecodingError error = decodingError<Item>(
        R"({"id":"fan","kind":"souvenir","icon":"fan","names":{},"descriptions":{},"sponsor":{"id":"x","label":{}}})");
    // The id is present and the label is empty, so the attribution as a whole is invalid and the
    // path stops at "sponsor".
    EXPECT_EQ(error.path(), "sponsor");
    EXPECT_EQ(error.description(), "Invalid partner attribution");
}

}  // namespace
}  // namespace roam
