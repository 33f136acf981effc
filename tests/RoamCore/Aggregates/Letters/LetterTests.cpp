/*
 * Checks how a letter is read from and written to the save file, and the answers it computes from
 * its fields. Most tests start from one of two texts: a short one with few keys, which they alter
 * key by key, and a full fixture with every stored key. Together they separate fields that take a
 * default, fields that stay absent, and enclosures that live in memory and never reach the file.
 * The last tests cover derived values, equality and numbers that cannot be written.
 */
#include "RoamCore/Aggregates/Letters/Letter.hpp"

#include <gtest/gtest.h>

#include <array>
#include <string_view>

#include "tests/RoamCore/JsonFixture.hpp"

namespace roam {
namespace {

using test::decodingError;
using Kind = DecodingError::Kind;

// The starting point for tests that add, spoil or remove single keys, so it has to decode without
// error as it stands. The half second in deliverAt would be lost if the time were read as a whole
// number, and a half is exact in binary, so the tests can compare it with plain equality.
constexpr std::string_view minimalLetter = R"({
  "id": 7, "kind": "postcard", "date": "2025-01-02", "pet": "tabby", "cityId": "lisbon",
  "arrivals": [], "newCountries": [], "fuel": 25000, "vehicles": [], "isDeepVisit": false,
  "deliverAt": 757500000.5
})";

// Read again at each call, so a test can damage what it parsed without touching what another test
// sees.
std::string fullLetterText() {
    return test::readFixture("tests/RoamCore/Engines/Journey/fixtures/letter-full.json");
}

// The stored keys in the order the save file writes them.
constexpr std::array<std::string_view, 75> storedKeyOrder{"id",
                                                          "kind",
                                                          "date",
                                                          "pet",
                                                          "cityId",
                                                          "transitTargetId",
                                                          "arrivals",
                                                          "newCountries",
                                                          "fuel",
                                                          "tokens",
                                                          "travelledKm",
                                                          "compareToMedianPercent",
                                                          "vehicles",
                                                          "isDeepVisit",
                                                          "deliverAt",
                                                          "read",
                                                          "logbook",
                                                          "enrichmentDone",
                                                          "tripNumber",
                                                          "terrain",
                                                          "below",
                                                          "isOutboundTransit",
                                                          "storyId",
                                                          "storyVersion",
                                                          "sponsor",
                                                          "arrivalStories",
                                                          "cityNote",
                                                          "isRevisit",
                                                          "texts",
                                                          "leadTexts",
                                                          "learnedTexts",
                                                          "replyOptions",
                                                          "selectedReplyId",
                                                          "fulfilledReplyId",
                                                          "carriedItem",
                                                          "itemEcho",
                                                          "itemTriggered",
                                                          "transitNotes",
                                                          "shortNote",
                                                          "basicArrivalCityNames",
                                                          "arrivalTemplateQuirk",
                                                          "routeStamp",
                                                          "extraRouteStamps",
                                                          "companion",
                                                          "friendNote",
                                                          "posteRestante",
                                                          "rideTexts",
                                                          "driverPostcard",
                                                          "memorySettlement",
                                                          "lastYearNote",
                                                          "facts",
                                                          "rewards",
                                                          "rewardItems",
                                                          "memoryReference",
                                                          "encounter",
                                                          "weeklySummary",
                                                          "identitySettlement",
                                                          "identityPreview",
                                                          "friendSettlement",
                                                          "mailRouteSettlement",
                                                          "festivalSettlement",
                                                          "festivalVisits",
                                                          "wishExplanationAt",
                                                          "wishFulfillment",
                                                          "mishap",
                                                          "bagCombo",
                                                          "friendGift",
                                                          "barter",
                                                          "interaction",
                                                          "replyArc",
                                                          "usageEventNotes",
                                                          "weatherCode",
                                                          "temperatureC",
                                                          "place",
                                                          "photoFile"};

