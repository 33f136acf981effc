/*
 * Follows a meeting from a pending photo to a postcard letter. Recording adds a photo only if its
 * slot is free both among the pending photos and among the photos already in letters. Settling a
 * day then appends a letter for each photo due by that day and leaves the pending list untouched,
 * so the letters themselves must show what has been settled. This is why the slot checks look in
 * both places and why settling the same day again must change nothing. The last test covers the
 * JSON form of stays and photos.
 */
#include "RoamCore/Rules/Encounters/EncounterSettlement.hpp"
#include "RoamCore/Support/DayKey.hpp"

#include <gtest/gtest.h>

#include <array>
#include <limits>
#include <string>

#include "RoamCore/Aggregates/Journey/JourneySave.hpp"
#include "tests/RoamCore/JsonFixture.hpp"

namespace roam {
namespace {

using Slot = EncounterPhoto::Slot;
using Line = EncounterPostcardContent::Line;

// Encounter letters take their ids from the top of the range downwards, far from the daily letters
// that count up from below.
constexpr std::int64_t kFirstEncounterLetter = std::numeric_limits<std::int64_t>::max() - 1;

const Calendar& utc() {
    static const Calendar calendar = Calendar::gregorian("UTC");
    return calendar;
}

const EncounterAppearance kOwn{"tabby", "juvenile"};

// No spot and spot 0 are different values here but the same place to the slot rules, so tests pass
// both forms.
EncounterPhoto pet(std::string city, std::string day, std::optional<std::int64_t> spot = std::nullopt) {
    return EncounterPhoto::meeting(std::move(city), {"shiba", "teen"}, std::move(day), kOwn, spot);
}

CourierSnapshot courier(std::string id) {
    CourierSnapshot c;
    c.id = std::move(id);
    c.names = {{"en", "Gull post"}, {"zh-Hans", "海鸥邮差"}};
    c.intro = {{"en", "On time."}, {"zh-Hans", "准时。"}};
    c.sprite.size = {20, 20};
    // Twenty rows of twenty characters, to agree with the size set above.
    c.sprite.rows.assign(20, std::string(20, '.'));
    return c;
}

EncounterPhoto courierPhoto(std::string id, std::string city, std::string day) {
    return EncounterPhoto::courierMeeting(std::move(city), courier(std::move(id)), std::move(day), kOwn);
}

// The four lines of a list share their texts and differ by id, so the id is what tells which line
// was drawn.
std::vector<Line> lines(const std::string& prefix) {
    std::vector<Line> list;
    for (int i = 0; i < 4; ++i)
        list.push_back({prefix + std::to_string(i), {{"en", prefix + " en"}, {"zh-Hans", prefix + " zh"}}});
    return list;
}

EncounterPostcardContent content(bool withCourierLines = true) {
    EncounterPostcardContent c;
    c.version = 3;
    c.lines = lines("meet-");
    if (withCourierLines)
        c.courierLines = lines("courier-");
    return c;
}

// Starts with one daily letter and no pending list. Settled postcards therefore begin at index 1,
// and the letter counts expected below are one higher than the number of postcards.
JourneyState journey() {
    JourneyState j;
    j.seed = 20250101;
    j.pet = PetID{"mochi"};
    Letter daily;
    daily.id = 4;
    daily.date = "2025-03-01";
    j.letters.push_back(daily);
    return j;
}

Letter lettered(std::int64_t id, EncounterPhoto photo) {
    Letter letter;
    letter.id = id;
    letter.kind = Letter::Kind::postcard;
    letter.encounter = std::move(photo);
    return letter;
}

TEST(EncounterSettlement, SlotsMatchASpotlessPhotoAtSpotZeroAndCouriersAnywhere) {
    JourneyState j = journey();
    j.encounterPhotos = std::vector<EncounterPhoto>{pet("kyoto", "2025-03-02")};
    j.letters.push_back(lettered(kFirstEncounterLetter, pet("osaka", "2025-03-01")));
    struct Case {
        std::vector<EncounterPhoto> pending;
        Slot slot;
        bool held;
    };
    // The fourth case shows that a courier does not occupy the city it was met in, and the last
    // that a pet's species is not taken for a courier id.
    const std::array cases{
        Case{{pet("kyoto", "d")}, {Slot::Kind::city, "kyoto", 0}, true},
        Case{{pet("kyoto", "d", 0)}, {Slot::Kind::city, "kyoto", 0}, true},
        Case{{pet("kyoto", "d", 2)}, {Slot::Kind::city, "kyoto", 0}, false},
        Case{{courierPhoto("c1", "kyoto", "d")}, {Slot::Kind::city, "kyoto", 0}, false},
        Case{{}, {Slot::Kind::citySpot, "osaka", 0}, true},  // the letter's spotless photo
        Case{{}, {Slot::Kind::citySpot, "osaka", 3}, false},
        Case{{courierPhoto("c1", "lima", "d")}, {Slot::Kind::courier, "c1", 0}, true},
        Case{{pet("kyoto", "d")}, {Slot::Kind::courier, "shiba", 0}, false},
    };
    for (const Case& testCase : cases) {
        JourneyState probe = j;
        probe.encounterPhotos = testCase.pending;
        EXPECT_EQ(hasEncounter(probe, testCase.slot), testCase.held)
            << testCase.slot.id << testCase.slot.spotIndex;
    }
}

TEST(EncounterSettlement, RecordingKeepsOnePhotoPerSlot) {
    JourneyState j = journey();
    recordEncounter(j, pet("kyoto", "2025-03-02"));
    ASSERT_TRUE(j.encounterPhotos);
    recordEncounter(j, pet("kyoto", "2025-03-03", 0));
    EXPECT_EQ(j.encounterPhotos->size(), 1u) << "spot 0 and no spot are the same place";

    j.letters.push_back(lettered(kFirstEncounterLetter, courierPhoto("c1", "lima", "2025-03-01")));
    // This courier is found only in a letter, and was met in another city. It is still refused,
    // because a courier's slot goes by its id and not by place.
    recordEncounter(j, courierPhoto("c1", "kyoto", "2025-03-04"));
    EXPECT_EQ(j.encounterPhotos->size(), 1u) << "a courier is met once";
    recordEncounter(j, pet("kyoto", "2025-03-04", 1));
    EXPECT_EQ(j.encounterPhotos->size(), 2u);
}

TEST(EncounterSettlement, VisitedSpotsCountPetMeetingsOnly) {
    JourneyState j = journey();
    j.encounterPhotos = std::vector<EncounterPhoto>{pet("kyoto", "d", 1), pet("kyoto", "d"),
                                                    courierPhoto("c1", "kyoto", "d"), pet("nara", "d", 2)};
    j.letters.push_back(lettered(kFirstEncounterLetter, pet("kyoto", "d", 4)));
    EXPECT_EQ(visitedEncounterSpots(j, "kyoto"), (std::set<std::int64_t>{0, 1, 4}));
    EXPECT_TRUE(visitedEncounterSpots(j, "lima").empty());
}

TEST(EncounterSettlement, DuePhotosBecomePostcardsInOrderCountingDown) {
    JourneyState j = journey();
    // Listed out of order on purpose: the courier stands first, and the photo of the 9th is not
    // yet due on the 8th.
    j.encounterPhotos =
        std::vector<EncounterPhoto>{courierPhoto("c1", "a-city", "2025-03-08"), pet("b-city", "2025-03-05"),
                                    pet("a-city", "2025-03-08"), pet("c-city", "2025-03-09")};
    const EncounterPostcardContent lines = content();
    settleEncounters(j, DayKey::parse("2025-03-08", utc()).value(), lines, utc(), DeliveryTime{9, 30});

    ASSERT_EQ(j.letters.size(), 4u);
    // Pets come before the courier and go by city, not by day: a-city, met on the 8th, gets its
    // letter ahead of b-city, met on the 5th. Ids fall by one in that same order.
    const std::array expected{std::pair{kFirstEncounterLetter, "a-city"},
                              std::pair{kFirstEncounterLetter - 1, "b-city"},
                              std::pair{kFirstEncounterLetter - 2, "a-city"}};
    for (std::size_t i = 0; i < expected.size(); ++i) {
        // Index 0 is the daily letter the journey began with.
        const Letter& letter = j.letters[i + 1];
        EXPECT_EQ(letter.id, expected[i].first);
        EXPECT_EQ(letter.cityId, expected[i].second);
        EXPECT_EQ(letter.kind, Letter::Kind::postcard);
        EXPECT_EQ(letter.date, "2025-03-08") << "an earlier photo is lettered on the settlement day";
        EXPECT_EQ(letter.pet, j.pet);
        // Delivery falls on the day after settling, at the given time, so settling the 8th with
        // 9:30 gives 9:30 on the 9th.
        EXPECT_EQ(letter.deliverAt, *utc().date(2025, 3, 9, 9, 30));
        EXPECT_TRUE(letter.enrichmentDone);
        EXPECT_FALSE(letter.read);
        EXPECT_EQ(letter.storyVersion, std::optional<std::int64_t>(3));
        EXPECT_EQ(letter.fuel, 0);
        EXPECT_EQ(letter.rewards, StoryRewards{});
    }
    EXPECT_TRUE(j.letters[3].encounter->courier);
    EXPECT_EQ(j.letters[3].storyId->rfind("courier-", 0), 0u) << "a courier postcard takes a courier line";
    EXPECT_EQ(j.letters[1].storyId->rfind("meet-", 0), 0u);
    EXPECT_EQ(j.encounterPhotos->size(), 4u) << "the pending photos stay as they are";

    const JourneyState once = j;
    // All four photos are still pending at this point, so a second run must recognise the three
    // that already have letters, and leave the one of the 9th alone.
    settleEncounters(j, DayKey::parse("2025-03-08", utc()).value(), lines, utc(), DeliveryTime{9, 30});
    EXPECT_EQ(j, once) << "a lettered photo never settles twice";

    settleEncounters(j, DayKey::parse("2025-03-09", utc()).value(), lines, utc(), DeliveryTime{9, 30});
    ASSERT_EQ(j.letters.size(), 5u);
    EXPECT_EQ(j.letters.back().cityId, "c-city");
    // Counting goes on below the ids in use: three are taken, so the fourth letter gets the first
    // id minus 3.
    EXPECT_EQ(j.letters.back().id, kFirstEncounterLetter - 3);
}

TEST(EncounterSettlement, LinesComeFromTheSceneOrTheSaltedDraws) {
    JourneyState j = journey();
    EncounterSceneSnapshot scene;
    scene.id = "gate";
    scene.lines = {{{"en", "By the gate."}, {"zh-Hans", "在城门边。"}}};
    // Both photos carry the same scene, but only the pet takes its line from it. The courier gets
    // a drawn line even at a scene spot.
    EncounterPhoto atGate = pet("kyoto", "2025-03-08", 2);
    atGate.scene = scene;
    EncounterPhoto courierAtGate = courierPhoto("c9", "kyoto", "2025-03-08");
    courierAtGate.scene = scene;
    j.encounterPhotos = std::vector<EncounterPhoto>{atGate, courierAtGate, pet("nara", "2025-03-08")};

    settleEncounters(j, DayKey::parse("2025-03-08", utc()).value(), content(false), utc(),
                     DeliveryTime{9, 0});
    ASSERT_EQ(j.letters.size(), 4u);
    EXPECT_EQ(j.letters[1].storyId, std::optional<std::string>("scene.gate"));
    EXPECT_EQ(j.letters[1].texts, scene.lines[0]);
    const std::vector<Line> petLines = lines("meet-");
    // A pet's line is drawn by city and a courier's by its id, each with its own salt mixed into
    // the seed. Changing a salt or a key would pick other lines for the same journey.
    EXPECT_EQ(j.letters[2].storyId,
              EncounterPostcardContent::draw(petLines, j.seed ^ 0xE8C017A5U, "nara").id);
    EXPECT_EQ(j.letters[3].storyId, EncounterPostcardContent::draw(petLines, j.seed ^ 0x3B5DC0A7U, "c9").id)
        << "without courier lines a courier takes a postcard line, drawn with the courier's salt and id";
    EXPECT_EQ(j.letters[3].texts, EncounterPostcardContent::draw(petLines, j.seed ^ 0x3B5DC0A7U, "c9").texts);
}

TEST(EncounterSettlement, DeliveryMovesPastASkippedHour) {
    const Calendar berlin = Calendar::gregorian("Europe/Berlin");
    JourneyState j = journey();
    j.encounterPhotos = std::vector<EncounterPhoto>{pet("berlin", "2025-03-29")};
    // Settling the 29th aims at 02:30 on the 30th, when Berlin clocks jump from 02:00 to 03:00.
    // The checks accept any moment from 03:00 up to, but not including, 04:00 on that day.
    settleEncounters(j, DayKey::parse("2025-03-29", berlin).value(), content(), berlin, DeliveryTime{2, 30});
    ASSERT_EQ(j.letters.size(), 2u);
    const DateParts parts = berlin.parts(j.letters[1].deliverAt);
    EXPECT_EQ(parts.day, 30);
    EXPECT_GE(parts.hour, 3) << "02:30 does not exist on the day clocks go forward";
    EXPECT_LT(j.letters[1].deliverAt.seconds, berlin.date(2025, 3, 30, 4, 0)->seconds);
}

TEST(EncounterSettlement, NothingPendingOrNoLinesChangesNothing) {
    JourneyState j = journey();
    const JourneyState before = j;
    settleEncounters(j, DayKey::parse("2025-03-08", utc()).value(), content(), utc(), DeliveryTime{9, 0});
    EXPECT_EQ(j, before);

    j.encounterPhotos = std::vector<EncounterPhoto>{pet("kyoto", "2025-03-08")};
    const JourneyState pending = j;
    // Default content has no lines at all. The photo must stay pending and no letter be written,
    // or the meeting would never get its postcard on a later day.
    settleEncounters(j, DayKey::parse("2025-03-08", utc()).value(), EncounterPostcardContent{}, utc(),
                     DeliveryTime{9, 0});
    EXPECT_EQ(j, pending) << "without lines the photo waits for a day that has them";
    // Settling takes a day that has already been parsed, so a bad key stops at the parser, which
    // answers with nothing instead of throwing.
    EXPECT_EQ(DayKey::parse("not-a-day", utc()), std::nullopt)
        << "a key that names no day reaches no settling";
    EXPECT_EQ(j.letters.size(), 1u);
    settleEncounters(j, DayKey::parse("2025-03-08", utc()).value(), content(), utc(), DeliveryTime{9, 0});
    EXPECT_EQ(j.letters.size(), 2u) << "and the photo is lettered once it can be";
}

TEST(EncounterRecords, StaysAndPhotosRoundTripWithTheirOptionalKeys) {
    // Sets every optional key, so that each one is seen to be read and written back.
    const EncounterStay stay = test::expectGoldenRoundTrip<EncounterStay>(
        R"({"stayId":"s1","cityId":"kyoto","day":"2025-03-05","endsAt":1.5,)"
        R"("appearance":{"species":"tabby","stage":"teen"},"registered":true,"lastPollAt":2.5,)"
        R"("finalChecked":false,"finalRetryAfter":3.5,"registerRetryAfter":4.5,"courier":"only",)"
        R"("excludedSpots":[0,3],"hubDay":"2025-03-04"})");
    EXPECT_EQ(stay.courier, EncounterStay::CourierMode::only);
    // A new stay carries only what it is given: both flags start false and the times unset. In the
    // JSON that follows, the flags are still written as false, while unset values leave no key
    // behind.
    const EncounterStay made = EncounterStay::make("s2", "kyoto", "2025-03-05", Instant{9}, kOwn);
    EXPECT_FALSE(made.registered || made.finalChecked || made.lastPollAt || made.finalRetryAfter ||
                 made.registerRetryAfter);
    test::expectGoldenRoundTrip<EncounterStay>(
        R"({"stayId":"s2","cityId":"kyoto","day":"2025-03-05","endsAt":9.0,)"
        R"("appearance":{"species":"tabby","stage":"juvenile"},"registered":false,"finalChecked":false})");

    // Left without braces so that each case can add its own keys. The first omits "registered" and
    // the second gives an unknown courier mode, and the error must name the key at fault each
    // time.
    const std::string_view base =
        R"("stayId":"s","cityId":"c","day":"d","endsAt":1,"appearance":{"species":"a","stage":"b"})";
    EXPECT_EQ(
        test::decodingError<EncounterStay>("{" + std::string(base) + R"(,"finalChecked":false})").path(),
        "registered");
    EXPECT_EQ(test::decodingError<EncounterStay>(
                  "{" + std::string(base) + R"(,"registered":true,"finalChecked":false,"courier":"maybe"})")
                  .path(),
              "courier");

    const EncounterPhoto photo = courierPhoto("c1", "kyoto", "2025-03-05");
    // A courier photo fills in a partner as well, with the courier's id in place of a species and
    // "common" in place of a stage.
    EXPECT_EQ(photo.partner, (EncounterAppearance{"c1", "common"}));
    const Json written = pet("kyoto", "2025-03-05");
    EXPECT_FALSE(written.contains("courier") || written.contains("spotIndex") || written.contains("scene"));
}

}  // namespace
}  // namespace roam
