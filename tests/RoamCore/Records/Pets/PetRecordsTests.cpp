/*
 * Checks the JSON form of the pet id and of the weekly mail summary. Accepted texts go through a
 * golden round trip, and refused ones are judged by the kind or path of their decoding error.
 */
#include <gtest/gtest.h>

#include "RoamCore/Records/Pets/PetID.hpp"
#include "RoamCore/Records/Pets/WeeklyMailSummary.hpp"
#include "tests/RoamCore/JsonFixture.hpp"

namespace roam {
namespace {

using test::decodingError;
using test::expectGoldenRoundTrip;
using Kind = DecodingError::Kind;

TEST(PetID, IsABareString) {
    EXPECT_EQ(decodeJsonText<PetID>(R"("tabby")"), PetID{"tabby"});
    EXPECT_EQ(encodeJsonText(PetID{"tabby"}), R"("tabby")");
    // The id must be the string itself; an object wrapping it is a type mismatch.
    EXPECT_EQ(decodingError<PetID>(R"({"rawValue":"tabby"})").kind(), Kind::typeMismatch);
}

TEST(WeeklyMailSummary, OptionalFiguresAndHighlight) {
    const WeeklyMailSummary busy = expectGoldenRoundTrip<WeeklyMailSummary>(
        R"({"weekStart":"2025-03-03","weekEnd":"2025-03-08","fuel":900,"byClient":{"codex":900},)"
        R"("previousFuel":800,"highlight":{"kind":"fulfilled","date":"2025-03-05","letterId":40}})");
    EXPECT_EQ(busy.highlight->letterId, 40);
    const WeeklyMailSummary quiet = expectGoldenRoundTrip<WeeklyMailSummary>(
        R"({"weekStart":"2025-03-03","weekEnd":"2025-03-08","fuel":0,"byClient":{}})");
    // Figures missing from the text stay empty instead of becoming zero.
    EXPECT_FALSE(quiet.previousFuel || quiet.highlight);
    expectGoldenRoundTrip<WeeklyMailSummary>(
        R"({"weekStart":"2025-03-03","weekEnd":"2025-03-08","fuel":5,"byClient":{},)"
        R"("highlight":{"kind":"longest","date":"2025-03-04"}})");

    // The path names the missing key itself.
    EXPECT_EQ(decodingError<WeeklyMailSummary>(R"({"weekStart":"a","weekEnd":"b","fuel":1})").path(),
              "byClient");
    // For a nested record the path includes its parent, joined with a dot.
    EXPECT_EQ(decodingError<WeeklyMailSummary>(
                  R"({"weekStart":"a","weekEnd":"b","fuel":1,"byClient":{},"highlight":{"kind":"rare"}})")
                  .path(),
              "highlight.date");
}

}  // namespace
}  // namespace roam