TEST(Letter, MinimalJsonTakesEveryDefault) {
    const Letter letter = decodeJsonText<Letter>(minimalLetter);
    EXPECT_EQ(letter.id, 7);
    EXPECT_EQ(letter.kind, Letter::Kind::postcard);
    EXPECT_EQ(letter.pet, PetID{"tabby"});
    EXPECT_EQ(letter.deliverAt, Instant{757500000.5});
    // From here to rewards come fields that may be missing from the file but always hold a value
    // in memory. Missing is fine for them, null is not: the failure table below expects
    // valueNotFound for read, leadTexts, rewards and place.
    EXPECT_FALSE(letter.read);
    EXPECT_FALSE(letter.enrichmentDone);
    EXPECT_TRUE(letter.arrivalStories.empty());
    EXPECT_TRUE(letter.leadTexts.empty());
    EXPECT_TRUE(letter.learnedTexts.empty());
    EXPECT_TRUE(letter.replyOptions.empty());
    EXPECT_TRUE(letter.facts.empty());
    EXPECT_TRUE(letter.rewardItems.empty());
    EXPECT_TRUE(letter.place.empty());
    EXPECT_EQ(letter.rewards, StoryRewards{});
    // Absent, not an empty map: only a letter made in code starts with empty texts.
    EXPECT_FALSE(letter.texts.has_value());
    // These stay unset when the key is missing, so that nothing recorded can be told apart from a
    // recorded zero or empty value.
    EXPECT_FALSE(letter.tokens || letter.transitTargetId || letter.terrain || letter.logbook ||
                 letter.sponsor || letter.encounter || letter.usageEventNotes || letter.photoFile ||
                 letter.wishExplanationAt || letter.replyArc || letter.memorySettlement || letter.cityNote);

    // Written back, the defaulted fields appear and the absent ones do not.
    EXPECT_EQ(
        encodeJsonText(letter),
        R"({"id":7,"kind":"postcard","date":"2025-01-02","pet":"tabby","cityId":"lisbon","arrivals":[],)"
        R"("newCountries":[],"fuel":25000,"vehicles":[],"isDeepVisit":false,"deliverAt":757500000.5,)"
        R"("read":false,"enrichmentDone":false,"arrivalStories":[],"leadTexts":{},"learnedTexts":{},)"
        R"("replyOptions":[],"facts":[],"rewards":{"itemIds":[],"menuIds":[]},"rewardItems":[],)"
        R"("place":{}})");
}

// The fixture has to hold every stored key, optional ones included. A new stored field therefore
// needs a value in the fixture and a place in storedKeyOrder, or the count or the order fails
// here.
TEST(Letter, FullFixtureRoundTripsInStoredKeyOrder) {
    const std::string golden = fullLetterText();
    const Letter letter = test::expectGoldenRoundTrip<Letter>(golden);

    // The walk below depends on Json keeping keys in the order they were written; sorted by name,
    // "arrivalStories" would come before "id".
    const Json written = letter;
    // This must stop the test, not just note a failure: the loop indexes storedKeyOrder without a
    // bounds check, and a letter with more than 75 keys would read past its end.
    ASSERT_EQ(written.size(), storedKeyOrder.size());
    std::size_t position = 0;
    for (auto it = written.begin(); it != written.end(); ++it, ++position)
        EXPECT_EQ(it.key(), storedKeyOrder[position]) << "at position " << position;

    // A few nested values, to be sure they were read and not only copied through.
    ASSERT_TRUE(letter.encounter && letter.encounter->courier && letter.encounter->scene);
    EXPECT_EQ(letter.encounter->courier->route->totals.sea, 12);
    EXPECT_EQ(letter.encounter->scene->rows.size(), 68u);
    // The kind carries a number along with its name, so the comparison covers the 2 as well as the
    // word anniversary.
    EXPECT_EQ(letter.memorySettlement->kind, MemorySettlement::Kind::anniversary(2));
    EXPECT_EQ(letter.terrain, TransitTerrain::sea);
    EXPECT_EQ(letter.shortNote, TransitShortNote::snack);
    EXPECT_EQ(letter.place.at("en").url, "https://en.example.org/Kyoto");
    // One language has a url and the other has none, so the optional is kept separately for each
    // entry of the map.
    EXPECT_FALSE(letter.place.at("zh-Hans").url.has_value());
}

