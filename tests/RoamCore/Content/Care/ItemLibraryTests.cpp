/*
 * Checks how the item library sorts, indexes and filters items, how a letter's souvenir is rolled
 * and picked from it, and how a carried item's echo lines are chosen. A drop first rolls a rarity
 * from the seed, letter id and pity, then takes the first non-empty candidate list of that rarity,
 * then picks from it by a second key. Nothing here is random between runs: the tests recompute the
 * keys or search for letter ids that roll what they need. Most library tests share one small
 * fixture, so adding an item to it shifts the expected lists, counts and picks.
 */
#include <gtest/gtest.h>

#include <array>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "RoamCore/Aggregates/Care/CareState.hpp"
#include "RoamCore/Aggregates/Letters/Letter.hpp"
#include "RoamCore/Content/Care/ItemLibrary.hpp"
#include "RoamCore/Records/Care/ItemEcho.hpp"
#include "RoamCore/Rules/Care/ItemDropRules.hpp"
#include "RoamCore/Support/LocalizedText.hpp"
#include "RoamCore/Support/Random.hpp"

namespace roam {
namespace {

// Changing it changes which letters roll which rarity; the tests find their letters by search, so
// they don't depend on particular ids.
constexpr std::uint32_t seed = 0xC0FFEE11;

// Left out, rarity and city stay unset, which for a souvenir means generic and missing from the
// rarity index.
Item item(std::string id, std::string kind, std::optional<std::string> rarity = std::nullopt,
          std::optional<std::string> cityId = std::nullopt) {
    Item made;
    made.id = std::move(id);
    made.kind = std::move(kind);
    made.rarity = std::move(rarity);
    made.cityId = std::move(cityId);
    made.icon = "shell";
    made.names = {{"zh-Hans", "纪念品"}, {"en", "Souvenir"}};
    made.descriptions = made.names;
    return made;
}

Item sourced(std::string id, std::string source) {
    Item made = item(std::move(id), "souvenir", "common");
    made.source = std::move(source);
    return made;
}

// Common, cityless and without a source, so it competes with the generic souvenirs whenever
// sponsors are on.
Item sponsored(std::string id) {
    Item made = item(std::move(id), "souvenir", "common");
    made.sponsor = Sponsor{"acme", {{"zh-Hans", "合作"}, {"en", "Partner"}}};
    return made;
}

// Given out of order on purpose.
std::vector<Item> fixtureItems() {
    // Kyoto has a common and a rare souvenir but no uncommon one, and Lisbon has none, so letters
    // there fall through to the generic items. With sponsors on there are three generic commons:
    // g-common-1, g-common-2 and s-common.
    return {item("kyoto-rare", "souvenir", "rare", "kyoto"),
            item("g-common-2", "souvenir", "common"),
            item("kyoto-common", "souvenir", "common", "kyoto"),
            sourced("postcard-common", "postcard"),
            item("g-rare", "souvenir", "rare"),
            item("g-common-1", "souvenir", "common"),
            item("g-uncommon", "souvenir", "uncommon"),
            item("no-rarity", "souvenir"),
            item("sketchbook", "bag"),
            item("tea", "menu"),
            sponsored("s-common")};
}

ItemLibrary fixtureLibrary() {
    // The box ids name no item of the fixture; building keeps them as given.
    return ItemLibrary::build(fixtureItems(), BoxContents{{"box-a"}, {"old-camera"}}, {});
}

std::vector<std::string> ids(std::span<const Item> items) {
    std::vector<std::string> out;
    for (const Item& i : items)
        out.push_back(i.id);
    return out;
}

// The first letter id from 1 on whose roll, without pity, gives the rarity.
std::int64_t letterRolling(const std::string& rarity, std::int64_t from = 1) {
    // The loop ends only on a hit, so the rarity must be one of the three that can be rolled.
    // Passing the last hit plus one as the start walks on to the next such letter.
    for (std::int64_t id = from;; ++id)
        if (ItemDropRules::rarity(seed, id, 0) == rarity)
            return id;
}

Letter letterIn(std::string cityId, std::int64_t id) {
    Letter letter;
    letter.id = id;
    letter.cityId = std::move(cityId);
    return letter;
}

// Pity is set directly, so a test can place it on either side of the threshold without playing
// through earlier drops.
CareState careOwning(std::vector<std::string> souvenirIds, std::int64_t pity = 0) {
    CareState care("Mochi", PetID{"cat"}, "2026-03-02", Calendar::gregorian("UTC"));
    for (std::string& id : souvenirIds)
        care.souvenirs.push_back({std::move(id), std::nullopt, std::nullopt, false, std::nullopt});
    care.pity = pity;
    return care;
}

StoryRewards listing(std::vector<std::string> itemIds) {
    StoryRewards rewards;
    rewards.itemIds = std::move(itemIds);
    return rewards;
}

TEST(ItemLibrary, SortsItemsAndIndexesOnlyTravelSouvenirsByRarity) {
    const ItemLibrary library = fixtureLibrary();
    const std::vector<std::string> all = ids(library.all());
    EXPECT_TRUE(std::is_sorted(all.begin(), all.end()));
    EXPECT_EQ(all.size(), fixtureItems().size());
    // The index leaves out postcard-common, which has a source, and no-rarity, but keeps the
    // sponsored item: sponsors are filtered at the drop, not when the library is built.
    EXPECT_EQ(ids(library.travelSouvenirs("common")),
              (std::vector<std::string>{"g-common-1", "g-common-2", "kyoto-common", "s-common"}));
    EXPECT_EQ(ids(library.travelSouvenirs("uncommon")), std::vector<std::string>{"g-uncommon"});
    EXPECT_EQ(ids(library.travelSouvenirs("rare")), (std::vector<std::string>{"g-rare", "kyoto-rare"}));
    // An unknown rarity gives an empty list, not an error.
    EXPECT_TRUE(library.travelSouvenirs("legendary").empty());
    ASSERT_NE(library.find("tea"), nullptr);
    EXPECT_EQ(library.find("tea")->kind, "menu");
    EXPECT_EQ(library.find("coffee"), nullptr);
    EXPECT_EQ(library.boxes().bagItemIds, std::vector<std::string>{"old-camera"});
}

TEST(ItemLibrary, RepeatedIdKeepsTheFirstItemGiven) {
    Item first = item("shell", "souvenir", "common");
    Item second = item("shell", "souvenir", "rare");
    const ItemLibrary library =
        ItemLibrary::build({first, item("amber", "souvenir", "rare"), second}, {}, {});
    // The second "shell" must vanish from the rarity index as well as from the list. Were the
    // index filled before repeats are dropped, "shell" would still turn up among the rares.
    EXPECT_EQ(library.all().size(), 2u);
    EXPECT_EQ(library.find("shell")->rarity, "common");
    EXPECT_EQ(ids(library.travelSouvenirs("rare")), std::vector<std::string>{"amber"});
}

TEST(ItemLibrary, TripAvailabilityKeepsLocalAndNamedHubItems) {
    const ItemLibrary local = fixtureLibrary();
    // With no remote items there is nothing to filter, so the library is shared instead of
    // rebuilt, whatever ids are named.
    EXPECT_TRUE(local.availableForTrip({"anything"}).sharesStorage(local));

    std::vector<Item> items = fixtureItems();
    items.push_back(item("hub-a", "souvenir", "common", "kyoto"));
    items.push_back(item("hub-b", "souvenir", "rare", "kyoto"));
    // The third argument marks ids as remote. The items themselves sit in the same list as the
    // local ones.
    const ItemLibrary merged = ItemLibrary::build(items, BoxContents{{"box-a"}, {}}, {"hub-a", "hub-b"});
    EXPECT_TRUE(merged.isRemote("hub-a"));
    EXPECT_FALSE(merged.isRemote("g-rare"));

    // Naming an id lets a remote item through: hub-b stays, hub-a goes, and "unknown" matches
    // nothing and does no harm.
    const ItemLibrary trip = merged.availableForTrip({"hub-b", "unknown"});
    EXPECT_FALSE(trip.sharesStorage(merged));
    EXPECT_EQ(trip.find("hub-a"), nullptr);
    ASSERT_NE(trip.find("hub-b"), nullptr);
    // What is left counts as local, so the trip's library carries no remote marks. Its size is the
    // 11 fixture items plus hub-b, 12 in all.
    EXPECT_TRUE(trip.remoteIDs().empty());
    EXPECT_EQ(trip.all().size(), fixtureItems().size() + 1);
    EXPECT_EQ(trip.boxes(), merged.boxes());
    EXPECT_EQ(merged.availableForTrip({}).all().size(), fixtureItems().size());
}

TEST(ItemDropRules, RollsFiveTwentyFiveSeventyInAHundred) {
    // The roll is the first SplitMix64 output of the salted letter key, modulo 100.
    std::map<std::string, int> counts;
    // Ten thousand ids, starting below zero to cover negative letters too. The cast to unsigned
    // wraps by definition, so those keys are well defined.
    for (std::int64_t id = -200; id < 9800; ++id) {
        const std::uint64_t key =
            seedKey(seed, static_cast<std::uint64_t>(id)) ^ SplitMix64::value(ItemDropRules::raritySalt);
        const std::uint64_t r = SplitMix64::firstOutput(key) % 100;
        // Rolls 0 to 4 are rare (5), 5 to 29 uncommon (25) and 30 to 99 common (70).
        const std::string expected = r < 5 ? "rare" : r < 30 ? "uncommon" : "common";
        const std::string rolled = ItemDropRules::rarity(seed, id, 0);
        ASSERT_EQ(rolled, expected) << id;
        ++counts[rolled];
    }
    // Five per cent of 10,000 is 500. The exact check above compares single rolls, while these
    // bounds show that the rolls are also spread as the shares promise.
    EXPECT_NEAR(counts["rare"], 500, 100);
    EXPECT_NEAR(counts["uncommon"], 2500, 200);
    EXPECT_NEAR(counts["common"], 7000, 250);
}

TEST(ItemDropRules, PityAboveSevenAlwaysRollsRare) {
    // The threshold lies between 7 and 8: at 7, and for a negative pity, the letter keeps its
    // normal roll, while 8 and anything tested above it gives a rare.
    for (std::int64_t id = 1; id <= 300; ++id) {
        EXPECT_EQ(ItemDropRules::rarity(seed, id, 8), "rare");
        EXPECT_EQ(ItemDropRules::rarity(seed, id, 1000), "rare");
        const std::string unpitied = ItemDropRules::rarity(seed, id, 0);
        EXPECT_EQ(ItemDropRules::rarity(seed, id, 7), unpitied) << id;
        EXPECT_EQ(ItemDropRules::rarity(seed, id, -3), unpitied) << id;
    }
    // The rare drop really follows: pity 8 on a letter that would roll common drops a rare.
    const ItemLibrary library = fixtureLibrary();
    // Lisbon has no souvenir of its own and kyoto-rare belongs to another city, which leaves
    // g-rare as the single candidate.
    const auto dropped = ItemDropRules::drop(library, {}, letterIn("lisbon", letterRolling("common")),
                                             careOwning({}, 8), seed, true);
    ASSERT_TRUE(dropped);
    EXPECT_EQ(dropped->dropRarity, "rare");
    EXPECT_EQ(dropped->itemIds, std::vector<std::string>{"g-rare"});
}

TEST(ItemLibrary, DropTakesTheFirstNonEmptyCandidateList) {
    const ItemLibrary library = fixtureLibrary();
    const std::int64_t common = letterRolling("common");
    struct Case {
        const char* name;
        StoryRewards rewards;
        Letter letter;
        std::vector<std::string> owned;
        std::vector<std::string> expectedOneOf;
        // Set to the letter's city when the dropped souvenir is already owned, even if the
        // souvenir itself belongs to no city.
        std::optional<std::string> clue;
    };
    // The letter still names Kyoto, but a transit target means the pet hasn't arrived, so Kyoto's
    // own souvenirs are passed over.
    Letter onTheWay = letterIn("kyoto", common);
    onTheWay.transitTargetId = "tokyo";
    // The cases follow the order of the lists: listed by the story, local to the city, generic and
    // not yet owned, then any generic. All letters here roll common, so a listed g-uncommon
    // doesn't count, and neither does the sketchbook, which is no souvenir. Local comes before
    // fresh: an owned kyoto-common still wins over unowned generics.
    const std::vector<Case> cases{
        {"listed beats local", listing({"g-common-2"}), letterIn("kyoto", common), {}, {"g-common-2"}, {}},
        {"listed of another rarity is ignored",
         listing({"g-uncommon", "sketchbook"}),
         letterIn("kyoto", common),
         {},
         {"kyoto-common"},
         {}},
        {"local even when owned", {}, letterIn("kyoto", common), {"kyoto-common"}, {"kyoto-common"}, "kyoto"},
        {"on the way nothing is local", {}, onTheWay, {}, {"g-common-1", "g-common-2", "s-common"}, {}},
        {"fresh beats owned generic",
         {},
         letterIn("lisbon", common),
         {"g-common-1", "s-common"},
         {"g-common-2"},
         {}},
        {"all owned falls back to generic",
         {},
         letterIn("lisbon", common),
         {"g-common-1", "g-common-2", "s-common"},
         {"g-common-1", "g-common-2", "s-common"},
         "lisbon"},
    };
    for (const Case& c : cases) {
        const auto dropped =
            ItemDropRules::drop(library, c.rewards, c.letter, careOwning(c.owned), seed, true);
        ASSERT_TRUE(dropped) << c.name;
        ASSERT_EQ(dropped->itemIds.size(), 1u) << c.name;
        // Where a list holds several souvenirs the key decides between them, so this test accepts
        // any member and leaves the exact pick to the next one.
        EXPECT_NE(std::find(c.expectedOneOf.begin(), c.expectedOneOf.end(), dropped->itemIds[0]),
                  c.expectedOneOf.end())
            << c.name << ": " << dropped->itemIds[0];
        EXPECT_EQ(dropped->dropRarity, "common") << c.name;
        EXPECT_EQ(dropped->duplicateClueCityId, c.clue) << c.name;
    }
}

TEST(ItemLibrary, DropPicksByTheSaltedLetterKey) {
    const ItemLibrary library = fixtureLibrary();
    std::set<std::string> seen;
    // Ends once all three souvenirs have dropped; the id limit keeps a broken pick from looping
    // on, and the count after the loop then fails.
    for (std::int64_t id = letterRolling("common"); seen.size() < 3 && id < 2000;
         id = letterRolling("common", id + 1)) {
        const auto dropped =
            ItemDropRules::drop(library, {}, letterIn("lisbon", id), careOwning({}), seed, true);
        ASSERT_TRUE(dropped);
        // The pick uses its own salt, so it is drawn separately from the rarity roll of the same
        // letter.
        const std::uint64_t key =
            seedKey(seed, static_cast<std::uint64_t>(id)) ^ SplitMix64::value(ItemDropRules::dropSalt);
        // Must stand in the library's id order, because the key gives a position: an output of 7
        // gives 7 % 3 = 1, g-common-2.
        const std::array<const char*, 3> generic{"g-common-1", "g-common-2", "s-common"};
        EXPECT_EQ(dropped->itemIds[0], generic[SplitMix64::firstOutput(key) % 3]) << id;
        seen.insert(dropped->itemIds[0]);
        // The same inputs always give the same souvenir.
        EXPECT_EQ(ItemDropRules::drop(library, {}, letterIn("lisbon", id), careOwning({}), seed, true),
                  dropped);
    }
    EXPECT_EQ(seen.size(), 3u);
}

TEST(ItemLibrary, SponsoredSouvenirsNeverDropWhileSponsorsAreOff) {
    const ItemLibrary library = fixtureLibrary();
    for (std::int64_t id = letterRolling("common"); id < 400; id = letterRolling("common", id + 1)) {
        // The story lists the sponsored souvenir, which would normally win outright. With sponsors
        // off it is no candidate even there, and the drop moves on to the generic items.
        const auto off = ItemDropRules::drop(library, listing({"s-common"}), letterIn("lisbon", id),
                                             careOwning({}), seed, false);
        ASSERT_TRUE(off);
        EXPECT_NE(off->itemIds[0], "s-common") << id;
        const auto on = ItemDropRules::drop(library, listing({"s-common"}), letterIn("lisbon", id),
                                            careOwning({}), seed, true);
        EXPECT_EQ(on->itemIds[0], "s-common") << id;
    }
}

TEST(ItemLibrary, DropCopiesMenusAndIgnoresTheIncomingDropFields) {
    StoryRewards rewards;
    rewards.menuIds = {"pastel-de-nata", "tea"};
    // Filled with values the drop must replace: the letter rolls uncommon, and nothing is owned,
    // so the result says "uncommon" and has no clue. The menu ids pass through as they are, even
    // pastel-de-nata, which the library doesn't hold.
    rewards.dropRarity = "rare";
    rewards.duplicateClueCityId = "nowhere";
    const auto dropped = ItemDropRules::drop(
        fixtureLibrary(), rewards, letterIn("kyoto", letterRolling("uncommon")), careOwning({}), seed, true);
    ASSERT_TRUE(dropped);
    EXPECT_EQ(dropped->itemIds, std::vector<std::string>{"g-uncommon"});
    EXPECT_EQ(dropped->menuIds, rewards.menuIds);
    EXPECT_EQ(dropped->dropRarity, "uncommon");
    EXPECT_FALSE(dropped->duplicateClueCityId);
}

TEST(ItemLibrary, DropWithNoCandidateGivesNothing) {
    // Content validation requires a generic souvenir of every rarity; a library without one must
    // not fail on the pick.
    const ItemLibrary onlyCommon = ItemLibrary::build({item("g", "souvenir", "common")}, {}, {});
    // Pity 8 forces a rare, and the drop doesn't fall back to the common souvenir when no rare
    // exists.
    EXPECT_FALSE(ItemDropRules::drop(onlyCommon, {}, letterIn("lisbon", 1), careOwning({}, 8), seed, true));
    const ItemLibrary onlySponsored = ItemLibrary::build({sponsored("s")}, {}, {});
    EXPECT_FALSE(ItemDropRules::drop(onlySponsored, {}, letterIn("lisbon", letterRolling("common")),
                                     careOwning({}), seed, false));
    EXPECT_FALSE(ItemDropRules::drop(ItemLibrary(), {}, letterIn("lisbon", 1), careOwning({}), seed, true));
}

TEST(ItemEcho, PairsTheLanguagesAndAvoidsTheExcludedLine) {
    using Line = LocalizedText;
    Item bag = item("sketchbook", "bag");
    EXPECT_FALSE(echo(bag, seed, 1, std::nullopt));
    // The lists differ in length on purpose: pairs are formed up to the shorter one, so the third
    // Chinese line has no partner and is never told.
    bag.echoes = std::map<std::string, std::vector<std::string>>{{"zh-Hans", {"一", "二", "三"}},
                                                                 {"en", {"one", "two"}}};
    std::set<Line> seen;
    for (std::int64_t id = 1; id < 200; ++id) {
        const auto line = echo(bag, seed, id, std::nullopt);
        ASSERT_TRUE(line);
        seen.insert(*line);
        // The echo uses the letter key without a salt. With two pairs, an even output tells the
        // first and an odd one the second.
        const std::uint64_t output = SplitMix64::firstOutput(seedKey(seed, static_cast<std::uint64_t>(id)));
        EXPECT_EQ(line->at("en"), output % 2 == 0 ? "one" : "two") << id;
        // Leaving out the first of two pairs leaves a single choice, so the answer no longer
        // depends on the letter.
        const auto other = echo(bag, seed, id, Line{{"zh-Hans", "一"}, {"en", "one"}});
        EXPECT_EQ(other, (Line{{"zh-Hans", "二"}, {"en", "two"}}));
    }
    EXPECT_EQ(seen, (std::set<Line>{{{"zh-Hans", "一"}, {"en", "one"}}, {{"zh-Hans", "二"}, {"en", "two"}}}));

    bag.echoes = std::map<std::string, std::vector<std::string>>{{"zh-Hans", {"一"}}, {"en", {"one"}}};
    const Line only{{"zh-Hans", "一"}, {"en", "one"}};
    // When the excluded line is the only one, it is told again rather than nothing.
    EXPECT_EQ(echo(bag, seed, 5, only), only);

    // A language that is missing, or present with an empty list, leaves no pair to tell, so the
    // result is empty even though the other language has a line.
    bag.echoes = std::map<std::string, std::vector<std::string>>{{"zh-Hans", {"一"}}};
    EXPECT_FALSE(echo(bag, seed, 5, std::nullopt));
    bag.echoes = std::map<std::string, std::vector<std::string>>{{"zh-Hans", {}}, {"en", {"one"}}};
    EXPECT_FALSE(echo(bag, seed, 5, std::nullopt));
}

// A carried item's lines told lately are passed over while another is left; once all were told, the
// one told longest ago comes back, so the lines go round in turn.
TEST(ItemEcho, PassesOverTheLinesToldBeforeAndThenTellsTheOldest) {
    using Line = LocalizedText;
    Item bag = item("thermos", "bag");
    bag.echoes = std::map<std::string, std::vector<std::string>>{{"zh-Hans", {"一", "二", "三"}},
                                                                 {"en", {"one", "two", "three"}}};
    const auto line = [](const char* zh, const char* en) { return Line{{"zh-Hans", zh}, {"en", en}}; };
    const Line one = line("一", "one"), two = line("二", "two"), three = line("三", "three");
    // Each case leaves one right answer. In the first, three was never told. In {two, three, one}
    // all were told and two lies furthest back. In {two, one, three, two} the last telling of two
    // is the newest, so one is the oldest.
    const struct {
        std::vector<Line> toldBefore;  // oldest first
        Line expected;
    } cases[] = {
        {{one, two}, three},
        {{three, one, two}, three},
        {{two, three, one}, two},
        {{two, one, three, two}, one},  // the later telling of a line is the one that counts
    };
    // Repeated over twenty letters to show that the letter's key has no say once the history
    // leaves a single line.
    for (std::int64_t id = 1; id <= 20; ++id)
        for (const auto& c : cases)
            EXPECT_EQ(echo(bag, seed, id, c.toldBefore), c.expected) << id << " " << c.expected.at("en");
}

}  // namespace
}  // namespace roam
