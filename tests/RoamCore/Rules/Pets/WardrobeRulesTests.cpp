/*
 * Runs the wardrobe rules over clothes from the shipped content and checks which items a pet comes
 * to own, wear and show. A Fixture holds the care state, the letters and the catalog; reconcile
 * compares them with a moment in time and adds whatever has fallen due to care.wardrobe. Gifts
 * come from bond points, festivals, friends met and counted daily letters, and an item once owned
 * stays owned, so the order of calls within a test matters. The later tests cover toggling clothes
 * on and off, and what happens to stored ids that the content does not know.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <filesystem>

#include "RoamCore/Content/Catalog/CityCatalog.hpp"
#include "RoamCore/Rules/Pets/WardrobeRules.hpp"
#include "RoamCore/Support/ContentFile.hpp"
#include "RoamCore/Support/DayKey.hpp"
#include "tests/RoamCore/Support/ContentFixture.hpp"
#include "tools/support/SourceDir.hpp"

namespace roam {
namespace {

// The expectations below name real shipped items and friends, so editing the content under this
// folder can change the outcome of these tests.
const std::filesystem::path shipped = std::filesystem::path(TALLYROAM_SOURCE_DIR) / "Resources/Content";

// The continent is what the reward rules look at: a letter from this city earns the regional item
// of that continent, as Paris in Europe leads to the beret.
City cityOn(std::string id, std::string continent) {
    City city = City::placeholder(id);
    city.status = "active";
    city.continent = std::move(continent);
    city.names = {{"en", "Town"}};
    return city;
}

// Dates are keyed by the year the festival starts in, so "2026-10-31" is stored under "2026".
// Braced initialisers are evaluated from left to right, which is why substr can still read start
// before it is moved into the window.
FestivalContent::Festival festival(std::string id, std::string start, std::string end) {
    FestivalContent::Festival f;
    f.id = std::move(id);
    f.names = {{"en", "Fest"}, {"zh-Hans", "节"}};
    f.dates = {{start.substr(0, 4), FestivalContent::Window{std::move(start), std::move(end)}}};
    return f;
}

// The shipped clothes, a city in Europe and one in Asia, and Halloween in 2026.
CityCatalog catalogOf(PetCatalog pets) {
    CityCatalog::Modules modules;
    modules.pets = std::move(pets);
    modules.festivals.version = 1;
    modules.festivals.festivals = {festival("halloween", "2026-10-31", "2026-10-31")};
    CityContent cities;
    cities.cities = {cityOn("paris", "europe"), cityOn("kyoto", "asia"), cityOn("lima", "south-america")};
    return CityCatalog::build(std::move(cities), std::move(modules));
}

// One pet's world for a test. The care state and the letters persist between reconcile calls, so a
// test can walk forward through the days; a case that needs a clean start must make a new Fixture.
struct Fixture {
    // Members are initialised in the order they are declared, and both care and at() use the
    // calendar, so it has to stay above care.
    Calendar calendar = Calendar::gregorian("UTC");
    CityCatalog catalog = catalogOf(PetCatalog(shipped));
    CareState care{"Tripp", PetID{"pigeon"}, "2026-01-05", calendar};
    std::vector<Letter> letters;
    // Counts daily letters apart from letters.size(), so their ids stay consecutive even after a
    // test has inserted letters of other kinds.
    std::int64_t dailyLetters = 0;

    // The result is dereferenced unchecked, so day must be a key that DayKey::date can parse.
    Instant at(const std::string& day) const { return *DayKey::date(day, calendar); }

    // Changes care in place and returns the ids of the friends whose gift was granted by this very
    // call. Other gifts, such as the bond scarf, show only in the wardrobe. The moment used is
    // twelve hours into the day.
    std::set<std::string> reconcile(const std::string& day) {
        return WardrobeRules::reconcile(care,
                                        {letters, at(day).advanced(12 * 3600), catalog, calendar, calendar});
    }
    // `count` daily letters numbered from 1, delivered on consecutive days from 2026-02-01.
    void addDailyLetters(int count, const std::string& city = "paris") {
        for (int i = 0; i < count; ++i) {
            Letter letter;
            letter.id = ++dailyLetters;
            letter.kind = Letter::Kind::daily;
            letter.cityId = city;
            // The offset counts every letter in the list, not just the daily ones. With 14 daily
            // and 4 other letters present, the next one arrives 18 days after 2026-02-01, on
            // 2026-02-19.
            letter.deliverAt = at("2026-02-01").advanced(86400.0 * static_cast<double>(letters.size()));
            letters.push_back(letter);
        }
    }
    // Treats a wardrobe that was never created like an empty one. Tests that care about the
    // difference look at care.wardrobe itself.
    std::set<std::string> owned() const {
        return care.wardrobe ? care.wardrobe->owned : std::set<std::string>{};
    }
};

TEST(WardrobeRules, TheBondScarfArrivesWithTheThirdHeart) {
    struct Case {
        std::int64_t points;
        bool scarf;
    };
    // 59 and 60 sit on either side of the threshold, which is inclusive.
    constexpr std::array cases{Case{0, false}, Case{59, false}, Case{60, true}, Case{900, true}};
    for (const Case& c : cases) {
        Fixture f;
        f.care.bond->points = c.points;
        EXPECT_TRUE(f.reconcile("2026-03-01").empty());
        // Below the threshold the wardrobe is not created at all, rather than created empty.
        EXPECT_EQ(f.care.wardrobe.has_value(), c.scarf) << c.points;
        if (c.scarf) {
            EXPECT_EQ(*f.care.wardrobe, WardrobeState::make({"trial-scarf"}, {}));
        }
    }

    // Content without the scarf grants nothing, however close the bond.
    Fixture f;
    f.care.bond->points = 900;
    f.catalog = catalogOf(PetCatalog{});
    f.reconcile("2026-03-01");
    EXPECT_FALSE(f.care.wardrobe);
}

TEST(WardrobeRules, FestivalAndFriendGiftsFallDueOnTheirDays) {
    Fixture f;
    f.reconcile("2026-10-30");
    EXPECT_FALSE(f.care.wardrobe);
    // The festival window starts and ends on this day, so a one-day festival still gives its hat
    // on that day.
    f.reconcile("2026-10-31");
    EXPECT_EQ(f.owned(), (std::set<std::string>{"pumpkin-hat"}));
    // Once owned it stays owned after the festival; the lantern's festival is not in this content.
    f.reconcile("2026-11-02");
    EXPECT_EQ(f.owned(), (std::set<std::string>{"pumpkin-hat"}));

    // Each shipped friend sends clothes; the fox's scarf comes to a friend met two months before.
    f.care.metFriends = std::vector<CareState::MetFriend>{{"fiona-fox", "2026-09-01", std::nullopt, 7}};
    // From 2026-09-01 to 2026-11-02 is 62 days, well past the 30-day wait, so the gift is granted
    // late rather than lost.
    EXPECT_EQ(f.reconcile("2026-11-02"), (std::set<std::string>{"fiona-fox"}));
    EXPECT_EQ(f.owned(), (std::set<std::string>{"pumpkin-hat", "gift-fiona-fox"}));
    EXPECT_EQ(WardrobeRules::friendGiftItemID("fiona-fox"), "gift-fiona-fox");
    // The prefix alone yields an empty friend id, which differs from the nullopt given for an item
    // without the prefix.
    EXPECT_EQ(WardrobeRules::friendID("gift-"), "");
    EXPECT_EQ(WardrobeRules::friendID("gift-fiona-fox"), "fiona-fox");
    EXPECT_EQ(WardrobeRules::friendID("beret"), std::nullopt);
    EXPECT_EQ(WardrobeRules::festivalID("knit-cap"), "christmas");
    EXPECT_EQ(WardrobeRules::regionalItemID("south-america"), "bandana");
    EXPECT_EQ(WardrobeRules::regionalItemID("antarctica"), std::nullopt);
    // Pins the size of the list, so adding or removing a new item means changing this number too.
    EXPECT_EQ(WardrobeRules::newItemIDs().size(), 7u);
}

TEST(WardrobeRules, AFriendsGiftComesThirtyDaysAfterTheMeeting) {
    Fixture f;
    // The second friend has a meeting date that does not parse. He gets no gift, and he must not
    // stop the fox's from arriving.
    f.care.metFriends = std::vector<CareState::MetFriend>{{"fiona-fox", "2026-03-01", std::nullopt, 7},
                                                          {"gaspar-gull", "not-a-day", std::nullopt, 8}};
    EXPECT_TRUE(f.reconcile("2026-03-30").empty());  // 29 days
    EXPECT_FALSE(f.care.wardrobe);
    EXPECT_EQ(f.reconcile("2026-03-31"), (std::set<std::string>{"fiona-fox"}));  // 30 days
    EXPECT_EQ(f.owned(), (std::set<std::string>{"gift-fiona-fox"}));
    // The gift is already owned, so the friend is not reported a second time.
    EXPECT_TRUE(f.reconcile("2026-04-01").empty());
}

// Every friend of the shipped content sends clothes a pet can wear: an item the player may own, named in
// both languages, with a picture for every form, and a note in the friend's voice for the days after.
TEST(WardrobeRules, EveryShippedFriendSendsClothesToWear) {
    // Loads the whole catalog, because catalogOf fills in only pets, festivals and cities and
    // leaves the friends out.
    const CityCatalog catalog = CityCatalog::load(shipped, shipped);
    // Without this check an empty friend list would skip the loop and pass.
    ASSERT_FALSE(catalog.friends().friends.empty());
    for (const FriendContent::Entry& entry : catalog.friends().friends) {
        SCOPED_TRACE(entry.id);
        const std::string id = WardrobeRules::friendGiftItemID(entry.id);
        const auto& items = catalog.pets().playerWardrobe();
        const auto item =
            std::find_if(items.begin(), items.end(), [&](const WardrobeItem& i) { return i.id == id; });
        // Must be an ASSERT: the lines below dereference the iterator.
        ASSERT_NE(item, items.end());
        for (const char* language : {"en", "zh-Hans"})
            EXPECT_FALSE(item->names.at(language).empty()) << language;
        for (const PetForm form : {PetForm::hatchling, PetForm::juvenile, PetForm::teen})
            EXPECT_FALSE(item->sprite(form).rows.empty());
        EXPECT_TRUE(entry.wardrobeGiftNote.has_value());
    }
}

// A gift needs its item in the content: the shipped wardrobe without the fox's scarf grants nothing.
TEST(WardrobeRules, AFriendsGiftThatTheContentLacksIsNeverGranted) {
    // Builds a copy of the pet content that differs from the shipped one by a single wardrobe
    // item, so a refusal can only come from that item.
    const test::ContentDirectory dir;
    for (const char* folder : {"pets", "sprites"})
        std::filesystem::copy(shipped / folder, dir.path() / folder,
                              std::filesystem::copy_options::recursive);
    Json wardrobe = parseJson(readContentFile(shipped / "wardrobe.json"));
    Json kept = Json::array();
    for (const Json& item : wardrobe["items"])
        if (item["id"] != "gift-fiona-fox")
            kept.push_back(item);
    wardrobe["items"] = kept;
    dir.write("wardrobe.json", wardrobe.dump());

    Fixture f;
    f.catalog = catalogOf(PetCatalog(dir.path()));
    f.care.metFriends = std::vector<CareState::MetFriend>{{"fiona-fox", "2026-03-01", std::nullopt, 7}};
    // 61 days after the meeting the gift is long overdue, so time is not what holds it back.
    EXPECT_TRUE(f.reconcile("2026-05-01").empty());
    EXPECT_FALSE(f.care.wardrobe);
}

TEST(WardrobeRules, RewardLettersCarryTheHatTheBackpackAndTheRegionalItems) {
    Fixture f;
    // One letter short of the first reward, so if just one of the extras below were counted, the
    // hat would appear too early.
    f.addDailyLetters(14);
    // Letters that do not count: another kind, an encounter photo, a fulfilled reply, a repeated id.
    Letter departure;
    departure.id = 1000;
    departure.kind = Letter::Kind::departure;
    Letter photo = f.letters[0];
    photo.id = 1001;
    photo.encounter = EncounterPhoto{};
    Letter replied = f.letters[0];
    replied.id = 1002;
    replied.fulfilledReplyId = "r";
    // Carries id 4 a second time with a later delivery; a repeated id counts once.
    Letter again = f.letters[3];
    again.deliverAt = again.deliverAt.advanced(3600);
    f.letters.insert(f.letters.end(), {departure, photo, replied, again});
    EXPECT_TRUE(WardrobeRules::letterRewards(f.letters, f.catalog).empty());

    // The 15th reward letter is delivered a minute after now: no hat yet.
    f.addDailyLetters(1);
    // letterRewards takes no clock. It is reconcile that holds a reward back until its letter is
    // delivered, so these calls pass exact moments instead of using the day-based helper.
    const Instant now = f.letters.back().deliverAt.advanced(-60);
    WardrobeRules::reconcile(f.care, {f.letters, now, f.catalog, f.calendar, f.calendar});
    EXPECT_FALSE(f.care.wardrobe);
    WardrobeRules::reconcile(f.care, {f.letters, now.advanced(120), f.catalog, f.calendar, f.calendar});
    EXPECT_EQ(f.owned(), (std::set<std::string>{"trial-hat"}));

    // Up to the 110th: the 50th is from Europe, the 70th from a city the catalog lacks (the first row
    // left), the 90th from South America, the 110th takes the last row whatever its city.
    f.addDailyLetters(95);
    // Daily ids run from 1 to 110 without gaps and the uncounted letters have ids from 1000 up or
    // repeat one, so a letter's id equals its place among the reward letters.
    for (Letter& letter : f.letters) {
        if (letter.id == 70)
            letter.cityId = "atlantis";
        if (letter.id == 90)
            letter.cityId = "lima";
        if (letter.id == 110)
            letter.cityId = "kyoto";
    }
    const std::vector<WardrobeRules::LetterReward> rewards =
        WardrobeRules::letterRewards(f.letters, f.catalog);
    std::vector<std::pair<std::int64_t, std::string>> seen;
    for (const WardrobeRules::LetterReward& r : rewards)
        seen.emplace_back(r.letter->id, r.itemID);
    EXPECT_EQ(seen, (std::vector<std::pair<std::int64_t, std::string>>{{15, "trial-hat"},
                                                                       {30, "trial-backpack"},
                                                                       {50, "beret"},
                                                                       {70, "bamboo-hat"},
                                                                       {90, "bandana"},
                                                                       {110, "straw-sun-hat"}}));

    // Every letter has been delivered by now, so one call catches up on all six rewards. Halloween
    // is over and the pumpkin hat is absent: a festival gift is not granted after its window.
    f.reconcile("2026-12-31");
    EXPECT_EQ(f.owned(), (std::set<std::string>{"trial-hat", "trial-backpack", "beret", "bamboo-hat",
                                                "bandana", "straw-sun-hat"}));
    const std::map<std::int64_t, WardrobeItem> enclosed =
        WardrobeRules::attachments(f.letters, *f.care.wardrobe, f.catalog);
    ASSERT_EQ(enclosed.size(), 6u);
    EXPECT_EQ(enclosed.at(50).id, "beret");
    // A letter encloses its reward only if the wardrobe owns the item, so a wardrobe holding just
    // the scarf leaves every letter without one.
    EXPECT_TRUE(
        WardrobeRules::attachments(f.letters, WardrobeState::make({"trial-scarf"}, {}), f.catalog).empty());
}

TEST(WardrobeRules, ToggleWearsOneOwnedItemPerSlot) {
    const PetCatalog pets(shipped);
    WardrobeState state = WardrobeState::make({"beret", "trial-hat", "red-scarf"}, {});
    struct Step {
        std::string_view item;
        std::map<std::string, std::string> equipped;
    };
    // All steps act on the same state, so each expected map builds on the one before it.
    const std::array steps{
        Step{"beret", {{"head", "beret"}}},
        Step{"red-scarf", {{"head", "beret"}, {"neck", "red-scarf"}}},
        Step{"trial-hat", {{"head", "trial-hat"}, {"neck", "red-scarf"}}},  // replaces the beret
        Step{"trial-hat", {{"neck", "red-scarf"}}},                         // takes it off
        Step{"knit-cap", {{"neck", "red-scarf"}}},                          // not owned
        Step{"raincoat", {{"neck", "red-scarf"}}},                          // not a player item
    };
    // Makes the raincoat owned, so the last step is refused because it is no player item and not
    // for lack of ownership.
    state.owned.insert("raincoat");
    for (const Step& step : steps) {
        WardrobeRules::toggle(step.item, state, pets);
        EXPECT_EQ(state.equipped, step.equipped) << step.item;
    }
}

TEST(WardrobeRules, ItemsTheContentLacksStayStoredButAreNeverShown) {
    const PetCatalog pets(shipped);
    WardrobeState state;
    state.owned = {"beret", "moon-boots", "red-scarf", "raincoat"};
    // Each entry but the scarf fails in its own way: an unknown item, a beret in the wrong slot,
    // an item players cannot own, and a slot name that does not exist.
    state.equipped = {{"head", "moon-boots"},
                      {"neck", "red-scarf"},
                      {"back", "beret"},
                      {"body", "raincoat"},
                      {"tail", "beret"}};
    // wearing() has no catalog to consult, so it filters by slot name alone: the unknown boots and
    // the misplaced beret pass, while "body" and "tail" drop out.
    EXPECT_EQ(state.wearing(), (std::map<WardrobeSlot, std::string>{{WardrobeSlot::head, "moon-boots"},
                                                                    {WardrobeSlot::neck, "red-scarf"},
                                                                    {WardrobeSlot::back, "beret"}}));
    // Only the scarf is a known player item worn in its own slot.
    EXPECT_EQ(WardrobeRules::shownWearing(state, pets),
              (std::map<WardrobeSlot, std::string>{{WardrobeSlot::neck, "red-scarf"}}));
    // Toggling an unknown id keeps it; reconciling keeps it; saving keeps it.
    const WardrobeState before = state;
    WardrobeRules::toggle("moon-boots", state, pets);
    EXPECT_EQ(state, before);
    const WardrobeState back = decodeJson<WardrobeState>(Json(state), JsonPath{});
    EXPECT_EQ(back, state);

    Fixture f;
    f.care.wardrobe = state;
    f.care.bond->points = 60;
    f.reconcile("2026-03-01");
    // A grant adds to the stored set instead of rebuilding it from the catalog, and the equipped
    // map comes through whole, unknown slot names included.
    EXPECT_TRUE(f.care.wardrobe->owned.contains("moon-boots"));
    EXPECT_TRUE(f.care.wardrobe->owned.contains("trial-scarf"));
    EXPECT_EQ(f.care.wardrobe->equipped, state.equipped);
}

}  // namespace
}  // namespace roam