TEST(Letter, LetterMadeInCodeKeepsItsEmptyTexts) {
    Letter letter;
    letter.id = 3;
    letter.date = "2025-01-01";
    // This compares with an empty map, which an unset optional would not equal. A letter built in
    // code thus starts with texts that are present but empty.
    EXPECT_EQ(letter.texts, Letter::Texts{});
    const Json written = letter;
    ASSERT_TRUE(written.contains("texts"));
    // Present but empty has to survive the file. If an empty map were left out on writing, it
    // would come back unset, and the letter would no longer equal itself after saving.
    EXPECT_EQ(decodeJson<Letter>(written, JsonPath{}).texts, Letter::Texts{});
    EXPECT_EQ(decodeJson<Letter>(written, JsonPath{}), letter);
}

// Four fields are filled in memory and must leave no trace in the JSON. Since equality does look
// at penPalCards, a letter with such enclosures does not equal the one read back from its own
// text, so the test checks the fields one by one instead of comparing the letters.
TEST(Letter, MailboxEnclosuresAreNeverSaved) {
    Letter stray = decodeJsonText<Letter>(minimalLetter);
    stray.kind = Letter::Kind::stray;
    StrayLetter found;
    found.id = "stray.kite";
    found.foundDate = "2025-01-01";
    stray.strayReply = found;
    // The list holds an entry, even if a default one, so a missing key cannot be put down to an
    // empty list being skipped.
    stray.strayReceipts = std::vector<StrayLetterReceipt>{StrayLetterReceipt{}};
    PenPalCard card;
    // parse gives an optional, and the star takes the value out of it; the text must therefore
    // stay a well-formed UUID.
    card.id = *Uuid::parse("6F1C2D3E-4A5B-4C6D-8E9F-0A1B2C3D4E5F");
    stray.penPalCards = std::vector<PenPalCard>{card};
    stray.transitEncounterCards = std::vector<TransitEncounterCard>{TransitEncounterCard{}};

    const Json written = stray;
    for (std::string_view key : {"strayReply", "strayReceipts", "penPalCards", "transitEncounterCards"})
        EXPECT_FALSE(written.contains(key)) << key;
    const Letter back = decodeJson<Letter>(written, JsonPath{});
    EXPECT_FALSE(back.strayReply || back.strayReceipts || back.penPalCards || back.transitEncounterCards);

    // Keys of that name in a file are not read either, whatever they hold.
    Json withKeys = parseJson(minimalLetter);
    // A string where a list belongs would raise an error if the key were looked at, so a clean
    // decode shows that it is passed over.
    withKeys["penPalCards"] = "not even a list";
    EXPECT_FALSE(decodeJson<Letter>(withKeys, JsonPath{}).penPalCards.has_value());
}

