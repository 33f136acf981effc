/*
 * Checks how Settings::read turns stored keys into a Settings value, with only an in-memory store
 * beneath it. One test walks a table: it stores a single key, reads, and lets a predicate judge
 * the result. The other two read a store with no entries, and a store in which many keys differ
 * from their defaults. The snapshot option is given on each read, because it decides whether the
 * floating pet's keys are honoured.
 */
#include "TallyRoam/Model/Settings.hpp"

#include <gtest/gtest.h>

#include <functional>

namespace roam::app {
namespace {

// One row of the table. A predicate over the whole Settings, rather than an expected value, lets
// rows about fields of different types share one vector.
struct ReadCase {
    // Printed when the predicate is false. All rows run inside one test, so nothing else would
    // tell which of them failed.
    const char* name;
    const char* key;
    // Held as Json, not text, so that a row can store a number, a Boolean or a dictionary where
    // the setting expects a string.
    Json stored;
    std::function<bool(const Settings&)> holds;
};

// What is stored under a key, and what the setting reads as: only a value of the setting's own type
// and one of its raw texts counts; anything else is the default, never a guess.
TEST(Settings, StoredValuesReadAsTheSettingOrItsDefault) {
    // Many of the rejected values are ones a lenient parser would take. "1.50" equals 1.5 as a
    // number and 0 counts as false in many languages, yet floatingScale stays standard and
    // notchEnabled stays true. "9:30", "09:15" and "24:00" each break a different rule of the time
    // format, while "21:30" reads as {21, 30}.
    const std::vector<ReadCase> cases = {
        {"delivery time in two-digit form", "deliveryTime", "21:30",
         [](const Settings& s) { return s.deliveryTime == DeliveryTime{21, 30}; }},
        {"delivery time with a one-digit hour", "deliveryTime", "9:30",
         [](const Settings& s) { return s.deliveryTime == DeliveryTime::standard; }},
        {"delivery time off the half hour", "deliveryTime", "09:15",
         [](const Settings& s) { return s.deliveryTime == DeliveryTime::standard; }},
        {"delivery time past midnight", "deliveryTime", "24:00",
         [](const Settings& s) { return s.deliveryTime == DeliveryTime::standard; }},
        {"delivery time as a number", "deliveryTime", 930,
         [](const Settings& s) { return s.deliveryTime == DeliveryTime::standard; }},
        {"floating scale not one of the three texts", "floatingScale", "1.50",
         [](const Settings& s) { return s.floatingScale == FloatingScale::standard; }},
        {"floating scale as a number", "floatingScale", 2,
         [](const Settings& s) { return s.floatingScale == FloatingScale::standard; }},
        {"floating scale large", "floatingScale", "2",
         [](const Settings& s) { return s.floatingScale == FloatingScale::large; }},
        {"a Boolean stored as the word false", "encountersEnabled", "false",
         [](const Settings& s) { return s.encountersEnabled; }},
        {"a Boolean stored as 0", "notchEnabled", 0, [](const Settings& s) { return s.notchEnabled; }},
        {"a stored false", "floatingEnabled", false, [](const Settings& s) { return !s.floatingEnabled; }},
        {"traditional Chinese", "language", "zh-Hant",
         [](const Settings& s) { return s.languagePreference == LanguagePreference::system; }},
        {"simplified Chinese", "language", "zh-Hans",
         [](const Settings& s) { return s.languagePreference == LanguagePreference::zhHans; }},
        {"appearance dark", "appearance", "dark",
         [](const Settings& s) { return s.appearancePreference.kind == AppearancePreference::Kind::dark; }},
        {"appearance any other text is a theme id", "appearance", "sakura",
         [](const Settings& s) { return s.appearancePreference == AppearancePreference::theme("sakura"); }},
        {"appearance as a number", "appearance", 1,
         [](const Settings& s) { return s.appearancePreference == AppearancePreference{}; }},
        {"road strip height high", "roadStripHeight", "high",
         [](const Settings& s) { return s.roadStripHeight == RoadStripHeight::high; }},
        {"road strip width in the wrong case", "roadStripWidth", "Full",
         [](const Settings& s) { return s.roadStripWidth == RoadStripWidth::half; }},
        {"map scope world", "journeyMapScope", "world",
         [](const Settings& s) { return s.journeyMapScope == JourneyMapScope::world; }},
        {"stray choice as a dictionary", "strayLetterParticipation", Json{{"state", "joined"}, {"version", 3}},
         [](const Settings& s) { return s.strayLetterChoice == StrayLetterChoice{StrayLetterChoice::State::joined, 3}; }},
        {"stray choice of version 0", "strayLetterParticipation", Json{{"state", "joined"}, {"version", 0}},
         [](const Settings& s) { return !s.strayLetterChoice; }},
        {"stray choice at the largest version", "strayLetterParticipation",
         Json{{"state", "off"}, {"version", 9007199254740991LL}},
         [](const Settings& s) {
             // The bound is inclusive. 9007199254740991 is 2^53 - 1, the end of the range in which
             // a double holds every integer exactly; the next row stores 2^53 and expects no
             // choice at all.
             return s.strayLetterChoice == StrayLetterChoice{StrayLetterChoice::State::off, 9007199254740991LL};
         }},
        {"stray choice past the largest version", "strayLetterParticipation",
         Json{{"state", "off"}, {"version", 9007199254740992LL}}, [](const Settings& s) { return !s.strayLetterChoice; }},
        {"stray choice of a version beyond signed range", "strayLetterParticipation",
         Json{{"state", "off"}, {"version", 18446744073709551615ULL}},
         [](const Settings& s) { return !s.strayLetterChoice; }},
        {"stray choice of an unknown state", "strayLetterParticipation", Json{{"state", "paused"}, {"version", 2}},
         [](const Settings& s) { return !s.strayLetterChoice; }},
        {"stray choice with a fractional version", "strayLetterParticipation",
         Json{{"state", "off"}, {"version", 1.5}}, [](const Settings& s) { return !s.strayLetterChoice; }},
        {"stray choice as a bare joined", "strayLetterParticipation", "joined",
         [](const Settings& s) {
             // A bare text has no version, so it reads as version 1. "joined" also becomes
             // State::joining here, whereas the dictionary with "joined" and version 3 keeps
             // State::joined.
             return s.strayLetterChoice == StrayLetterChoice{StrayLetterChoice::State::joining, 1};
         }},
        {"stray choice as a bare leaving", "strayLetterParticipation", "leaving",
         [](const Settings& s) {
             // Unlike the bare "joined", this text keeps its own state; only the version is filled
             // in.
             return s.strayLetterChoice == StrayLetterChoice{StrayLetterChoice::State::leaving, 1};
         }},
    };
    for (const ReadCase& test : cases) {
        // A new store for each row, since many rows write the same key and a value left over could
        // satisfy the wrong predicate.
        MemoryUserDefaults defaults;
        defaults.set(test.key, test.stored);
        // The rows on floatingScale and the road strip need snapshot = false, as a snapshot read
        // ignores what is stored for them. EXPECT rather than ASSERT lets the remaining rows run
        // after a failure.
        EXPECT_TRUE(test.holds(Settings::read(defaults, {.snapshot = false}))) << test.name;
    }
}

// Comparing with Settings{} ties the reader's defaults to those of a default-constructed value. If
// a default changed, both sides would move together, so the literal checks after it pin three of
// them to fixed values.
TEST(Settings, AnEmptyStoreReadsEveryDefault) {
    MemoryUserDefaults defaults;
    const Settings read = Settings::read(defaults, {.snapshot = false});
    EXPECT_EQ(read, Settings{});
    EXPECT_FALSE(read.sameRideEnabled);
    EXPECT_TRUE(read.encountersEnabled);
    // The outer parentheses keep the preprocessor from splitting the macro's arguments at the
    // comma inside the braces.
    EXPECT_EQ(read.deliveryTime, (DeliveryTime{9, 0}));
}

// One store is read twice with only `snapshot` changed. The second read shows that the pet's
// values were stored in a readable form, so the first values seen before it come from the option
// and not from a mistyped key.
TEST(Settings, FixturesDrawTheFloatingPetAtItsFirstValuesButReadTheRest) {
    MemoryUserDefaults defaults;
    // Each of the pet's keys gets something other than its first value; one left at that value
    // would pass the fixture checks whether or not the option worked.
    defaults.set("floatingScale", "2");
    defaults.set("floatingStyle", "roadStrip");
    defaults.set("roadStripPosition", "top");
    defaults.set("roadStripWidth", "full");
    defaults.set("roadStripHeight", "high");
    defaults.set("hasShownRoadStripHint", true);
    // These two lie outside the pet's group. They tell a read that skips the group from one that
    // skips the whole store.
    defaults.set("language", "en");
    defaults.set("encountersEnabled", false);

    const Settings fixture = Settings::read(defaults, {.snapshot = true});
    EXPECT_EQ(fixture.floatingScale, FloatingScale::standard);
    EXPECT_EQ(fixture.floatingStyle, FloatingStyle::card);
    EXPECT_EQ(fixture.roadStripPosition, RoadStripPosition::bottom);
    EXPECT_EQ(fixture.roadStripWidth, RoadStripWidth::half);
    EXPECT_EQ(fixture.roadStripHeight, RoadStripHeight::low);
    EXPECT_FALSE(fixture.hasShownRoadStripHint);
    EXPECT_EQ(fixture.languagePreference, LanguagePreference::en);
    EXPECT_FALSE(fixture.encountersEnabled);

    const Settings user = Settings::read(defaults, {.snapshot = false});
    EXPECT_EQ(user.floatingScale, FloatingScale::large);
    EXPECT_EQ(user.roadStripHeight, RoadStripHeight::high);
    EXPECT_TRUE(user.hasShownRoadStripHint);
}

}  // namespace
}  // namespace roam::app
