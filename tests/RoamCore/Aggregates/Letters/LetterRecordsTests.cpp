/*
 * Pins down the JSON form of the small records a letter can carry. Good texts go through a golden
 * round trip that also hands back the decoded record, whose values and computed answers are then
 * checked. Broken texts go through decodingError, which yields the error so that its kind, path
 * and description can be compared. The tests share no state and can run in any order.
 */
#include <gtest/gtest.h>

#include <array>
#include <string_view>

#include "RoamCore/Records/Letters/DepartureHint.hpp"
#include "RoamCore/Records/Letters/LetterFriendNote.hpp"
#include "RoamCore/Records/Letters/LetterInteraction.hpp"
#include "RoamCore/Records/Letters/LetterMishap.hpp"
#include "RoamCore/Records/Letters/LetterReplyArc.hpp"
#include "RoamCore/Records/Letters/LetterTransitCompanion.hpp"
#include "RoamCore/Records/Letters/MailRouteSettlement.hpp"
#include "RoamCore/Records/Letters/TransitLetterNotes.hpp"
#include "RoamCore/Records/Letters/TransitShortNote.hpp"
#include "tests/RoamCore/JsonFixture.hpp"

namespace roam {
namespace {

using test::decodingError;
using test::expectGoldenRoundTrip;
using Kind = DecodingError::Kind;

TEST(LetterMishap, BothKeysRequired) {
    expectGoldenRoundTrip<LetterMishap>(
        R"({"id":"lost-map","texts":{"en":"Lost the map.","zh-Hans":"地图丢了。"}})");
    // The path names the missing key itself, not the record that lacks it.
    EXPECT_EQ(decodingError<LetterMishap>(R"({"id":"lost-map"})").path(), "texts");
}

TEST(LetterInteraction, OptionalPartsAreLeftOutUntilSet) {
    const LetterInteraction fresh =
        expectGoldenRoundTrip<LetterInteraction>(R"({"kind":"stamp","cityId":"kyoto"})");
    EXPECT_FALSE(fresh.isCompleted());
    // For completed this asks whether a value is present, not whether it is true.
    EXPECT_FALSE(fresh.scene || fresh.noteId || fresh.texts || fresh.completed || fresh.choice);

    const LetterInteraction porthole = expectGoldenRoundTrip<LetterInteraction>(
        R"({"kind":"porthole","cityId":"kyoto","scene":"nightSea","completed":true})");
    EXPECT_TRUE(porthole.isCompleted());
    EXPECT_EQ(porthole.scene, LetterInteraction::Scene::nightSea);

    const LetterInteraction snapshots = expectGoldenRoundTrip<LetterInteraction>(
        R"({"kind":"snapshots","cityId":"kyoto","completed":false,"choice":1})");
    // completed holds a value here, and that value is false. Testing the optional itself would say
    // yes, so isCompleted has to look inside; absent and false both mean not completed.
    EXPECT_FALSE(snapshots.isCompleted());

    // An unknown name for kind or scene is an error at that key and does not fall back to a
    // default.
    EXPECT_EQ(decodingError<LetterInteraction>(R"({"kind":"postmark","cityId":"kyoto"})").path(), "kind");
    EXPECT_EQ(decodingError<LetterInteraction>(R"({"kind":"porthole","cityId":"k","scene":"lake"})").path(),
              "scene");
    EXPECT_EQ(decodingError<LetterInteraction>(R"({"kind":"stamp"})").kind(), Kind::keyNotFound);
}

TEST(LetterReplyArc, EveryPartNeedsEveryLanguage) {
    const LetterReplyArc hook = expectGoldenRoundTrip<LetterReplyArc>(
        R"({"id":"bridges","part":"hook","cityId":"kyoto","texts":{"en":"Bridges.","zh-Hans":"桥。"},)"
        R"("highlight":{"en":"Bridges","zh-Hans":"桥"},"finale":{"en":"Counted.","zh-Hans":"数完了。"}})");
    EXPECT_EQ(hook.part, LetterReplyArc::Part::hook);
    const LetterReplyArc finale = expectGoldenRoundTrip<LetterReplyArc>(
        R"({"id":"bridges","part":"finale","cityId":"kyoto","texts":{"en":"Counted.","zh-Hans":"数完了。"}})");
    // The finale text travels inside the hook; the arc that is itself the finale has it as its
    // texts and leaves the field unset.
    EXPECT_FALSE(finale.finale.has_value());

    struct Case {
        std::string_view json;
        std::string_view failingKey;
    };
    // A language counts as given only if its text has something to read: a missing key, an empty
    // string and a text of nothing but white space such as " \n" all fail. The optional highlight
    // and finale follow the same rule once they are present.
    constexpr std::array<Case, 5> cases{{
        {R"({"id":"a","part":"hook","cityId":"k","texts":{"en":"Bridges."}})", "texts"},
        {R"({"id":"a","part":"hook","cityId":"k","texts":{"en":" \n","zh-Hans":"桥。"}})", "texts"},
        {R"({"id":"a","part":"hook","cityId":"k","texts":{"en":"B","zh-Hans":"桥"},"highlight":{"en":"B","zh-Hans":""}})",
         "highlight"},
        {R"({"id":"a","part":"hook","cityId":"k","texts":{"en":"B","zh-Hans":"桥"},"finale":{"zh-Hans":"完"}})",
         "finale"},
        // The texts are checked first, whatever else is wrong.
        {R"({"id":"a","part":"hook","cityId":"k","texts":{},"highlight":{},"finale":{}})", "texts"},
    }};
    for (const Case& c : cases) {
        const DecodingError error = decodingError<LetterReplyArc>(c.json);
        // A missing language is reported as corrupted data at the whole map, so the path is
        // "texts" and not "texts.zh-Hans".
        EXPECT_EQ(error.kind(), Kind::dataCorrupted) << c.json;
        EXPECT_EQ(error.path(), c.failingKey) << c.json;
        EXPECT_EQ(error.description(), "Reply arc text needs every language") << c.json;
    }
    // The empty texts would fail too, but the unknown part is reported: it is read before the
    // languages are checked.
    EXPECT_EQ(decodingError<LetterReplyArc>(R"({"id":"a","part":"middle","cityId":"k","texts":{}})").path(),
              "part");
}

TEST(MailRouteSettlement, CompletesRouteOnItsLastChapter) {
    const MailRouteSettlement settlement = expectGoldenRoundTrip<MailRouteSettlement>(
        R"({"routeId":"north-line","chapter":4,"chapterCount":4,"companionDays":28,)"
        R"("routeTitle":{"en":"North line"},"chapterTitle":{"en":"The end"}})");
    EXPECT_TRUE(settlement.completesRoute());
    // Only the chapter changes in the copy, from 4 of 4 to 3 of 4, and that alone turns the answer
    // around.
    MailRouteSettlement earlier = settlement;
    earlier.chapter = 3;
    EXPECT_FALSE(earlier.completesRoute());
    EXPECT_EQ(decodingError<MailRouteSettlement>(
                  R"({"routeId":"r","chapter":1,"chapterCount":2,"routeTitle":{},"chapterTitle":{}})")
                  .path(),
              "companionDays");
}

TEST(TransitLetterRecords, NotesCompanionAndFriendNotes) {
    const TransitLetterNotes notes = expectGoldenRoundTrip<TransitLetterNotes>(
        R"({"targetNames":{"en":"Kyoto"},"scenery":{"en":"Fields."},"incident":{"en":"A hat."},"station":{"en":"Small."}})");
    EXPECT_FALSE(notes.quirk.has_value());
    EXPECT_EQ(decodingError<TransitLetterNotes>(R"({"targetNames":{},"scenery":{},"incident":{}})").path(),
              "station");

    // The opening record has chapter 0, two remaining chapters and a finale text; the closing one
    // has none of the three. The test does not show which of them isFinale looks at, so keep them
    // together when changing either text.
    const LetterTransitCompanion start = expectGoldenRoundTrip<LetterTransitCompanion>(
        R"({"lineId":"heron","chapter":0,"name":{"en":"Heron"},"texts":{"en":"A heron."},)"
        R"("remainingChapters":[{"en":"Again."},{"en":"Once more."}],"finale":{"en":"Gone."}})");
    EXPECT_FALSE(start.isFinale());
    EXPECT_EQ(start.remainingChapters->size(), 2u);
    const LetterTransitCompanion finale = expectGoldenRoundTrip<LetterTransitCompanion>(
        R"({"lineId":"heron","name":{"en":"Heron"},"texts":{"en":"Gone."}})");
    EXPECT_TRUE(finale.isFinale());

    // One language is enough here, unlike in a reply arc, where English alone is refused.
    expectGoldenRoundTrip<LetterFriendNote>(
        R"({"friendId":"mole","texts":{"en":"Hi!"},"templateId":"mole.note.1"})");
    EXPECT_EQ(decodingError<LetterFriendNote>(R"({"friendId":"mole","texts":{}})").path(), "templateId");
}

TEST(TransitShortNote, OnlyTheThreeTexts) {
    EXPECT_EQ(decodeJsonText<TransitShortNote>(R"("observation")"), TransitShortNote::observation);
    EXPECT_EQ(encodeJsonText(TransitShortNote::cat), R"("cat")");
    // Names are matched with their case: "cat" is known and "Cat" is corrupted data.
    EXPECT_EQ(decodingError<TransitShortNote>(R"("Cat")").kind(), Kind::dataCorrupted);
}

TEST(DepartureHint, AllKeysRequired) {
    expectGoldenRoundTrip<DepartureHint>(
        R"({"itemId":"raincoat","texts":{"en":"Rain ahead."},"echo":{"en":"Drip."}})");
    // An empty texts map is not what is reported here; the missing echo is.
    EXPECT_EQ(decodingError<DepartureHint>(R"({"itemId":"raincoat","texts":{}})").path(), "echo");
}

}  // namespace
}  // namespace roam