TEST(Letter, DecodingFailuresNameTheKey) {
    struct Case {
        // A key of the minimal letter, or one that it lacks: "terrain" is added by its case, while
        // "fuel" is replaced.
        std::string_view key;
        std::string_view value;  // JSON put under the key; empty removes it
        Kind kind;
        std::string_view path;
    };
    // The table tells the kinds of failure apart: a missing key is keyNotFound, null is
    // valueNotFound, a string in place of a bool is typeMismatch, and a value of the right sort
    // that does not fit, such as 1.5 for fuel or an unknown name, is dataCorrupted. Keep the 13 in
    // step with the rows: a larger number would add blank cases at the end.
    const std::array<Case, 13> cases{{
        {"read", "null", Kind::valueNotFound, "read"},
        {"leadTexts", "null", Kind::valueNotFound, "leadTexts"},
        {"rewards", "null", Kind::valueNotFound, "rewards"},
        {"place", "null", Kind::valueNotFound, "place"},
        {"kind", R"("letterbox")", Kind::dataCorrupted, "kind"},
        {"terrain", R"("water")", Kind::dataCorrupted, "terrain"},
        {"shortNote", R"("dog")", Kind::dataCorrupted, "shortNote"},
        {"id", "", Kind::keyNotFound, "id"},
        {"deliverAt", "", Kind::keyNotFound, "deliverAt"},
        {"vehicles", "", Kind::keyNotFound, "vehicles"},
        {"fuel", "1.5", Kind::dataCorrupted, "fuel"},
        {"isDeepVisit", R"("false")", Kind::typeMismatch, "isDeepVisit"},
        {"vehicles", R"([{"client":"codex"}])", Kind::keyNotFound, "vehicles[0].percent"},
    }};
    for (const Case& c : cases) {
        // Parsed afresh for each row, so that one row's damage never reaches the next.
        Json json = parseJson(minimalLetter);
        // Empty text is no valid JSON value, which leaves it free to mean removal.
        if (c.value.empty())
            json.erase(std::string(c.key));
        else
            json[std::string(c.key)] = parseJson(c.value);
        const DecodingError error = decodingError<Letter>(dumpJson(json));
        EXPECT_EQ(error.kind(), c.kind) << c.key << " = " << c.value << ": " << error.what();
        // The path leads into lists by index: a vehicle with no percent gives
        // "vehicles[0].percent", not just "vehicles".
        EXPECT_EQ(error.path(), c.path) << c.key << " = " << c.value;
    }
}

// The counterpart to the null rows above: where a field is optional in memory, null and a missing
// key mean the same, and neither is an error.
TEST(Letter, OptionalKeysReadNullAsAbsent) {
    Json json = parseJson(minimalLetter);
    json["texts"] = nullptr;
    json["tokens"] = nullptr;
    json["sponsor"] = nullptr;
    const Letter letter = decodeJson<Letter>(json, JsonPath{});
    EXPECT_FALSE(letter.texts || letter.tokens || letter.sponsor);
}

TEST(Letter, NestedRecordErrorsFailTheLetter) {
    Json json = parseJson(fullLetterText());
    json["arrivalStories"][0]["sponsor"]["id"] = "Lantern";
    DecodingError error = decodingError<Letter>(dumpJson(json));
    EXPECT_EQ(error.kind(), Kind::dataCorrupted);
    // The path stops at the sponsor although only its id was changed: the record is judged as a
    // whole, and the description says what was wrong with it.
    EXPECT_EQ(error.path(), "arrivalStories[0].sponsor");
    EXPECT_EQ(error.description(), "Invalid partner attribution");

    // Starts again from the fixture, since the bad sponsor id would otherwise still be there and
    // could be the error reported.
    json = parseJson(fullLetterText());
    json["replyArc"]["texts"].erase("en");
    error = decodingError<Letter>(dumpJson(json));
    // The same complaint a reply arc makes on its own, now with the field's name in front, so the
    // path holds from the top of the letter.
    EXPECT_EQ(error.path(), "replyArc.texts");
    EXPECT_EQ(error.description(), "Reply arc text needs every language");
}

TEST(Letter, EveryKindReadsAndWritesItsText) {
    // The list is kept by hand and nothing here compares it with the enum, so a new kind has to be
    // added to it to be covered.
    constexpr std::array<std::string_view, 13> texts{
        "departure",       "daily",     "logbook", "postcard", "reunion", "weekly", "identity",
        "identityPreview", "adventure", "serial",  "festival", "stray",   "memory"};
    for (std::string_view text : texts) {
        const auto kind = enumFromText<Letter::Kind>(text);
        // Has to stop the test on failure, because the next line takes the value out of the
        // optional.
        ASSERT_TRUE(kind.has_value()) << text;
        EXPECT_EQ(enumText(*kind), text);
    }
    EXPECT_FALSE(enumFromText<Letter::Kind>("Daily").has_value());
}

