/*
 * Exercises what CareEngine encloses with a pet's letter: the note about being a regular
 * somewhere, the line a carried item adds, the order of transit notes, whether a day has room for
 * a mishap, and the cities reached after a wish. The echo tests share a fixture that owns the
 * journey, care, context and letter and bundles them into one input. The engine writes its result
 * back into the fixture's letter, so a test prepares the fields first, makes the call, and then
 * reads itemEcho. The other tests call their function directly with small values. Most are tables
 * of cases whose label is printed on failure.
 */
#include "RoamCore/Engines/Care/LetterEnclosures.hpp"

#include <gtest/gtest.h>

#include <array>
#include <optional>
#include <string>
#include <vector>

#include "RoamCore/Content/Catalog/CityCatalog.hpp"

namespace roam {
namespace {

// The names are taken as given, so a city may be built with one language only. The quito and hue
// cases depend on that to reach the name fallback.
City city(std::string id, std::string country, LocalizedText names) {
    City c = City::placeholder(id);
    c.status = "active";
    c.countryCode = std::move(country);
    c.level = "full";
    c.names = std::move(names);
    return c;
}

// The two lists are matched by position: the first English line and the first Chinese line form
// one echo, so they should have the same length and order. The names are just the id, because no
// test here looks at them.
Item item(std::string id, std::vector<std::string> english, std::vector<std::string> chinese,
          bool abroad = false) {
    Item i;
    i.id = std::move(id);
    i.kind = "bag";
    i.names = {{"en", i.id}, {"zh-Hans", i.id}};
    i.echoes = std::map<std::string, std::vector<std::string>>{{"en", std::move(english)},
                                                               {"zh-Hans", std::move(chinese)}};
    // The flag is written only for an item that speaks abroad; otherwise the field keeps its
    // default, as it would for an item that says nothing about it.
    if (abroad)
        i.abroad = true;
    return i;
}

LocalizedText texts(std::string en, std::string zh) {
    return {{"en", std::move(en)}, {"zh-Hans", std::move(zh)}};
}

// Two cities share the country PT, so a letter can be away from the home city and still be in the
// home country. Quito lacks a Chinese name and Hue an English one.
CityCatalog makeCatalog() {
    CityContent cities;
    cities.cities = {city("lisbon", "PT", texts("Lisbon", "里斯本")),
                     city("porto", "PT", texts("Porto", "波尔图")),
                     city("tokyo", "JP", texts("Tokyo", "东京")), city("quito", "EC", {{"en", "Quito"}}),
                     city("hue", "VN", {{"zh-Hans", "顺化"}})};
    CityCatalog::Modules modules;
    modules.regularStamps.notes = {texts("{pet} is a regular in {city} now.", "{pet}成了{city}的常客。")};
    return CityCatalog::build(std::move(cities), std::move(modules));
}

// A letter of a pet from Lisbon, carrying a scarf (one echo line, or two) or a phrasebook that
// speaks only abroad.
struct Fixture {
    CityCatalog catalog = makeCatalog();
    Calendar calendar = Calendar::gregorian("Europe/Lisbon");
    JourneyState journey;
    CareState care;
    DailyLetterContext context;
    RegularStamps::RegularDates dates;
    Letter letter;

    // The default letter is from Porto and carries nothing. A test that expects an item's line
    // must set carriedItem itself.
    Fixture() {
        journey.seed = 20260301;
        // Home is Lisbon, but the abroad rule goes by country: Porto is another city in PT, and
        // the phrasebook stays shut there.
        journey.homeCityId = "lisbon";
        care.petName = "Mochi";
        context.tripItems =
            ItemLibrary::build({item("scarf", {"Scarf one.", "Scarf two."}, {"围巾一。", "围巾二。"}),
                                item("phrasebook", {"Phrase."}, {"短语。"}, true)},
                               {}, {});
        // The id and date come after those of the letters added by told(), which use small ids and
        // the first days of the same month, so those count as earlier.
        letter.id = 10;
        letter.kind = Letter::Kind::daily;
        letter.date = "2026-03-10";
        letter.cityId = "porto";
    }

