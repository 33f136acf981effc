/*
 * Checks what a month's journal picks from a journey: footprints, a souvenir, a menu, a moment and
 * a lesson learned, as well as the list of months and the month a day key falls in. Small builders
 * make letters that count as delivered at one fixed noon in June 2025, and a test then changes the
 * fields it is about. Fixture holds the catalog, the journey and the care record; a test fills the
 * last two and calls of(), which passes them to MonthlyJournal::make with the fixed time and the
 * Shanghai calendar. The journal is built anew at each call, so a test may alter its fixture and
 * ask again. Table tests make a new journey for each case, so nothing carries over.
 */
#include "RoamCore/Display/Memory/MonthlyJournal.hpp"

#include <gtest/gtest.h>

#include <array>
#include <functional>
#include <string>
#include <vector>

#include "RoamCore/Content/Catalog/CityCatalog.hpp"
#include "RoamCore/Support/DayKey.hpp"
#include "tests/RoamCore/Content/Catalog/MemoryLetterTestCatalog.hpp"

namespace roam {
namespace {

using Moment = MonthlyJournal::Moment;
using ItemRef = MonthlyJournal::ItemRef;

// Local time eight hours ahead of UTC, so a wrong calendar moves days and months.
const Calendar shanghai = Calendar::gregorian("Asia/Shanghai");

// Noon is the default, well away from both ends of the day. The time is added to the start of the
// day in seconds, so hour 20 means 72,000 seconds after midnight. The optional is read without a
// check: day must be a key that DayKey can parse.
Instant at(const std::string& day, int hour = 12, int minute = 0, int second = 0) {
    const std::optional<Instant> start = DayKey::date(day, shanghai);
    return start->advanced(hour * 3600.0 + minute * 60.0 + second);
}

// Noon on June 20, 2025 in Shanghai. The constants of this file are initialised from top to bottom
// and at() reads shanghai, so this line must stay below that constant.
const Instant now = at("2025-06-20");

// Leaving rarity out makes an item with no rarity at all, which the souvenir test tells apart from
// a common one.
Item item(std::string id, std::string kind, std::optional<std::string> rarity = std::nullopt) {
    Item made;
    made.id = std::move(id);
    made.kind = std::move(kind);
    made.rarity = std::move(rarity);
    made.icon = "shell";
    made.names = test::bothLanguages("物", "thing");
    return made;
}

// The tests lean on the ties and gaps in this content. Shell and amber are both rare, so only the
// order of their letters can decide between them, and button has no rarity. The city "atlantis"
// and the ids "unknown", "ramen" and "hub-star" must stay out of it, because tests use them as ids
// the catalog cannot resolve.
CityCatalog journalCatalog() {
    CityContent cities;
    cities.cities = {test::memoryCity("lyon", "Lyon", "里昂"), test::memoryCity("oslo", "Oslo", "奥斯陆"),
                     test::memoryCity("lima", "Lima", "利马"), test::memoryCity("rome", "Rome", "罗马")};
    cities.aliases = {{"q90", "lyon"}};  // a replaced id of Lyon
    return CityCatalog::build(std::move(cities), {})
        .withItems(ItemLibrary::build(
            {item("shell", "souvenir", "rare"), item("amber", "souvenir", "rare"),
             item("pebble", "souvenir", "common"), item("button", "souvenir"),
             item("seed", "souvenir", "uncommon"), item("crepe", "menu"), item("soup", "menu")},
            {}, {}));
}

// Delivery is set to one day before now whatever the date says, so a letter from here counts as
// delivered until a test moves deliverAt. The date alone decides the day it is filed under, unless
// an encounter brings its own.
Letter letter(std::int64_t id, std::string date, Letter::Kind kind = Letter::Kind::daily) {
    Letter made;
    made.id = id;
    made.kind = kind;
    made.date = std::move(date);
    made.cityId = "lyon";
    made.deliverAt = now.advanced(-86'400);
    return made;
}

// The drop rarity belongs to the letter and not to its items. It is common by default, and passing
// nullopt makes a letter without a drop, whose items are then not offered as souvenirs.
Letter souvenirLetter(std::int64_t id, std::string date, std::vector<std::string> items,
                      std::optional<std::string> dropRarity = std::string("common")) {
    Letter made = letter(id, std::move(date));
    made.rewards.itemIds = std::move(items);
    made.rewards.dropRarity = std::move(dropRarity);
    return made;
}

// A festival letter's souvenir scores by the item's own rarity: the letter has no drop.
Letter festivalLetter(std::int64_t id, std::string date, std::string souvenirId) {
    Letter made = letter(id, std::move(date), Letter::Kind::festival);
    made.festivalSettlement = FestivalSettlement{"lanterns", 2025, {}, std::move(souvenirId), true};
    return made;
}

// The local date here is separate from the date of the letter that carries the photo. Tests set
// the two apart to show which one files the letter. The spot tells apart two meetings in one city
// on one day.
EncounterPhoto photo(std::string city, std::string localDate,
                     std::optional<std::int64_t> spot = std::nullopt) {
    return EncounterPhoto::meeting(std::move(city), EncounterAppearance{"fox", "teen"}, std::move(localDate),
                                   EncounterAppearance{"pigeon", "teen"}, spot);
}

Letter encounterLetter(std::int64_t id, std::string date, EncounterPhoto met) {
    Letter made = letter(id, std::move(date));
    made.encounter = std::move(met);
    return made;
}

// Empty texts make a mishap without words, which is passed over when the month's moment is chosen.
Letter mishapLetter(std::int64_t id, std::string date,
                    LocalizedText texts = test::bothLanguages("摔了", "tripped")) {
    Letter made = letter(id, std::move(date));
    made.mishap = LetterMishap{"trip", std::move(texts)};
    return made;
}

// A friend moment needs both things set here, the adventure kind and the settlement. The moment
// test takes away one at a time and expects no moment.
Letter friendLetter(std::int64_t id, std::string date) {
    Letter made = letter(id, std::move(date), Letter::Kind::adventure);
    made.friendSettlement = FriendSettlement{6, "otter", "lyon", test::bothLanguages("水獭", "Otter")};
    return made;
}

struct Fixture {
    CityCatalog catalog = journalCatalog();
    JourneyState journey;
    CareState care{"Tripp", PetID{"pigeon"}, "2025-01-01", shanghai};

    // A null withCare falls back to the fixture's own care record, so a journal without any care
    // cannot be made through this method. The test that needs one calls make directly.
    MonthlyJournal of(const std::string& month, const CareState* withCare = nullptr) const {
        return MonthlyJournal::make({.month = month,
                                     .journey = journey,
                                     .care = withCare ? withCare : &care,
                                     .catalog = catalog,
                                     .now = now,
                                     .calendar = shanghai});
    }
};

TEST(MonthlyJournal, AnEmptyMonthHasNothing) {
    const Fixture fixture;
    EXPECT_EQ(fixture.of("2025-06"), MonthlyJournal{.month = "2025-06"});
}

TEST(MonthlyJournal, ALetterNotDeliveredYetBelongsToNoMonth) {
    Fixture fixture;
    // This letter carries something for each part of the journal, and the care record holds a
    // memory that points to it. What keeps it out is its delivery one minute after now, although
    // its date lies ten days back.
    Letter later = souvenirLetter(7, "2025-06-10", {"shell"}, "rare");
    later.kind = Letter::Kind::daily;
    later.arrivals = {"oslo"};
    later.rewards.menuIds = {"crepe"};
    later.mishap = LetterMishap{"trip", test::bothLanguages("摔了", "tripped")};
    later.learnedTexts = test::bothLanguages("学会了", "learned");
    later.memoryReference = CareMemory{"fulfilled", "2025-06-10", 7, "tea"};
    later.deliverAt = now.advanced(60);
    fixture.journey.letters = {later};
    fixture.journey.days["2025-06-10"].arrivals = {"lima"};
    fixture.care.memories = {CareMemory{"fulfilled", "2025-06-10", 7, "tea"}};

    const MonthlyJournal june = fixture.of("2025-06");
    EXPECT_EQ(june.footprints, std::vector<std::string>{"lima"});  // the day's own arrivals still count
    EXPECT_EQ(june.learned, std::nullopt);
    EXPECT_EQ(june.souvenir, std::nullopt);
    EXPECT_EQ(june.menu, std::nullopt);
    EXPECT_EQ(june.moment, std::nullopt);
}

// Which letter comes first decides the souvenir among equals: the newest by day key, then by id.
TEST(MonthlyJournal, TheJournalOrderIsNewestDayKeyFirstThenHigherId) {
    struct Case {
        const char* name;
        std::vector<Letter> letters;
        std::string month;
        std::optional<ItemRef> souvenir;
    };
    // The letter is dated May 31 but its meeting took place on June 1, and the meeting's day wins.
    // It therefore ties with letter 5 on June 1 and comes first by its higher id, 20. All the
    // souvenirs in this table are rare, so the result shows the order and nothing else.
    Letter metJustAfterMidnight = souvenirLetter(20, "2025-05-31", {"amber"}, "rare");
    metJustAfterMidnight.encounter = photo("oslo", "2025-06-01");
    const std::vector<Case> cases = {
        {"same day: letter 12 before letter 9",
         {souvenirLetter(9, "2025-06-03", {"shell"}, "rare"),
          souvenirLetter(12, "2025-06-03", {"amber"}, "rare")},
         "2025-06",
         ItemRef{12, "amber"}},
        {"newer day before a higher id",
         {souvenirLetter(30, "2025-06-02", {"shell"}, "rare"),
          souvenirLetter(4, "2025-06-05", {"amber"}, "rare")},
         "2025-06",
         ItemRef{4, "amber"}},
        {"the meeting's day puts a letter of May 31 into June, sorted as June 1",
         {souvenirLetter(5, "2025-06-01", {"shell"}, "rare"), metJustAfterMidnight},
         "2025-06",
         ItemRef{20, "amber"}},
        {"and out of May", {metJustAfterMidnight}, "2025-05", std::nullopt},
    };
    for (const Case& c : cases) {
        Fixture fixture;
        fixture.journey.letters = c.letters;
        EXPECT_EQ(fixture.of(c.month).souvenir, c.souvenir) << c.name;
    }
}

TEST(MonthlyJournal, TheLastHoursOfTheMonthBeforeSpillOverIntoTheNewMonth) {
    Fixture fixture;
    DayRecord& lastOfMay = fixture.journey.days["2025-05-31"];
    // Arrivals and arrival times are matched by position: Lyon at 20:00, Oslo at 17:00, Lima at
    // 18:00 and Rome at no known time. June begins at midnight, so the six hours reach back to
    // 18:00, and that limit itself is excluded. Of these four only Lyon passes; the Rome in June's
    // list comes from June 2.
    lastOfMay.arrivals = {"lyon", "oslo", "lima", "rome"};
    lastOfMay.arrivalTimes = std::vector<std::optional<Instant>>{at("2025-05-31", 20), at("2025-05-31", 17),
                                                                 at("2025-05-31", 18, 0, 0), std::nullopt};
    fixture.journey.days["2025-06-02"].arrivals = {"rome"};

    // 20:00 lies within the six hours before June began; exactly 18:00:00 does not; an unknown time never.
    EXPECT_EQ(fixture.of("2025-06").footprints, (std::vector<std::string>{"lyon", "rome"}));
    // Spilling over adds an arrival to the new month without taking it from the old one, so May
    // still lists Lyon, and it needs no times to do so.
    EXPECT_EQ(fixture.of("2025-05").footprints, (std::vector<std::string>{"lyon", "oslo", "lima", "rome"}));

    // Without the times nothing spills over.
    lastOfMay.arrivalTimes.reset();
    // lastOfMay refers to the record inside the fixture, so the reset above is seen by this new
    // journal.
    EXPECT_EQ(fixture.of("2025-06").footprints, std::vector<std::string>{"rome"});
    // Nor from a month key that names no day.
    EXPECT_TRUE(fixture.of("2025-13").footprints.empty());
}

TEST(MonthlyJournal, FootprintsAreCanonicalCitiesEachOnceInDayOrder) {
    Fixture fixture;
    // The days are entered out of order, and the result follows the day keys. June 4 gives Lima,
    // June 9 Oslo and Lyon, June 12 adds only Atlantis since its other two cities are already
    // listed, and the daily letter of June 15 adds Rome. Aliases are resolved before duplicates
    // are dropped; otherwise "q90" and "lyon" would both appear.
    fixture.journey.days["2025-06-09"].arrivals = {"oslo", "q90"};
    fixture.journey.days["2025-06-04"].arrivals = {"lima"};
    fixture.journey.days["2025-06-12"].arrivals = {"lyon", "atlantis", "lima"};
    fixture.journey.days["2025-07-01"].arrivals = {"rome"};  // another month
    Letter daily = letter(3, "2025-06-15");
    daily.arrivals = {"rome", "oslo"};
    Letter postcard = letter(4, "2025-06-16", Letter::Kind::postcard);
    postcard.arrivals = {"lyon"};
    fixture.journey.letters = {daily, postcard};

    // "q90" is Lyon under an old id; a city the catalog does not know stays as it is.
    EXPECT_EQ(fixture.of("2025-06").footprints,
              (std::vector<std::string>{"lima", "oslo", "lyon", "atlantis", "rome"}));
}

TEST(MonthlyJournal, TheSouvenirIsTheRarestTheNewestAmongEquals) {
    struct Case {
        const char* name;
        std::vector<Letter> letters;
        std::optional<ItemRef> souvenir;
    };
    // The shell and its rare drop would win the month by themselves. The clue city marks the drop
    // as a duplicate, and that alone takes the letter out of the choice.
    Letter duplicate = souvenirLetter(8, "2025-06-09", {"shell"}, "rare");
    duplicate.rewards.duplicateClueCityId = "lyon";
    Letter festival = festivalLetter(6, "2025-06-07", "seed");
    festival.rewards.itemIds = {"shell"};  // a festival gives its own souvenir only
    // The library has no "hub-star", so the item can be found only through the copy stored in the
    // letter's own rewardItems.
    Letter stored = souvenirLetter(5, "2025-06-05", {"hub-star"}, "uncommon");
    Item star = item("hub-star", "souvenir", "uncommon");
    stored.rewardItems = {star};
    // Letters are taken from newest to oldest, and a later find replaces the current one only with
    // a strictly higher score. The score comes from the letter's drop rarity, or from the item's
    // own rarity for a festival. So pebble, a common item in a rare drop, beats shell, a rare item
    // in a common drop. No rarity and an unknown one both score below common, yet such an item
    // still wins when nothing else is found. In the letter with four ids, "unknown" is skipped and
    // pebble stays, because seed and shell share the same drop rarity.
    const std::vector<Case> cases = {
        {"two rare: the newer letter",
         {souvenirLetter(2, "2025-06-02", {"shell"}, "rare"),
          souvenirLetter(3, "2025-06-03", {"amber"}, "rare")},
         ItemRef{3, "amber"}},
        {"the letter's drop rarity over the item's",
         {souvenirLetter(2, "2025-06-02", {"pebble"}, "rare"),
          souvenirLetter(3, "2025-06-03", {"shell"}, "common")},
         ItemRef{2, "pebble"}},
        {"no rarity gives way to a common one found later",
         {souvenirLetter(2, "2025-06-02", {"pebble"}), festivalLetter(3, "2025-06-03", "button")},
         ItemRef{2, "pebble"}},
        {"no rarity, found first and alone",
         {festivalLetter(3, "2025-06-03", "button")},
         ItemRef{3, "button"}},
        {"a rarity the table does not know scores nothing",
         {souvenirLetter(2, "2025-06-02", {"pebble"}),
          souvenirLetter(3, "2025-06-03", {"shell"}, "legendary")},
         ItemRef{2, "pebble"}},
        {"every id of a letter in order, a later equal one never replacing",
         {souvenirLetter(3, "2025-06-03", {"unknown", "pebble", "seed", "shell"})},
         ItemRef{3, "pebble"}},
        {"without a drop a letter offers none of its items",
         {souvenirLetter(3, "2025-06-03", {"shell"}, std::nullopt)},
         std::nullopt},
        {"a duplicate drop turned into a clue offers nothing", {duplicate}, std::nullopt},
        {"a festival's souvenir", {festival}, ItemRef{6, "seed"}},
        {"an item the letter kept though the library lacks it", {stored}, ItemRef{5, "hub-star"}},
        {"an id neither knows", {souvenirLetter(3, "2025-06-03", {"unknown"}, "rare")}, std::nullopt},
    };
    for (const Case& c : cases) {
        Fixture fixture;
        fixture.journey.letters = c.letters;
        EXPECT_EQ(fixture.of("2025-06").souvenir, c.souvenir) << c.name;
    }
}

TEST(MonthlyJournal, TheMenuIsTheNewestLettersFirstKnownMenu) {
    Fixture fixture;
    Letter older = letter(2, "2025-06-02");
    older.rewards.menuIds = {"soup"};
    Letter newer = letter(3, "2025-06-08");
    newer.rewards.menuIds = {"ramen", "crepe", "soup"};
    // The newest letter of the month has no menu the catalog knows, so the search must go on to
    // letter 3 and not stop here. There "ramen" is skipped too, and "crepe" is the first known id.
    Letter unknownOnly = letter(4, "2025-06-09");
    unknownOnly.rewards.menuIds = {"ramen"};
    fixture.journey.letters = {older, newer, unknownOnly};
    EXPECT_EQ(fixture.of("2025-06").menu, (ItemRef{3, "crepe"}));
}

TEST(MonthlyJournal, TheMomentIsAFriendThenAnEncounterThenAMishap) {
    struct Case {
        const char* name;
        std::vector<Letter> letters;
        std::vector<EncounterPhoto> photos;
        std::optional<Moment> moment;
    };
    // Each of these two letters has one half of a friend moment: the first has the kind without a
    // settlement, the second a settlement in a daily letter.
    Letter noFriend = letter(5, "2025-06-05", Letter::Kind::adventure);
    Letter friendDaily = friendLetter(6, "2025-06-06");
    friendDaily.kind = Letter::Kind::daily;
    // The kind of moment is settled first, and dates matter only within a kind: the friend of June
    // 2 beats the encounter of June 9. For encounters the newest encounter day is found, then the
    // last photo in the list of that day that has a matching letter. With photos of spots 2 and 1
    // on June 4, spot 1 is last, so letter 3 wins although letter 8 comes first in journal order.
    // If no photo of that day matches, the order of letters decides, which gives letter 8.
    const std::vector<Case> cases = {
        {"a friend over a newer encounter",
         {friendLetter(2, "2025-06-02"), encounterLetter(3, "2025-06-09", photo("lyon", "2025-06-09")),
          mishapLetter(4, "2025-06-10")},
         {},
         Moment{Moment::Kind::friendMet, 2}},
        {"an adventure without a friend is no friend moment", {noFriend}, {}, std::nullopt},
        {"a friend counts only in an adventure letter", {friendDaily}, {}, std::nullopt},
        {"any encounter over every mishap",
         {encounterLetter(3, "2025-06-02", photo("lyon", "2025-06-02")), mishapLetter(4, "2025-06-10")},
         {},
         Moment{Moment::Kind::encounter, 3}},
        {"the newest mishap with words",
         {mishapLetter(3, "2025-06-02"), mishapLetter(4, "2025-06-10"), mishapLetter(5, "2025-06-11", {})},
         {},
         Moment{Moment::Kind::mishap, 4}},
        {"two spots of one city on one day: the one of the day's last photo",
         {encounterLetter(3, "2025-06-04", photo("lyon", "2025-06-04", 1)),
          encounterLetter(8, "2025-06-04", photo("lyon", "2025-06-04", 2))},
         {photo("lyon", "2025-06-04", 2), photo("lyon", "2025-06-04", 1), photo("oslo", "2025-06-05")},
         Moment{Moment::Kind::encounter, 3}},
        {"a last photo of the day without its letter is passed over",
         {encounterLetter(3, "2025-06-04", photo("lyon", "2025-06-04", 1)),
          encounterLetter(8, "2025-06-04", photo("lyon", "2025-06-04", 2))},
         {photo("lyon", "2025-06-04", 1), photo("lyon", "2025-06-04", 7)},
         Moment{Moment::Kind::encounter, 3}},
        {"no photo of the day: the newest encounter letter",
         {encounterLetter(3, "2025-06-04", photo("lyon", "2025-06-04", 1)),
          encounterLetter(8, "2025-06-04", photo("lyon", "2025-06-04", 2))},
         {photo("lyon", "2025-06-03", 1)},
         Moment{Moment::Kind::encounter, 8}},
        {"photos of an older day do not reach past the newest encounter day",
         {encounterLetter(3, "2025-06-04", photo("lyon", "2025-06-04", 1)),
          encounterLetter(8, "2025-06-06", photo("oslo", "2025-06-06"))},
         {photo("lyon", "2025-06-04", 1)},
         Moment{Moment::Kind::encounter, 8}},
    };
    for (const Case& c : cases) {
        Fixture fixture;
        fixture.journey.letters = c.letters;
        // Cases without photos leave the journey's photo field at its default instead of assigning
        // an empty list.
        if (!c.photos.empty())
            fixture.journey.encounterPhotos = c.photos;
        EXPECT_EQ(fixture.of("2025-06").moment, c.moment) << c.name;
    }
}

TEST(MonthlyJournal, TheLessonLearnedIsTheMostRecalledFulfilledMemory) {
    // Makes the letter a memory points to. It needs words learned, or its memory is no candidate.
    const auto learning = [](std::int64_t id, std::string date,
                             LocalizedText texts = test::bothLanguages("会", "got it")) {
        Letter made = letter(id, std::move(date));
        made.learnedTexts = std::move(texts);
        return made;
    };
    // Makes a letter that looks back at a memory. It raises that memory's count and is not itself
    // the letter where something was learned.
    const auto recalling = [](std::int64_t id, std::string date, CareMemory memory) {
        Letter made = letter(id, std::move(date));
        made.memoryReference = std::move(memory);
        return made;
    };
    // Three memories that match the learning letters 3, 5 and 6 put into each journey below, by
    // letter id and day. b and c share a day, so between them only the letter id can decide.
    const CareMemory a{"fulfilled", "2025-06-03", 3, "tea"};
    const CareMemory b{"fulfilled", "2025-06-05", 5, "map"};
    const CareMemory c{"fulfilled", "2025-06-05", 6, "hat"};
    struct Case {
        const char* name;
        std::vector<Letter> extra;
        std::vector<CareMemory> memories;
        std::optional<CareMemory> learned;
    };
    // Candidates are ranked by number of references, then by later day, then by larger letter id,
    // then by their place in the list. In the first case a is recalled twice and b once, so a wins
    // despite its older day. When a reference differs in kind or day it counts for nothing, both
    // memories stand at zero, and b wins by its later day.
    const std::vector<Case> cases = {
        {"the most references",
         {recalling(20, "2025-06-10", a), recalling(21, "2025-06-11", a), recalling(22, "2025-06-12", b)},
         {a, b, c},
         a},
        {"a reference of another kind does not count",
         {recalling(20, "2025-06-10", CareMemory{"reply", "2025-06-03", 3, "tea"})},
         {a, b},
         b},
        {"a reference must match the day as well",
         {recalling(20, "2025-06-10", CareMemory{"fulfilled", "2025-06-04", 3, "tea"})},
         {a, b},
         b},
        {"no references: the later day, then the larger letter id", {}, {a, c, b}, c},
        {"a full tie: the earlier memory",
         {},
         {CareMemory{"fulfilled", "2025-06-05", 5, "first"}, b},
         CareMemory{"fulfilled", "2025-06-05", 5, "first"}},
        {"a memory of another month, or of a reply, is no candidate",
         {},
         {CareMemory{"fulfilled", "2025-05-30", 3, "tea"}, CareMemory{"reply", "2025-06-03", 3, "tea"}},
         std::nullopt},
        {"a letter without words learned is no candidate",
         {learning(7, "2025-06-07", {{"en", ""}})},
         {CareMemory{"fulfilled", "2025-06-07", 7, "x"}},
         std::nullopt},
        {"nor is a letter the journey lacks",
         {},
         {CareMemory{"fulfilled", "2025-06-07", 99, "x"}},
         std::nullopt},
    };
    for (const Case& test : cases) {
        Fixture fixture;
        fixture.journey.letters = {learning(3, "2025-06-03"), learning(5, "2025-06-05"),
                                   learning(6, "2025-06-05")};
        fixture.journey.letters.insert(fixture.journey.letters.end(), test.extra.begin(), test.extra.end());
        fixture.care.memories = test.memories;
        EXPECT_EQ(fixture.of("2025-06").learned, test.learned) << test.name;
    }

    // Without a care record nothing is learned.
    Fixture fixture;
    // The letter and its memory would make a valid lesson, so the missing care record is the only
    // cause of the empty result. The journal is made directly here because of() would put the
    // fixture's care in place of null.
    fixture.journey.letters = {learning(3, "2025-06-03")};
    fixture.care.memories = {a};
    EXPECT_EQ(MonthlyJournal::make({.month = "2025-06",
                                    .journey = fixture.journey,
                                    .care = nullptr,
                                    .catalog = fixture.catalog,
                                    .now = now,
                                    .calendar = shanghai})
                  .learned,
              std::nullopt);
    // A learning letter that is not delivered yet does not count.
    fixture.journey.letters.front().deliverAt = now.advanced(1);
    // This call does pass the care record with memory a, so the empty result now comes from the
    // letter, which is due one second after now.
    EXPECT_EQ(fixture.of("2025-06").learned, std::nullopt);
}

TEST(MonthlyJournal, MonthsRunFromNowBackToTheJourneysStart) {
    struct Case {
        const char* start;
        // Hides the file's fixed now, so that each case brings its own clock.
        Instant now;
        std::vector<std::string> months;
    };
    // The list starts with the month of now and steps back to the start's month, both included,
    // across the turn of the year. It holds at least the current month, even when the start lies
    // in the future or cannot be parsed. Midnight on February 1 in Shanghai is still 16:00 on
    // January 31 in UTC, so that case gives February first only with the local calendar.
    const std::array cases = {
        Case{"2024-11-20", at("2025-02-03"), {"2025-02", "2025-01", "2024-12", "2024-11"}},
        Case{"2025-02-01", at("2025-02-28"), {"2025-02"}},
        Case{"2025-03-01", at("2025-02-28"), {"2025-02"}},  // a start still to come
        Case{"2025-01-31", at("2025-02-01", 0, 0, 0), {"2025-02", "2025-01"}},
        Case{"someday", at("2025-02-03"), {"2025-02"}},
        // The month of `now` is the local one: 23:30 on the last day of January in Shanghai.
        Case{"2024-12-15", at("2025-01-31", 23, 30), {"2025-01", "2024-12"}},
    };
    for (const Case& c : cases) {
        JourneyState journey;
        journey.startDate = c.start;
        EXPECT_EQ(MonthlyJournal::months(journey, c.now, shanghai), c.months) << c.start;
    }
}

TEST(MonthlyJournal, ADayKeyBelongsToAMonthByItsPrefixAndHyphen) {
    EXPECT_TRUE(MonthlyJournal::contains("2025-06", "2025-06-01"));
    // The prefix matches here, but the next character is "1" where a hyphen must stand.
    EXPECT_FALSE(MonthlyJournal::contains("2025-06", "2025-061"));
    // A bare month key has no hyphen after it and so is not a day of that month.
    EXPECT_FALSE(MonthlyJournal::contains("2025-06", "2025-06"));
    EXPECT_FALSE(MonthlyJournal::contains("2025-6", "2025-06-01"));
    EXPECT_EQ(MonthlyJournal::monthOf("2025-06-01"), "2025-06");
}

}  // namespace
}  // namespace roam