TEST(Letter, ComputedValues) {
    Letter letter;
    letter.cityId = "lisbon";
    letter.tokens = 2'500'000;
    // Tokens win over fuel when both are set: 2,500,000 tokens give 2.5 km, that is one km per
    // million, and the fuel of 50 plays no part.
    letter.fuel = 50;
    EXPECT_DOUBLE_EQ(letter.km(), 2.5);
    // With tokens gone the distance falls back to fuel, at one km per 10,000: 25,000 gives the
    // same 2.5. An unset count is what triggers this.
    letter.tokens.reset();
    letter.fuel = 25'000;
    EXPECT_DOUBLE_EQ(letter.km(), 2.5);

    EXPECT_EQ(letter.originCityId(), "lisbon");
    letter.kind = Letter::Kind::memory;
    // A memory letter has no city of origin even though its cityId is still "lisbon"; the kind
    // decides, not the field.
    EXPECT_FALSE(letter.originCityId().has_value());

    // The letter is still of the memory kind here, and its subject is the city all the same. Once
    // a transit target is set, the target takes its place.
    EXPECT_EQ(letter.subjectCityId(), "lisbon");
    letter.transitTargetId = "porto";
    EXPECT_EQ(letter.subjectCityId(), "porto");
}

TEST(Letter, SponsoredContentIsFoundWhereverItSits) {
    const Sponsor sponsor{"lantern-tea", {{"zh-Hans", "灯笼茶"}, {"en", "Lantern Tea"}}};
    Letter letter;
    EXPECT_FALSE(letter.hasSponsoredContent());

    // Each variant starts from the same plain letter, so the sponsor sits in exactly one place and
    // each place is shown to be enough by itself.
    Letter withStory = letter;
    withStory.arrivalStories.push_back(Letter::ArrivalStory{"kyoto", "moss", 1, false, {}, sponsor});
    // A second story without a sponsor follows the sponsored one, so a search that let the last
    // story decide would fail. The items below are the other way round, with the plain one first.
    withStory.arrivalStories.push_back(Letter::ArrivalStory{"nara", "deer", 1, false, {}, std::nullopt});
    EXPECT_TRUE(withStory.hasSponsoredContent());

    Letter withItem = letter;
    Item plain;
    plain.id = "fan";
    Item sponsored = plain;
    sponsored.sponsor = sponsor;
    withItem.rewardItems = {plain, sponsored};
    EXPECT_TRUE(withItem.hasSponsoredContent());

    Letter withOwn = letter;
    withOwn.sponsor = sponsor;
    EXPECT_TRUE(withOwn.hasSponsoredContent());
}

TEST(Letter, EqualityCoversNestedRecords) {
    const Letter a = decodeJsonText<Letter>(fullLetterText());
    Letter b = a;
    EXPECT_EQ(a, b);
    // Changes one character deep inside the copy. It must differ from what the fixture has at that
    // spot, and the copy must not share its scene with the first letter, or the two would still be
    // equal.
    b.encounter->scene->rows[5][7] = 'k';
    EXPECT_NE(a, b);
    b = a;
    // An empty list is not the same as no list, even for a field that is never saved.
    b.penPalCards = std::vector<PenPalCard>{};
    EXPECT_NE(a, b);
}

TEST(Letter, NonFiniteNumbersAreRefusedBeforeWriting) {
    Letter letter;
    // JSON has no way to write infinity, so the encoder has to throw instead of producing a file
    // that could not be read back.
    letter.deliverAt = Instant{std::numeric_limits<double>::infinity()};
    EXPECT_THROW((void)encodeJsonText(letter), EncodingError);
}

}  // namespace
}  // namespace roam
