/*
 * Checks the two ways a past meeting comes back: as a note on a daily letter that arrives in the
 * same city again, and as a memory text offered on some days. Small builders make the catalog,
 * photos, letters and journeys in code, so a test changes just the part it is about. The notes are
 * found through the journey's encounter photos, while the memories here come from a postcard among
 * its letters. Lines are drawn with the journey's seed, so a test either repeats the draw to know
 * the exact text or compares only its start.
 */
#include "RoamCore/Content/Catalog/CityCatalog.hpp"
#include "RoamCore/Rules/Encounters/EncounterEchoes.hpp"

#include <gtest/gtest.h>

#include <string>

namespace roam {
namespace {

using Line = EncounterPostcardContent::Line;

const Calendar& utc() {
    static const Calendar calendar = Calendar::gregorian("UTC");
    return calendar;
}

// Id and texts end in the same number, so a drawn id reveals the text that goes with it:
// "revisit-1" belongs to "Back in {city} 1".
std::vector<Line> recollections(const std::string& prefix, const std::string& zh, const std::string& en) {
    std::vector<Line> list;
    for (int i = 0; i < 3; ++i)
        list.push_back({prefix + std::to_string(i),
                        {{"zh-Hans", zh + std::to_string(i)}, {"en", en + std::to_string(i)}}});
    return list;
}

// Passing false leaves only the courier revisit list unset; the courier memory lines are filled
// either way.
EncounterPostcardContent echoContent(bool courierRevisits = true) {
    EncounterPostcardContent content;
    content.lines = recollections("meet-", "遇见", "Met");
    content.revisitLines = recollections("revisit-", "又到{city}", "Back in {city} ");
    if (courierRevisits)
        content.courierRevisitLines =
            recollections("courier-revisit-", "{courier}在{city}", "{courier} in {city} ");
    content.memoryLines = recollections("memory-", "想起{city}", "Thinking of {city} ");
    content.courierMemoryLines = recollections("courier-memory-", "{courier}，{city}", "{courier}, {city} ");
    return content;
}

CityCatalog catalog(bool courierRevisits = true) {
    CityContent cities;
    City lisbon;
    lisbon.id = "lisbon";
    lisbon.status = "active";
    lisbon.names = {{"en", "Lisbon"}, {"zh-Hans", "里斯本"}};
    City porto;
    porto.id = "porto";
    porto.status = "active";
    // Porto has no Chinese name, which lets the tests see the English one take its place in a
    // Chinese text.
    porto.names = {{"en", "Porto"}};
    cities.cities = {lisbon, porto};
    CityCatalog::Modules modules;
    modules.encounterPostcards = echoContent(courierRevisits);
    return CityCatalog::build(std::move(cities), std::move(modules));
}

const EncounterAppearance kOwn{"tabby", "teen"};

EncounterPhoto pet(std::string city, std::string day) {
    return EncounterPhoto::meeting(std::move(city), {"shiba", "teen"}, std::move(day), kOwn);
}

// Passing an empty map for the names makes a nameless courier, which the rendering test needs to
// reach the fallback to the id.
EncounterPhoto courier(std::string city, std::string day,
                       LocalizedText names = {{"en", "Gull"}, {"zh-Hans", "海鸥"}}) {
    CourierSnapshot c;
    c.id = "gull-post";
    c.names = std::move(names);
    return EncounterPhoto::courierMeeting(std::move(city), c, std::move(day), kOwn);
}

Letter daily(std::int64_t id, std::string date, std::vector<std::string> arrivals) {
    Letter letter;
    letter.id = id;
    letter.kind = Letter::Kind::daily;
    letter.date = std::move(date);
    letter.arrivals = std::move(arrivals);
    return letter;
}

JourneyState journeyWith(std::vector<EncounterPhoto> photos) {
    JourneyState journey;
    journey.seed = 77;
    journey.encounterPhotos = std::move(photos);
    return journey;
}

TEST(EncounterEchoes, ADailyLetterRecallsTheLatestEarlierMeetingInItsCity) {
    const CityCatalog world = catalog();
    // Of the three meetings, the one on the 9th shares the letter's day and is passed over, and
    // the 7th is later than the 1st, so the 7th is the one recalled.
    const JourneyState journey =
        journeyWith({pet("lisbon", "2025-03-01"), pet("lisbon", "2025-03-07"), pet("lisbon", "2025-03-09")});
    const Letter letter = daily(10, "2025-03-09", {"lisbon"});

    const std::optional<LocalizedText> note = EncounterEchoes::revisitNote(letter, journey, world);
    ASSERT_TRUE(note);
    EXPECT_EQ(note->size(), 2u);
    const EncounterPostcardContent content = echoContent();
    // Repeats the draw with the key of city and meeting day. Dropping the "revisit-" prefix from
    // the drawn id leaves the number that ends the text, so "revisit-2" would expect "Back in
    // Lisbon 2".
    const Line& line = EncounterEchoes::draw(*content.revisitLines, journey.seed, "lisbon|2025-03-07");
    EXPECT_EQ(note->at("en"), "Back in Lisbon " + line.id.substr(std::string("revisit-").size()));
    EXPECT_EQ(note->at("zh-Hans"), "又到里斯本" + line.id.substr(std::string("revisit-").size()));

    Letter postcard = letter;
    postcard.kind = Letter::Kind::postcard;
    EXPECT_FALSE(EncounterEchoes::revisitNote(postcard, journey, world));
    EXPECT_FALSE(EncounterEchoes::revisitNote(daily(10, "2025-03-01", {"lisbon"}), journey, world))
        << "a meeting on the letter's own day is not recalled";
    // The note looks for meetings in the cities a letter arrived in, so a letter without arrivals
    // has nothing to recall.
    EXPECT_FALSE(EncounterEchoes::revisitNote(daily(10, "2025-03-09", {}), journey, world));
}

TEST(EncounterEchoes, AComebackSinceTheMeetingSilencesTheCityButNotTheNext) {
    const CityCatalog world = catalog();
    JourneyState journey = journeyWith({pet("lisbon", "2025-03-01"), pet("porto", "2025-03-01")});
    // This return on the 3rd falls between the Lisbon meeting on the 1st and the letter on the
    // 6th, so Lisbon has had its turn and the search moves on to Porto.
    journey.letters.push_back(daily(5, "2025-03-03", {"lisbon"}));
    const Letter letter = daily(9, "2025-03-06", {"lisbon", "porto"});

    const std::optional<LocalizedText> note = EncounterEchoes::revisitNote(letter, journey, world);
    ASSERT_TRUE(note);
    EXPECT_EQ(note->at("en").rfind("Back in Porto", 0), 0u);
    EXPECT_EQ(note->at("zh-Hans").rfind("又到Porto", 0), 0u) << "the English name stands in";

    // Earlier is judged by id, not by date: letter 5 is dated the 3rd, before the 6th, but it does
    // not come before letter 4, so Lisbon may speak again.
    EXPECT_TRUE(EncounterEchoes::revisitNote(daily(4, "2025-03-06", {"lisbon"}), journey, world))
        << "only an earlier letter counts as a comeback";
}

TEST(EncounterEchoes, CouriersUseTheirOwnListsOrGiveWayToTheNextCity) {
    const JourneyState journey = journeyWith({courier("lisbon", "2025-03-01"), pet("porto", "2025-03-01")});
    const Letter letter = daily(9, "2025-03-06", {"lisbon", "porto"});
    const std::optional<LocalizedText> note = EncounterEchoes::revisitNote(letter, journey, catalog());
    ASSERT_TRUE(note);
    EXPECT_EQ(note->at("en").rfind("Gull in Lisbon", 0), 0u);
    EXPECT_EQ(note->at("zh-Hans").rfind("海鸥在里斯本", 0), 0u);

    // Without courier revisit lines the Lisbon meeting is skipped and does not borrow a pet line,
    // so the note comes from Porto, the second arrival.
    const std::optional<LocalizedText> without =
        EncounterEchoes::revisitNote(letter, journey, catalog(false));
    ASSERT_TRUE(without);
    EXPECT_EQ(without->at("en").rfind("Back in Porto", 0), 0u);
}

TEST(EncounterEchoes, RenderingFallsBackToEnglishThenToIds) {
    const CityCatalog world = catalog();
    // The template has three languages but only Chinese and English come out; the "ja" text is
    // dropped.
    const LocalizedText texts{{"zh-Hans", "{courier}@{city}"}, {"en", "{courier}@{city}"}, {"ja", "x"}};
    const LocalizedText named =
        EncounterEchoes::render(texts, courier("porto", "d", {{"en", "Gull"}}), world);
    EXPECT_EQ(named, (LocalizedText{{"zh-Hans", "Gull@Porto"}, {"en", "Gull@Porto"}}));
    // Neither the city nor a courier name can be looked up here, so both placeholders fall back to
    // their ids in both languages.
    const LocalizedText bare = EncounterEchoes::render(texts, courier("atlantis", "d", {}), world);
    EXPECT_EQ(bare, (LocalizedText{{"zh-Hans", "gull-post@atlantis"}, {"en", "gull-post@atlantis"}}));
}

TEST(EncounterEchoes, MemoriesComeOnAboutOneDayInThreeFromDeliveredPhotosOnly) {
    const CityCatalog world = catalog();
    JourneyState journey;
    journey.seed = 20250101;
    Letter postcard;
    postcard.id = 9'000;
    postcard.kind = Letter::Kind::postcard;
    postcard.encounter = pet("lisbon", "2025-03-01");
    postcard.deliverAt = *utc().date(2025, 3, 2, 9, 0);
    // The photo sits only in a letter and the pending list is left unset, so any memory offered
    // must have come from the postcard.
    journey.letters.push_back(postcard);

    // One hour before delivery. The loop walks back from here a day at a time, to 1 February, so
    // every moment tried lies before the postcard arrives.
    const Instant before = *utc().date(2025, 3, 2, 8, 0);
    for (int day = 0; day < 30; ++day)
        EXPECT_FALSE(EncounterEchoes::memoryTexts(journey, world, before.advanced(-86400.0 * day), utc()));

    int offered = 0;
    const Instant start = *utc().date(2025, 3, 3, 12, 0);
    for (int day = 0; day < 300; ++day) {
        const Instant now = start.advanced(86400.0 * day);
        const std::optional<LocalizedText> memory = EncounterEchoes::memoryTexts(journey, world, now, utc());
        // Noon plus 3600 seconds is 13:00 on the same UTC day, so the answer must be the same,
        // including when it is no memory at all.
        EXPECT_EQ(memory, EncounterEchoes::memoryTexts(journey, world, now.advanced(3600), utc()))
            << "one answer per day";
        if (memory) {
            ++offered;
            EXPECT_EQ(memory->size(), 2u);
            EXPECT_EQ(memory->at("en").rfind("Thinking of Lisbon", 0), 0u);
        }
    }
    // One day in three would give 100 of 300. The strict bounds accept 71 to 129, and the fixed
    // seed keeps the count the same on each run.
    EXPECT_GT(offered, 70);
    EXPECT_LT(offered, 130);
}

}  // namespace
}  // namespace roam
