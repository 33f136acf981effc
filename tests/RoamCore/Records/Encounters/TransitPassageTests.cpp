/*
 * Decodes one valid passage from JSON, writes it back and decodes it again, then checks that a bad
 * status or trip number is refused. Each test takes a new copy of the same fixture and alters at
 * most one key, so a failure points at that key.
 */
#include "RoamCore/Records/Encounters/TransitPassage.hpp"

#include <gtest/gtest.h>

#include <limits>
#include <string>

#include "tests/RoamCore/JsonFixture.hpp"

namespace roam {
namespace {

// The passage ID is in lower case on purpose, so that the write test can see it come back in upper
// case. There is no hub day, which lets the same fixture show how an absent key is treated.
Json passageJson() {
    return {{"passageId", "0a1b2c3d-4e5f-4a6b-8c7d-9e0f1a2b3c4d"},
            {"day", "2025-03-12"},
            {"cell", 342},
            {"appearance", {{"species", "mochi"}, {"stage", "teen"}}},
            {"region", {{"en", "the Yellow Sea"}, {"zh-Hans", "黄海"}}},
            {"terrain", "sea"},
            {"tripNumber", 3},
            {"phase", "returning"},
            {"status", "waiting"},
            {"registeredAt", 763632000.5}};
}

TEST(TransitPassage, ReadsAndWritesItsKeysInOrderWithoutAbsentOnes) {
    const TransitPassage passage = decodeJson<TransitPassage>(passageJson(), JsonPath{});
    EXPECT_EQ(passage.status, TransitPassage::Status::waiting);
    EXPECT_EQ(passage.phase, JourneyPhase::returning);
    EXPECT_FALSE(passage.hubDay);
    Json written = passage;
    std::vector<std::string> keys;
    // Collecting the keys as a sequence catches a moved key as well as a hub day written out as
    // null.
    for (const auto& [key, value] : written.items())
        keys.push_back(key);
    EXPECT_EQ(keys, (std::vector<std::string>{"passageId", "day", "cell", "appearance", "region", "terrain",
                                              "tripNumber", "phase", "status", "registeredAt"}));
    EXPECT_EQ(written["passageId"], "0A1B2C3D-4E5F-4A6B-8C7D-9E0F1A2B3C4D");
    EXPECT_EQ(decodeJson<TransitPassage>(written, JsonPath{}), passage);
}

TEST(TransitPassage, AStatusOutsideTheTableOrATripAtTheLimitFails) {
    Json status = passageJson();
    status["status"] = "lost";
    EXPECT_ANY_THROW((void)decodeJson<TransitPassage>(status, JsonPath{}));

    // The text goes through dumpJson and back, so the refusal is tested on a number read from JSON
    // text. Zero and the largest 64-bit value are both refused.
    for (const std::int64_t trip : {std::int64_t{0}, std::numeric_limits<std::int64_t>::max()}) {
        Json crafted = passageJson();
        crafted["tripNumber"] = trip;
        const DecodingError error = test::decodingError<TransitPassage>(dumpJson(crafted));
        EXPECT_EQ(error.kind(), DecodingError::Kind::dataCorrupted) << trip;
        EXPECT_EQ(error.description(), "Trip number out of range") << trip;
    }
    // One below the 64-bit limit still decodes, which pins the upper bound exactly.
    Json largest = passageJson();
    largest["tripNumber"] = std::numeric_limits<std::int64_t>::max() - 1;
    EXPECT_NO_THROW((void)decodeJson<TransitPassage>(largest, JsonPath{}));
}

}  // namespace
}  // namespace roam