    // The members are filled by position, so the order here must follow the struct. The input has
    // to refer to the fixture's letter and not to a copy, since the tests read the outcome from
    // that letter after the call.
    CareEngine::EnclosuresInput input() {
        return CareEngine::EnclosuresInput{letter, context, journey, care, catalog, calendar, dates};
    }

    // An earlier letter that already told `echo` of the scarf.
    std::size_t told(std::int64_t id, const LocalizedText& echo) {
        Letter earlier;
        earlier.id = id;
        earlier.kind = Letter::Kind::daily;
        // The id doubles as the day of the month behind a fixed zero, so it must be a single digit
        // from 1 to 9: id 2 gives 2026-03-02, while 12 would give a malformed date.
        earlier.date = "2026-03-0" + std::to_string(id);
        earlier.cityId = "porto";
        earlier.carriedItem = "scarf";
        earlier.itemEcho = echo;
        journey.letters.push_back(earlier);
        // Returns the letter's position in journey.letters, not its id, because that is what
        // lateLetters holds. Later letters are appended, so the position stays valid.
        return journey.letters.size() - 1;
    }
};

// The whole text map is compared, so an extra or absent language fails too. For the unknown city
// the slot becomes empty and the spaces around it stay, which is why the English expectation has
// two spaces before "now".
TEST(LetterEnclosures, ARegularsNoteNamesThePetAndTheCityInEachLanguage) {
    const CityCatalog catalog = makeCatalog();
    struct Case {
        const char* cityId;
        const char* english;
        const char* chinese;
    };
    // A city named in one language only is named so in both; one the catalog lacks goes unnamed.
    constexpr std::array cases{
        Case{"porto", "Mochi is a regular in Porto now.", "Mochi成了波尔图的常客。"},
        Case{"quito", "Mochi is a regular in Quito now.", "Mochi成了Quito的常客。"},
        Case{"hue", "Mochi is a regular in 顺化 now.", "Mochi成了顺化的常客。"},
        Case{"atlantis", "Mochi is a regular in  now.", "Mochi成了的常客。"},
    };
    for (const Case& c : cases) {
        const LocalizedText note = CareEngine::regularNote(c.cityId, "Mochi", catalog);
        EXPECT_EQ(note, texts(c.english, c.chinese)) << c.cityId;
    }
}

TEST(LetterEnclosures, TheCarriedItemsEchoFollowsWhereTheLetterIs) {
    // A marker that is neither an item line nor a hint. Finding it after the call shows that the
    // existing echo was left alone.
    const LocalizedText kept = texts("Kept.", "留着。");
    const LocalizedText hint = texts("Hint.", "提示。");
    const LocalizedText phrase = texts("Phrase.", "短语。");
    // Three outcomes are told apart: the echo is replaced by a line, left at the marker, or
    // cleared. Trace of the road cases: from Porto towards Tokyo the target's country JP differs
    // from PT, so the phrasebook speaks; from Tokyo towards Porto the target is in PT, so it does
    // not.
    struct Case {
        const char* name;
        std::optional<std::string> carried;
        std::string cityId;
        std::optional<std::string> target;
        bool used = false;
        bool combo = false;
        std::optional<std::string> hintedItem;  // the arrival's departure hint on the letter's day
        std::optional<LocalizedText> expected;
    };
    const std::array cases{
        Case{"an abroad thing stays shut at home", "phrasebook", "porto", {}, false, false, {}, kept},
        Case{"an abroad thing speaks abroad", "phrasebook", "tokyo", {}, false, false, {}, phrase},
        Case{"on the road the target counts", "phrasebook", "porto", "tokyo", false, false, {}, phrase},
        Case{"a road home is no road abroad", "phrasebook", "tokyo", "porto", false, false, {}, kept},
        Case{"an item used on the trip says nothing more", "phrasebook", "tokyo", {}, true, false, {}, kept},
        Case{"no item, no echo of one", {}, "tokyo", {}, false, false, {}, kept},
        Case{"bag chemistry leaves no room", "phrasebook", "tokyo", {}, false, true, {}, std::nullopt},
        Case{"the departure hint's own line", "phrasebook", "porto", {}, true, false, "phrasebook", hint},
        Case{"a hint of another item is not this one's",
             "phrasebook",
             "tokyo",
             {},
             false,
             false,
             "scarf",
             phrase},
    };
    for (const Case& c : cases) {
        Fixture f;
        f.letter.carriedItem = c.carried;
        f.letter.cityId = c.cityId;
        f.letter.transitTargetId = c.target;
        f.letter.arrivals = {c.cityId};
        // Filled before the call so that "nothing to add" and "cleared" give different results;
        // with an empty start both would read as nullopt.
        f.letter.itemEcho = kept;
        // Dereferences the carried item, so a case with used set must also name one. Both such
        // cases carry the phrasebook.
        if (c.used)
            f.context.usedItems.insert(*c.carried);
        // An empty find is enough: its presence decides, and it removes even an echo that was
        // already there.
        if (c.combo)
            f.letter.bagCombo = BagComboFind{};
        // The hint is stored under the letter's own date, which creates that day's record. When it
        // names the carried item its line wins, even in the home country and after the item was
        // used; when it names the scarf, the phrasebook follows the usual rules.
        if (c.hintedItem)
            f.journey.days[f.letter.date].arrivalDepartureHint = DepartureHint{*c.hintedItem, {}, hint};
        CareEngine::echoCarriedItem(f.input());
        EXPECT_EQ(f.letter.itemEcho, c.expected) << c.name;
    }
}

// A bag item's lines are scenes on the ground: a letter written on the road tells one, a letter written in
// the air or at sea does not (a stool set up beside a street painter, told from a flight).
TEST(LetterEnclosures, TheCarriedItemsEchoIsToldOnlyOnTheGround) {
    const LocalizedText phrase = texts("Phrase.", "短语。");
    struct Case {
        std::optional<TransitTerrain> terrain;
        std::optional<LocalizedText> expected;
    };
    for (const Case& c : {Case{std::nullopt, phrase}, Case{TransitTerrain::land, phrase},
                          Case{TransitTerrain::air, std::nullopt}, Case{TransitTerrain::sea, std::nullopt}}) {
        Fixture f;
        f.letter.carriedItem = "phrasebook";
        // The letter stands in Porto, where the phrasebook would be silent. The target in Japan
        // makes it eligible, so terrain is the one thing that can silence it in this table.
        f.letter.transitTargetId = "tokyo";
        f.letter.terrain = c.terrain;
        CareEngine::echoCarriedItem(f.input());
        // A letter without terrain is printed as -1, which keeps it apart from the enum values in
        // a failure message.
        EXPECT_EQ(f.letter.itemEcho, c.expected) << (c.terrain ? static_cast<int>(*c.terrain) : -1);
    }
}

TEST(LetterEnclosures, AnItemsEchoLinesComeRoundInTurn) {
    const LocalizedText one = texts("Scarf one.", "围巾一。");
    const LocalizedText two = texts("Scarf two.", "围巾二。");
    // With told as two then one and nothing recent, the newest line is "one", so "two" comes next.
    // With both recent, the older of the two returns: one then two gives "one" again.
    struct Case {
        const char* name;
        std::vector<LocalizedText> told;  // by earlier letters, oldest first
        bool lately = false;              // all of them in the last sixty days
        LocalizedText expected;
    };
    const std::array cases{
        // The newest earlier line, however old, is passed over.
        Case{"the newest was one", {two, one}, false, two},
        Case{"the newest was two", {one, two}, false, one},
        // Both told lately: the one told longest ago comes back.
        Case{"one told longest ago", {one, two}, true, one},
        Case{"two told longest ago", {two, one}, true, two},
    };
    for (const Case& c : cases) {
        Fixture f;
        f.letter.carriedItem = "scarf";
        // Position in the list becomes id and date: the first entry gets id 1 and 2026-03-01, the
        // second id 2 and 2026-03-02. Listing oldest first therefore sets which line counts as
        // newest.
        for (std::size_t at = 0; at < c.told.size(); ++at) {
            const std::size_t position = f.told(static_cast<std::int64_t>(at) + 1, c.told[at]);
            if (c.lately)
                f.context.lateLetters.push_back(position);
        }
        CareEngine::echoCarriedItem(f.input());
        EXPECT_EQ(f.letter.itemEcho, c.expected) << c.name;
    }
}

// The result follows a fixed reading order and skips absent notes. The held note is set first and
// the friend's note last, so an order taken from the assignments would fail.
TEST(LetterEnclosures, TransitNotesReadCompanionThenFriendThenPosteRestante) {
    Letter letter;
    EXPECT_TRUE(CareEngine::transitNoteTexts(letter).empty());
    letter.posteRestante = LetterFriendNote{};
    letter.posteRestante->texts = texts("Held.", "待领。");
    letter.companion = LetterTransitCompanion{};
    letter.companion->texts = texts("Beside me.", "同行。");
    EXPECT_EQ(CareEngine::transitNoteTexts(letter),
              (std::vector<LocalizedText>{texts("Beside me.", "同行。"), texts("Held.", "待领。")}));
    letter.friendNote = LetterFriendNote{};
    letter.friendNote->texts = texts("A friend.", "朋友。");
    EXPECT_EQ(CareEngine::transitNoteTexts(letter),
              (std::vector<LocalizedText>{texts("Beside me.", "同行。"), texts("A friend.", "朋友。"),
                                          texts("Held.", "待领。")}));
}

// The rows after the first switch on one obstacle apiece, which shows that a single one is enough
// to take the room away.
TEST(LetterEnclosures, OnlyAPlainDayHasRoomForAMishap) {
    struct Case {
        const char* name;
        bool promiseDue = false;
        bool replyArc = false;
        bool revisit = false;
        bool revisitStory = false;
        bool festival = false;
        bool plain = false;
    };
    constexpr std::array cases{
        Case{"nothing else", false, false, false, false, false, true},
        Case{"a promise kept", true, false, false, false, false, false},
        Case{"a reply arc", false, true, false, false, false, false},
        Case{"a revisit", false, false, true, false, false, false},
        Case{"an arrival's revisit story", false, false, false, true, false, false},
        Case{"a festival", false, false, false, false, true, false},
    };
    for (const Case& c : cases) {
        Letter letter;
        if (c.replyArc)
            letter.replyArc = LetterReplyArc{};
        if (c.revisit)
            letter.isRevisit = true;
        // An arrival story is added in every case, including the plain one. That shows an ordinary
        // arrival leaves the day plain, and only the story's revisit mark spoils it.
        letter.arrivalStories.push_back(Letter::ArrivalStory{});
        letter.arrivalStories.back().isRevisit = c.revisitStory;
        // The list is present but empty: having the field set already counts as a festival,
        // whatever its size.
        if (c.festival)
            letter.festivalVisits = std::vector<FestivalVisit>{};
        EXPECT_EQ(CareEngine::isPlainDay(letter, c.promiseDue), c.plain) << c.name;
    }
}

// Offsets are zero-based positions in the arrivals, and the result keeps the order of the offsets:
// 2 then 0 gives Tokyo, then Porto. Positions outside the list are dropped, so of -1, 0, 3 and 7
// over three arrivals only 0 survives.
TEST(LetterEnclosures, TheCitiesAfterAWishAreTheArrivalsAtItsOffsets) {
    const std::vector<std::string> arrivals{"porto", "lisbon", "tokyo"};
    struct Case {
        std::vector<std::int64_t> offsets;
        std::vector<std::string> cities;
    };
    const std::array cases{
        Case{{}, {}},
        Case{{1, 2}, {"lisbon", "tokyo"}},
        Case{{2, 0}, {"tokyo", "porto"}},
        Case{{-1, 0, 3, 7}, {"porto"}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CareEngine::citiesAfterWish(c.offsets, arrivals), c.cities);
    // With no arrivals even offset 0 is out of range and must give an empty list.
    EXPECT_TRUE(CareEngine::citiesAfterWish({0}, {}).empty());
}

}  // namespace
}  // namespace roam
