/*
 * Checks how a care record is built, read from JSON, written back and compared, and pins down
 * which inputs are refused. Most tests start from one minimal JSON text, change a single key and
 * decode it, so a failure points at that key. A filled record then goes through encoding, text and
 * decoding again and must come back equal. Later tests cover the week arithmetic, two nested
 * records and the helpers that keep answers about a growing list. Those helpers are asked
 * repeatedly through one object, so the order of the steps in their tests matters.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <string>
#include <vector>

#include "RoamCore/Aggregates/Care/CareState.hpp"
#include "RoamCore/Aggregates/Letters/Letter.hpp"
#include "RoamCore/Records/Pets/WeeklyEngine.hpp"
#include "RoamCore/Support/Json.hpp"
#include "RoamCore/Support/LocalizedText.hpp"

namespace roam {
namespace {

// 2026-03-04 is a Wednesday; its week starts on Monday 2026-03-02.
constexpr const char* minimalFile =
    R"({"version":1,"petName":"Mochi","species":"cat","hatchedAt":"2026-03-04"})";

// Parses the text afresh on each call, so a test can erase or overwrite keys in its own copy
// without affecting another test.
Json minimalJson() {
    return parseJson(minimalFile);
}

// Decoding starts from an empty path, which is why an error about a top-level key reports just the
// key, such as "petName", with nothing in front of it.
CareState decode(const Json& json) {
    return decodeJson<CareState>(json, JsonPath{});
}

// Sets one key on the minimal record, replacing it or adding it. The value is itself parsed as
// JSON, so a string needs its own quotes inside the C++ literal, and "null" stores a JSON null,
// which is a different input from a missing key.
CareState decodeWith(const char* key, const char* valueJson) {
    Json json = minimalJson();
    json[key] = parseJson(valueJson);
    return decode(json);
}

// Returns the error so that callers can look at its kind and description. Only DecodingError is
// caught; another exception type leaves the helper and fails the test by itself.
DecodingError decodingErrorWith(const char* key, const char* valueJson) {
    Json json = minimalJson();
    json[key] = parseJson(valueJson);
    try {
        decode(json);
    } catch (const DecodingError& error) {
        return error;
    }
    // Reached only when decoding succeeded. The returned error is a filler whose kind equals one
    // that several callers expect, so their comparison could pass; it is this recorded failure
    // that makes the test fail.
    ADD_FAILURE() << key << ": " << valueJson << " decoded";
    return DecodingError(DecodingError::Kind::dataCorrupted, "", "");
}

// A record with just the four required keys still decodes, and the rest is filled in. Plain fields
// take a value, such as the three bag items or a zero counter, while optional fields stay unset.
// The week card is derived rather than fixed: hatching on Wednesday 2026-03-04 gives the card
// starting 2026-03-02.
TEST(CareState, FourKeysDecodeToTheMissingDefaults) {
    const CareState care = decodeJsonText<CareState>(minimalFile);
    EXPECT_EQ(care.version, 1);
    EXPECT_EQ(care.petName, "Mochi");
    EXPECT_EQ(care.species, PetID{"cat"});
    EXPECT_EQ(care.hatchedAt, "2026-03-04");
    EXPECT_TRUE(care.companionDays.empty());
    EXPECT_EQ(care.habits, CareState::Habits{});
    EXPECT_EQ(care.bag.owned, (std::vector<std::string>{"sketchbook", "note-slip", "raincoat"}));
    EXPECT_FALSE(care.bag.todayItem);
    EXPECT_FALSE(care.bag.gifts);
    EXPECT_TRUE(care.souvenirs.empty() && care.menus.empty() && care.pendingPromises.empty());
    EXPECT_TRUE(care.memories.empty() && care.specialDays.empty() && care.processedLetterIds.empty());
    EXPECT_TRUE(care.trailClues.empty() && care.sponsoredDeliveryWeeks.empty());
    EXPECT_EQ(care.weekly, (CareState::Weekly{"2026-03-02", {}, {}}));
    EXPECT_EQ(care.pity, 0);
    EXPECT_EQ(care.boxesOpened, 0);
    EXPECT_EQ(care.boxItemIndex, 0);
    EXPECT_FALSE(care.wardrobe || care.identity || care.metFriends || care.wish || care.wishResolution);
}

// An unset optional and an empty list are different states here. A decoded record without the key
// leaves the field unset, whereas a newly constructed one holds an empty value, and the two
// compare unequal.
TEST(CareState, MissingKeysAndFirstRecordDifferWhereTheFieldIsOptional) {
    const CareState decoded = decodeJsonText<CareState>(minimalFile);
    const CareState first("Mochi", PetID{"cat"}, "2026-03-04", Calendar::gregorian("UTC"));

    EXPECT_FALSE(decoded.bond);
    EXPECT_FALSE(decoded.settledIdentityStages);
    EXPECT_FALSE(decoded.toldRevisitStoryIds);
    EXPECT_FALSE(decoded.seenPetStages);
    EXPECT_FALSE(decoded.seenIdentityMoments);

    EXPECT_EQ(first.bond, BondState{});
    EXPECT_EQ(first.settledIdentityStages, std::vector<Stage>{});
    EXPECT_EQ(first.toldRevisitStoryIds, std::vector<std::string>{});
    EXPECT_EQ(first.seenPetStages, std::vector<std::string>{});
    EXPECT_EQ(first.seenIdentityMoments, std::vector<Stage>{});

    // Those five are the only differences.
    CareState aligned = first;
    // Clearing the five fields and then comparing whole records makes the check cover the other
    // fields too. A new field whose constructor value differs from its missing-key default fails
    // the last line until it is handled here.
    aligned.bond.reset();
    aligned.settledIdentityStages.reset();
    aligned.toldRevisitStoryIds.reset();
    aligned.seenPetStages.reset();
    aligned.seenIdentityMoments.reset();
    EXPECT_EQ(aligned, decoded);
}

// Removes one key at a time from an otherwise valid record, so the error can have no other cause
// than that key.
TEST(CareState, EachRequiredKeyIsRequired) {
    for (const char* key : {"version", "petName", "species", "hatchedAt"}) {
        Json json = minimalJson();
        json.erase(key);
        try {
            decode(json);
            ADD_FAILURE() << key;
        } catch (const DecodingError& error) {
            EXPECT_EQ(error.kind(), DecodingError::Kind::keyNotFound) << key;
        }
    }
}

// With several keys missing, only the first one read is reported, and the cases chain the order
// together. The last case puts petName ahead of the other three, the second puts species before
// hatchedAt, and the third puts hatchedAt before version. Reordering the reads in the decoder
// changes the reported path and fails here.
TEST(CareState, MissingKeysAreReportedInReadingOrder) {
    // Name, species and hatching day come first, then the version.
    struct Case {
        std::vector<const char*> erased;
        const char* reported;
    };
    const std::array<Case, 4> cases{{
        {{"petName", "hatchedAt"}, "petName"},
        {{"species", "hatchedAt"}, "species"},
        {{"hatchedAt", "version"}, "hatchedAt"},
        {{"version", "petName", "species", "hatchedAt"}, "petName"},
    }};
    for (const Case& c : cases) {
        Json json = minimalJson();
        for (const char* key : c.erased)
            json.erase(key);
        try {
            decode(json);
            ADD_FAILURE() << c.reported;
        } catch (const DecodingError& error) {
            EXPECT_EQ(error.kind(), DecodingError::Kind::keyNotFound) << c.reported;
            EXPECT_EQ(error.path(), c.reported);
        }
    }
}

// Each day goes through both the constructor and the decoder, because both derive the week card
// and must agree. A Sunday belongs to the week that began six days earlier, so 2026-03-08 gives
// 2026-03-02. Text that is no canonical day is kept as it stands instead of failing the record.
TEST(CareState, WeekCardStartsOnTheMondayOfTheHatchingWeek) {
    struct Case {
        const char* hatchedAt;
        const char* weekStart;
    };
    const std::array<Case, 5> cases{{
        {"2026-03-04", "2026-03-02"},  // Wednesday
        {"2026-03-02", "2026-03-02"},  // Monday
        {"2026-03-08", "2026-03-02"},  // Sunday
        {"2026-3-4", "2026-3-4"},      // not canonical: the card starts on the day itself
        {"someday", "someday"},
    }};
    for (const Case& c : cases) {
        const CareState first("Mochi", PetID{"cat"}, c.hatchedAt, Calendar::gregorian("Asia/Tokyo"));
        EXPECT_EQ(first.weekly.weekStart, c.weekStart) << c.hatchedAt;
        Json json = minimalJson();
        json["hatchedAt"] = c.hatchedAt;
        EXPECT_EQ(decode(json).weekly.weekStart, c.weekStart) << c.hatchedAt;
    }
}

// A nested record that is present but incomplete gets defaults for its own missing keys. Missing
// and empty differ: a bag of {} receives the starting items, while an explicit empty owned list
// stays empty. Numbers are kept as given, so a talkative of 150 and a pity of -1 are not clamped.
// Null on an optional field reads as unset, and an unknown key is ignored.
TEST(CareState, NestedRecordsDecodeTheirOwnDefaults) {
    EXPECT_EQ(decodeWith("bag", "{}").bag.owned, CareState::Bag::startingItems());
    EXPECT_TRUE(decodeWith("bag", R"({"owned":[]})").bag.owned.empty());
    EXPECT_EQ(decodeWith("habits", "{}").habits, CareState::Habits{});
    EXPECT_EQ(decodeWith("habits", R"({"talkative":150})").habits.talkative, 150);
    EXPECT_EQ(decodeWith("weekly", R"({"weekStart":"2026-01-05"})").weekly,
              (CareState::Weekly{"2026-01-05", {}, {}}));
    EXPECT_EQ(
        decodeWith("pendingPromises", R"([{"replyId":"r","letterId":4}])").pendingPromises.at(0).attempts, 0);
    EXPECT_EQ(decodeWith("pity", "-1").pity, -1);
    EXPECT_FALSE(decodeWith("wish", "null").wish);
    EXPECT_FALSE(decodeWith("bond", "null").bond);
    // These stages are plain strings, so a name nobody knows is kept; settledIdentityStages
    // refuses one as corrupted.
    EXPECT_EQ(decodeWith("seenPetStages", R"(["teen","anything"])").seenPetStages,
              (std::vector<std::string>{"teen", "anything"}));
    EXPECT_EQ(decodeWith("unknownKey", "[1,2]"), decodeJsonText<CareState>(minimalFile));
}

// The kind tells what went wrong. Null in a field that is not optional is valueNotFound, a string
// where a list belongs is typeMismatch, a nested record lacking a required key is keyNotFound, and
// a name outside a closed set is dataCorrupted. A weekly record that is present must bring its own
// weekStart: it is not derived from the hatching day as it is when the whole key is missing.
TEST(CareState, DecodingFailsOnValuesTheRecordCannotHold) {
    struct Case {
        const char* key;
        const char* value;
        DecodingError::Kind kind;
    };
    const std::array<Case, 11> cases{{
        {"companionDays", "null", DecodingError::Kind::valueNotFound},
        {"companionDays", R"("2026-03-04")", DecodingError::Kind::typeMismatch},
        {"souvenirs", R"([{"id":"shell"}])", DecodingError::Kind::keyNotFound},
        {"weekly", R"({"stamps":[]})", DecodingError::Kind::keyNotFound},
        {"menus", R"([{"id":"tea"}])", DecodingError::Kind::keyNotFound},
        {"specialDays", R"([{"kind":"birthday","date":"2026-03-04"}])", DecodingError::Kind::dataCorrupted},
        {"settledIdentityStages", R"(["adult"])", DecodingError::Kind::dataCorrupted},
        {"seenIdentityMoments", R"(["grown"])", DecodingError::Kind::dataCorrupted},
        {"wardrobe", R"({"owned":[]})", DecodingError::Kind::keyNotFound},
        {"bond", R"({"points":1,"earnedByDay":{"d":{"pet":3}}})", DecodingError::Kind::dataCorrupted},
        {"habits", R"({"talkative":null})", DecodingError::Kind::valueNotFound},
    }};
    for (const Case& c : cases)
        EXPECT_EQ(decodingErrorWith(c.key, c.value).kind(), c.kind) << c.key << " " << c.value;
}

// Unlike pity, which accepts -1, the two box counters refuse negative numbers. The description is
// compared word for word, so rewording the message needs a change here as well.
TEST(CareState, NegativeBoxCountersAreCorrupted) {
    for (const char* key : {"boxesOpened", "boxItemIndex"}) {
        const DecodingError error = decodingErrorWith(key, "-1");
        EXPECT_EQ(error.kind(), DecodingError::Kind::dataCorrupted) << key;
        EXPECT_EQ(error.description(), "Box counters must be nonnegative") << key;
    }
}

// How an id is formed depends on the kind. A friendMet or mailRouteRepaired day uses its number,
// and the friendMet case without one falls back to the date. An anniversary uses the date even
// when a number is present, so 40 does not appear in its id. The last three kinds give the bare
// name, so two hatched days with different dates share one id.
TEST(CareState, SpecialDayIdentifiers) {
    using Kind = CareState::SpecialDay::Kind;
    struct Case {
        CareState::SpecialDay day;
        const char* id;
    };
    const std::array<Case, 8> cases{{
        {{Kind::friendMet, "2026-03-04", 12}, "friendMet:12"},
        {{Kind::friendMet, "2026-03-04", std::nullopt}, "friendMet:2026-03-04"},
        {{Kind::mailRouteRepaired, "2026-03-04", 7}, "mailRouteRepaired:7"},
        {{Kind::festivalFirst, "2026-03-04", std::nullopt}, "festivalFirst:2026-03-04"},
        {{Kind::anniversary, "2027-03-04", 40}, "anniversary:2027-03-04"},
        {{Kind::hatched, "2026-03-04", std::nullopt}, "hatched"},
        {{Kind::firstLetter, "2026-03-05", 1}, "firstLetter"},
        {{Kind::hundredDays, "2026-07-01", 90}, "hundredDays"},
    }};
    for (const Case& c : cases)
        EXPECT_EQ(c.day.id(), c.id);
}

// The kept ids answer as the ids themselves do, for a list that grows, is cut back or is replaced.
TEST(CareState, KnownSpecialDaysAgreeWithTheIds) {
    using Kind = CareState::SpecialDay::Kind;
    using Day = CareState::SpecialDay;
    // The probes come close to each other on purpose. A friendMet with number 12 and one whose
    // date text is "12" both give friendMet:12, while "012" gives another id and an anniversary
    // dated "12" differs by its kind. The two anniversaries numbered 40 and 41 share an id, as do
    // the two hatched days. A lookup comparing fields instead of ids would get some of these
    // wrong.
    const std::vector<Day> probes{
        {Kind::friendMet, "2026-03-04", 12}, {Kind::friendMet, "12", std::nullopt},
        {Kind::friendMet, "012", std::nullopt}, {Kind::friendMet, "-3", std::nullopt},
        {Kind::friendMet, "2026-03-04", -3}, {Kind::friendMet, "2026-03-04", std::nullopt},
        {Kind::festivalFirst, "2026-03-04", 12}, {Kind::mailRouteRepaired, "", std::nullopt},
        {Kind::anniversary, "2027-03-04", 40}, {Kind::anniversary, "2027-03-04", 41},
        {Kind::anniversary, "12", std::nullopt}, {Kind::hatched, "2026-03-04", std::nullopt},
        {Kind::hatched, "2026-03-09", 2}, {Kind::hundredDays, "2026-07-01", 90},
    };
    // Compares the kept ids with a plain scan over the stored days, for every probe. The record is
    // passed by reference so that whatever it has kept from one call is still there in the next; a
    // fresh record each time would not exercise the updating.
    const auto expectAgreement = [&](CareState& care, const std::string& when) {
        for (const Day& probe : probes) {
            const bool byIds = std::any_of(care.specialDays.begin(), care.specialDays.end(),
                                           [&](const Day& stored) { return stored.id() == probe.id(); });
            EXPECT_EQ(care.knownSpecialDays().holds(care.specialDays, probe), byIds) << when << ": " << probe.id();
        }
    };
    CareState care;
    expectAgreement(care, "none");
    // Stores every second probe, so the list grows from one to seven days and the probes in
    // between are asked without being stored themselves. Some of those must still be found,
    // because a stored neighbour has the same id.
    for (std::size_t at = 0; at < probes.size(); at += 2) {
        care.specialDays.push_back(probes[at]);
        expectAgreement(care, "grown to " + std::to_string(care.specialDays.size()));
    }
    care.specialDays.resize(3);
    expectAgreement(care, "cut");
    // The list keeps its length of three, so its size alone does not reveal the change. The third
    // day had the id friendMet:-3, which must no longer be found, and its replacement repeats
    // friendMet:12, already held by the first day.
    care.specialDays.back() = probes[1];
    expectAgreement(care, "last replaced");
    const CareState copy = care;
    care.specialDays = {probes[13]};
    expectAgreement(care, "another list");
    // The first copy was taken before the list was swapped for a single day, so it must answer for
    // its own three days. It is const and the check needs a mutable record, hence the second copy.
    CareState again = copy;
    expectAgreement(again, "a copy");
}

// The processed ids keep the order of the letters, 4, 2, 9, without sorting. The name comes from
// the zh-Hans text; when that is missing, or no names are given at all, the species id serves as
// the name, even if an English text exists. Some optional fields are set here and others left
// unset, so this record matches neither a constructed nor a minimally decoded one.
TEST(CareState, LegacyRecordCountsEveryJourneyLetterAsProcessed) {
    std::vector<Letter> letters(3);
    letters[0].id = 4;
    letters[1].id = 2;
    letters[2].id = 9;
    const LocalizedText names{{"zh-Hans", "小猫"}, {"en", "Cat"}};
    const LocalizedText englishOnly{{"en", "Cat"}};

    const CareState named = CareState::legacy(PetID{"cat"}, "2026-03-04", letters, &names);
    EXPECT_EQ(named.petName, "小猫");
    EXPECT_EQ(named.hatchedAt, "2026-03-04");
    EXPECT_EQ(named.weekly.weekStart, "2026-03-02");
    EXPECT_EQ(named.processedLetterIds, (std::vector<std::int64_t>{4, 2, 9}));
    EXPECT_TRUE(named.companionDays.empty());
    EXPECT_EQ(named.bond, BondState{});
    EXPECT_FALSE(named.seenPetStages);
    EXPECT_FALSE(named.seenIdentityMoments);
    EXPECT_EQ(named.settledIdentityStages, std::vector<Stage>{});

    EXPECT_EQ(CareState::legacy(PetID{"cat"}, "2026-03-04", letters, &englishOnly).petName, "cat");
    EXPECT_EQ(CareState::legacy(PetID{"cat"}, "2026-03-04", {}, nullptr).petName, "cat");
}

// Unset optionals are left out rather than written as null, while empty lists are written as [].
// The final comparison depends on this: if an empty seenPetStages were left out, it would come
// back unset and the records would differ.
TEST(CareState, FirstRecordEncodesItsEmptyValuesAndLeavesOutAbsentOnes) {
    const CareState first("Mochi", PetID{"cat"}, "2026-03-04", Calendar::gregorian("UTC"));
    const Json json = first;
    EXPECT_EQ(json.at("bond"), parseJson(R"({"points":0,"earnedByDay":{}})"));
    for (const char* key :
         {"settledIdentityStages", "toldRevisitStoryIds", "seenPetStages", "seenIdentityMoments"})
        EXPECT_EQ(json.at(key), Json::array()) << key;
    for (const char* key : {"wardrobe", "identity", "metFriends", "settledFriendThresholds",
                            "mailRouteChapters", "festivalLetters", "processedMemoryDays", "foundCombos",
                            "roomPlacements", "wish", "wishResolution"})
        EXPECT_FALSE(json.contains(key)) << key;
    EXPECT_EQ(decode(json), first);
}

// Builds a record in which each optional top-level field is set, so that every key gets written. A
// field added to the record should be filled here too, or the round trip says nothing about its
// values.
CareState fullRecord() {
    using Kind = CareState::SpecialDay::Kind;
    CareState care("Mochi", PetID{"cat"}, "2026-03-04", Calendar::gregorian("UTC"));
    care.companionDays = {"2026-03-04", "2026-03-05"};
    care.bond = BondState{3, {{"2026-03-04", {{"companionDay", 3}}}}};
    care.wardrobe = WardrobeState{{"beret", "trial-scarf"}, {{"head", "beret"}}};
    care.habits = {20, 30};
    care.identity = "sketcher";
    care.settledIdentityStages = std::vector<Stage>{Stage::traveler};
    care.metFriends = std::vector<CareState::MetFriend>{{"otter", "2026-03-05", "kyoto", 8}};
    care.settledFriendThresholds = std::vector<std::int64_t>{10};
    care.mailRouteChapters = std::vector<CareState::MailRouteChapter>{{"river", 1, "2026-03-05", 9, 2}};
    care.festivalLetters = std::vector<CareState::FestivalLetter>{{"lantern", 2026, "2026-03-05", 10}};
    care.processedMemoryDays = std::vector<MemorySettlement::Kind>{MemorySettlement::Kind::hundredDays(),
                                                                   MemorySettlement::Kind::anniversary(1)};
    care.bag.todayItem = "raincoat";
    care.bag.gifts = std::vector<std::string>{"gift-otter"};
    // The two souvenirs set opposite optional members: the first has a number and a sponsor but no
    // box id, the second has only the box id. Between them both the written and the omitted form
    // are covered.
    care.souvenirs = {
        {"shell", 3, std::nullopt, true, Sponsor{"acme", {{"zh-Hans", "合作"}, {"en", "Partner"}}}},
        {"tile", std::nullopt, "2026-03-02#4", false, std::nullopt}};
    care.foundCombos = std::vector<std::string>{"combo-1"};
    care.menus = {{"pastel-de-nata", 5}};
    care.trailClues = {{"lisbon", 2}};
    care.toldRevisitStoryIds = std::vector<std::string>{"lisbon-revisit-1"};
    care.weekly = {"2026-03-02", {"2026-03-04", "2026-03-05"}, {"2026-02-23#4"}};
    care.seenPetStages = std::vector<std::string>{"egg", "hatchling"};
    care.seenIdentityMoments = std::vector<Stage>{Stage::traveler};
    care.roomPlacements = std::vector<CareState::RoomPlacement>{{"wall", "tile"}};
    care.wish = "somewhere by the sea";
    // The members are given by position, so changing their order in the struct changes what these
    // values mean. The half second in the instant would expose an encoding that rounds to whole
    // seconds.
    care.wishResolution = WishResolution{{"sea"},
                                         Instant{800000000.5},
                                         "2026-03-02",
                                         std::nullopt,
                                         11,
                                         "lisbon",
                                         std::vector<std::string>{"lisbon"},
                                         std::nullopt,
                                         std::nullopt,
                                         3};
    care.pendingPromises = {{"reply-a", 5, 2}};
    care.memories = {{"reply", "2026-03-05", 5, "reply-a"}};
    care.specialDays = {{Kind::hatched, "2026-03-04", std::nullopt}, {Kind::friendMet, "2026-03-05", 8}};
    care.pity = 3;
    care.processedLetterIds = {1, 2, 3};
    care.sponsoredDeliveryWeeks = {{"2026-03-02", 3}};
    care.boxesOpened = 2;
    care.boxItemIndex = 1;
    return care;
}

TEST(CareState, FullRecordRoundTripsWithKeysInRecordOrder) {
    const CareState care = fullRecord();
    const Json json = care;
    std::vector<std::string> keys;
    for (auto it = json.begin(); it != json.end(); ++it)
        keys.push_back(it.key());
    // The comparison covers order as well as content: a missing, additional or moved key fails it.
    // The order is part of the written form, so a new field needs its place in this list.
    const std::vector<std::string> expected{"version",
                                            "petName",
                                            "species",
                                            "hatchedAt",
                                            "companionDays",
                                            "bond",
                                            "wardrobe",
                                            "habits",
                                            "identity",
                                            "settledIdentityStages",
                                            "metFriends",
                                            "settledFriendThresholds",
                                            "mailRouteChapters",
                                            "festivalLetters",
                                            "processedMemoryDays",
                                            "bag",
                                            "souvenirs",
                                            "foundCombos",
                                            "menus",
                                            "trailClues",
                                            "toldRevisitStoryIds",
                                            "weekly",
                                            "seenPetStages",
                                            "seenIdentityMoments",
                                            "roomPlacements",
                                            "wish",
                                            "wishResolution",
                                            "pendingPromises",
                                            "memories",
                                            "specialDays",
                                            "pity",
                                            "processedLetterIds",
                                            "sponsoredDeliveryWeeks",
                                            "boxesOpened",
                                            "boxItemIndex"};
    EXPECT_EQ(keys, expected);
    EXPECT_EQ(json.at("species"), "cat");
    EXPECT_EQ(json.at("specialDays").at(1).at("kind"), "friendMet");
    EXPECT_EQ(json.at("processedMemoryDays").at(1), parseJson(R"({"anniversary":{"years":1}})"));
    // Compared as a whole object, so the unset members of this souvenir must be missing rather
    // than null, while shelved is written even though it is false.
    EXPECT_EQ(json.at("souvenirs").at(1),
              parseJson(R"({"id":"tile","boxId":"2026-03-02#4","shelved":false})"));
    EXPECT_EQ(json.at("roomPlacements").at(0), parseJson(R"({"slot":"wall","itemID":"tile"})"));
    // Goes through text instead of handing the JSON value straight back, so number formatting and
    // the escaping of non-ASCII names are part of the round trip.
    EXPECT_EQ(decodeJsonText<CareState>(dumpJson(json)), care);
}

// Changes an element inside a vector and a value inside an optional, the two places where a shared
// or shallow copy would show up in the original.
TEST(CareState, CopiesShareNothing) {
    const CareState original = fullRecord();
    CareState copy = original;
    copy.souvenirs[0].shelved = false;
    copy.bond->points = 50;
    EXPECT_TRUE(original.souvenirs[0].shelved);
    EXPECT_EQ(original.bond->points, 3);
    EXPECT_NE(copy, original);
}

// The Sunday is also the day New York clocks go forward, a 23-hour day, and must still count back
// six days. An unpadded date and a day that does not exist give no value; the care record then
// uses the given text as its week start.
TEST(WeeklyEngine, WeekStartIsTheMondayOnOrBefore) {
    const Calendar calendar = Calendar::gregorian("America/New_York");
    EXPECT_EQ(WeeklyEngine::weekStart("2026-03-02", calendar), "2026-03-02");
    EXPECT_EQ(WeeklyEngine::weekStart("2026-03-08", calendar), "2026-03-02");
    EXPECT_EQ(WeeklyEngine::weekStart("2026-01-01", calendar), "2025-12-29");  // across a year end
    EXPECT_EQ(WeeklyEngine::weekStart("2026-3-8", calendar), std::nullopt);
    EXPECT_EQ(WeeklyEngine::weekStart("2026-02-30", calendar), std::nullopt);
}

}  // namespace
}  // namespace roam

namespace roam {
namespace {

// With no tags and no places the wish counts as unmatched; one city id is enough to change that.
// An empty list decodes without error but is gone after writing, so the text is not reproduced
// exactly. The instant is held as a fraction, which is why 0 is written as 0.0. Without weekStart
// decoding fails.
TEST(WishResolution, PlaceListsAreOptionalAndEmptyOnesCountAsNone) {
    const auto open =
        decodeJsonText<WishResolution>(R"({"tags":[],"parsedAt":5.5,"weekStart":"2026-03-02"})");
    EXPECT_TRUE(open.isUnmatched());
    EXPECT_FALSE(open.hasPlaces());
    EXPECT_EQ(encodeJsonText(open), R"({"tags":[],"parsedAt":5.5,"weekStart":"2026-03-02"})");

    const auto emptyList =
        decodeJsonText<WishResolution>(R"({"tags":[],"parsedAt":0,"weekStart":"x","continents":[]})");
    EXPECT_TRUE(emptyList.isUnmatched());
    // A place list with nothing in it is left out when written, as an absent one is.
    EXPECT_EQ(encodeJsonText(emptyList), R"({"tags":[],"parsedAt":0.0,"weekStart":"x"})");
    const auto city =
        decodeJsonText<WishResolution>(R"({"tags":[],"parsedAt":0,"weekStart":"x","cityIds":["kyoto"]})");
    EXPECT_TRUE(city.hasPlaces());
    EXPECT_FALSE(city.isUnmatched());
    EXPECT_THROW(decodeJsonText<WishResolution>(R"({"tags":[],"parsedAt":0})"), DecodingError);
}

// The owned items form a set, so the repeated scarf collapses and the input order is lost. The
// failing case here lacks owned; the care record's decoding cases cover a wardrobe lacking
// equipped.
TEST(WardrobeState, BothKeysAreRequiredAndOwnedIsWrittenSorted) {
    const auto wardrobe =
        decodeJsonText<WardrobeState>(R"({"owned":["scarf","beret","scarf"],"equipped":{"head":"beret"}})");
    EXPECT_EQ(wardrobe.owned, (std::set<std::string>{"beret", "scarf"}));
    EXPECT_EQ(encodeJsonText(wardrobe), R"({"owned":["beret","scarf"],"equipped":{"head":"beret"}})");
    EXPECT_THROW(decodeJsonText<WardrobeState>(R"({"equipped":{}})"), DecodingError);
}

}  // namespace
}  // namespace roam

namespace roam {
namespace {

// The companion days' order is counted as days are added, and counted afresh when the list changes
// otherwise: a festival's look back relies on it to stop early.
TEST(LatestCompanionDay, TellsWhetherTheDaysAscendAsTheyAreAddedAndAfterTheListChanges) {
    // One cache serves the whole test, since each step checks what it makes of answers kept from
    // the list before.
    LatestCompanionDay cache;
    std::vector<std::string> days{"2026-03-04", "2026-03-05"};
    EXPECT_TRUE(cache.ascending(days));
    days.push_back("2026-03-07");
    EXPECT_TRUE(cache.ascending(days));
    EXPECT_EQ(cache.of(days), std::optional<std::string_view>("2026-03-07"));
    // The latest day is the greatest one, not the last in the list, so it stays 2026-03-07 after
    // this earlier day is added.
    days.push_back("2026-03-06");  // a save whose days were stored out of order
    EXPECT_FALSE(cache.ascending(days));
    EXPECT_EQ(cache.of(days), std::optional<std::string_view>("2026-03-07"));
    // The new list is shorter than the four days already counted. Had the earlier result been
    // kept, the list would still be reported as out of order.
    days = {"2026-04-01", "2026-04-02"};  // replaced, not added to
    EXPECT_TRUE(cache.ascending(days));
    EXPECT_EQ(cache.of(days), std::optional<std::string_view>("2026-04-02"));
    // An empty list counts as ascending but has no latest day, so callers must handle the missing
    // value.
    days.clear();
    EXPECT_TRUE(cache.ascending(days));
    EXPECT_EQ(cache.of(days), std::nullopt);
}

}  // namespace
}  // namespace roam
