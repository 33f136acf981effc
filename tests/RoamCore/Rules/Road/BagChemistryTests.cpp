/*
 * Checks bag chemistry from its JSON to its effect on a journey: conditions matched against a city
 * and a date, content validated, combos and barters picked for a letter, and friends' gifts
 * settled day by day. Small builders make cities, items, letters and content in memory, and World
 * joins three cities and some content into a catalog that the rule and gift tests share. GiftRun
 * adds a journey and a care record that change with each settled day, so the order of its settle
 * calls matters. Two tests also read the shipped content, and can therefore fail through a change
 * of data alone.
 */
#include <gtest/gtest.h>

#include <array>
#include <filesystem>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "RoamCore/Content/Catalog/CityCatalog.hpp"
#include "RoamCore/Engines/Care/CareEngine.hpp"
#include "RoamCore/Records/Care/BagChemistryContent.hpp"
#include "RoamCore/Records/Validation/ContentValidator.hpp"
#include "RoamCore/Rules/Road/BagChemistryRules.hpp"
#include "RoamCore/Support/DayKey.hpp"
#include "tests/RoamCore/Support/ContentFixture.hpp"
#include "tools/support/SourceDir.hpp"

namespace roam {
namespace {

namespace fs = std::filesystem;

// The rainy months are June and July for each city made here, which is why a July date meets the
// rainySeason condition below and an August one does not.
City place(std::string id, double lat, std::vector<std::string> tags = {}, std::string continent = "europe") {
    City city = City::placeholder(std::move(id));
    city.status = "active";
    city.lat = lat;
    city.tags = std::move(tags);
    city.continent = std::move(continent);
    city.rainyMonths = {6, 7};
    city.names = {{"en", "Town"}, {"zh-Hans", "镇"}};
    return city;
}

// Decoding does not judge the condition: one with two members, or with a climate that validation
// rejects, still decodes, and the tests below depend on that.
ChemistryCondition condition(std::string_view json) {
    return decodeJson<ChemistryCondition>(parseJson(std::string(json)), JsonPath{});
}

TEST(ChemistryCondition, MatchesByTheFirstMemberPresent) {
    struct Case {
        std::string_view when;
        double lat;
        std::string_view date;
        bool matches;
    };
    // Seasons turn over with the hemisphere: 1 March is spring at 48 and autumn at -33. The
    // climate rows sit on the band edges: -23.4 is still tropical, 23.5 is already subtropical,
    // -34.9 still is, 35.0 no longer is, and 66.5 is already polar.
    constexpr std::array cases{
        Case{R"({"season": "spring"})", 48, "2026-03-01", true},
        Case{R"({"season": "autumn"})", -33, "2026-03-01", true},
        Case{R"({"season": "winter"})", 40, "2026-12-15", true},
        Case{R"({"season": "summer"})", -33, "2026-12-15", true},
        Case{R"({"season": "winter"})", 23.5, "2026-12-15", true},  // the tropic's own line is outside
        // The tropics keep none of the four: no frost on Johor Bahru's windows in December.
        Case{R"({"season": "winter"})", 1.5, "2026-12-15", false},
        Case{R"({"season": "summer"})", -10, "2026-12-15", false},
        Case{R"({"season": "spring"})", -23.4, "2026-10-01", false},
        Case{R"({"climate": "subtropical"})", 23.5, "2026-01-01", true},
        Case{R"({"climate": "subtropical"})", -34.9, "2026-01-01", true},
        Case{R"({"climate": "subtropical"})", 35.0, "2026-01-01", false},
        Case{R"({"climate": "polar"})", 66.5, "2026-01-01", true},
        Case{R"({"climate": "tropical"})", -23.4, "2026-01-01", true},
        Case{R"({"rainySeason": true})", 10, "2026-07-09", true},
        Case{R"({"rainySeason": true})", 10, "2026-08-09", false},
        Case{R"({"rainySeason": false})", 10, "2026-07-09", false},
        Case{R"({"tag": "coast"})", 10, "2026-07-09", true},
        Case{R"({"tag": "coast"})", 10, "2026-xx-09", false},  // the month is read first
        Case{R"({"continent": "europe"})", 10, "2026-07-09", true},
        Case{R"({"continent": "Europe"})", 10, "2026-07-09", false},
        Case{R"({})", 10, "2026-07-09", false},
    };
    // Each city here is tagged coast and lies in europe, so the tag and continent rows differ by
    // their condition and date, not by the city.
    for (const Case& c : cases)
        EXPECT_EQ(condition(c.when).matches(place("q1", c.lat, {"coast"}), c.date), c.matches)
            << c.when << " at " << c.lat << " on " << c.date;
    EXPECT_FALSE(condition(R"({"tag": "coast"})").matches(City::placeholder("q1"), "2026-07-09"));

    // A condition is single when exactly one member really asks something. A rainySeason of false
    // asks nothing, so it counts as no condition, just as it matches no day in the table above.
    EXPECT_TRUE(condition(R"({"rainySeason": true})").isSingle());
    EXPECT_FALSE(condition(R"({"rainySeason": false})").isSingle());
    EXPECT_FALSE(condition(R"({"tag": "coast", "season": "winter"})").isSingle());
    // Writing gives back the one member that was set; the absent ones are left out rather than
    // written as null.
    Json written = condition(R"({"season": "winter"})");
    EXPECT_EQ(written.dump(), R"({"season":"winter"})");
}

// Bag items and gifts have no source. A souvenir that serves as a reward needs one, because
// validation compares it with the way it is won, combo or barter.
Item item(std::string id, std::string kind, std::optional<std::string> source = std::nullopt) {
    Item out;
    out.id = std::move(id);
    out.kind = std::move(kind);
    out.source = std::move(source);
    return out;
}

// Content that passes each rule against kItems, and the starting point that later tests break. The
// combo and barter texts may use {pet} and {city}, the gift note {pet} alone.
constexpr std::string_view kSound = R"({"version": 1,
  "combos": [{"id": "combo.rain-walk2", "item": "raincoat", "when": {"rainySeason": true},
              "texts": {"zh-Hans": "{pet}在{city}", "en": "{pet} in {city}"}, "reward": "r1"}],
  "gifts": [{"friend": "fox", "item": "g1", "note": {"zh-Hans": "给{pet}", "en": "For {pet}"},
             "barter": {"when": {"tag": "coast"}, "texts": {"zh-Hans": "{city}", "en": "{city}"}, "reward": "r2"}}]})";

// The known friends, tags and continents are fixed here as fox, coast and europe, so a test can
// make a name unknown just by using another. Messages keep the order in which they were reported,
// which lets a caller compare that order too.
std::vector<std::string> findings(const BagChemistryContent& content, std::map<std::string, Item> items) {
    std::vector<std::string> out;
    for (const ContentIssue& issue : content.issues(items, {"fox"}, {"coast"}, {"europe"})) {
        EXPECT_EQ(issue.file, "bag-chemistry.json");
        EXPECT_EQ(issue.rule, "bagChemistry");
        out.push_back(issue.message);
    }
    return out;
}

// Each item is named somewhere in kSound. A gift or a combo souvenir that no entry names would
// bring an "Unused" finding, so a new item here needs a place there.
const std::map<std::string, Item> kItems{{"raincoat", item("raincoat", "bag")},
                                         {"g1", item("g1", "gift")},
                                         {"r1", item("r1", "souvenir", "combo")},
                                         {"r2", item("r2", "souvenir", "barter")}};

// Decodes without applying the content rules, so content with, say, texts in a single language can
// be built for a test.
BagChemistryContent chemistry(std::string_view json) {
    return decodeJson<BagChemistryContent>(parseJson(std::string(json)), JsonPath{});
}

// A warm band's city standing high is as cool as a temperate one: a tropical or subtropical city tagged
// "highland" holds the temperate band, the cold bands keep theirs. The shipped cities are tagged from the
// content's height table, at 2,000 m and more.
TEST(ChemistryCondition, AWarmBandCityHighUpHoldsTheTemperateBand) {
    struct Case {
        double lat;
        bool highland;
        std::string_view band;
    };
    // Without the tag, -30 would be subtropical; with it the city is temperate. At 40 and 70 the
    // tag changes nothing.
    constexpr std::array made{
        Case{9.0, true, "temperate"},     Case{9.0, false, "tropical"},  Case{-30.0, true, "temperate"},
        Case{30.0, false, "subtropical"}, Case{40.0, true, "temperate"}, Case{70.0, true, "polar"},
    };
    for (const Case& c : made) {
        const City city = place(
            "q1", c.lat, c.highland ? std::vector<std::string>{"highland"} : std::vector<std::string>{});
        // Trying each band, not just the expected one, also shows that a city holds no second band
        // beside its own.
        for (const std::string_view band : ChemistryCondition::climates)
            EXPECT_EQ(condition(std::string(R"({"climate": ")") + std::string(band) + "\"}")
                          .matches(city, "2026-07-01"),
                      band == c.band)
                << c.lat << (c.highland ? " highland " : " ") << band;
    }

    // From here on the shipped data is tested as well as the rule: Quito is temperate through its
    // highland tag, so losing that tag would make it tropical and fail.
    const CityCatalog catalog = CityCatalog::load(fs::path(TALLYROAM_SOURCE_DIR) / "Resources/Content");
    const std::array shipped{
        std::pair{"q218861", "temperate"},    // Gondar
        std::pair{"q3624", "temperate"},      // Addis Ababa
        std::pair{"q2900", "temperate"},      // Quito
        std::pair{"q2841", "temperate"},      // Bogotá
        std::pair{"q1491", "temperate"},      // La Paz
        std::pair{"q5869", "temperate"},      // Lhasa, north of the tropic
        std::pair{"q334", "tropical"},        // Singapore
        std::pair{"bangkok", "tropical"},     // an authored city
        std::pair{"q3037", "subtropical"},    // Kathmandu, 1,524 m in the table
        std::pair{"q101625", "subtropical"},  // Marrakesh
        std::pair{"q16554", "temperate"},     // Denver, high, and temperate by its latitude
        std::pair{"q42956", "temperate"},     // Harbin
        std::pair{"q1764", "temperate"},      // Reykjavík
    };
    for (const auto& [id, band] : shipped) {
        const std::optional<City> city = catalog.find(id);
        // The check must stop the test here, since the next line dereferences the city.
        ASSERT_TRUE(city) << id;
        EXPECT_TRUE(condition(std::string(R"({"climate": ")") + band + "\"}").matches(*city, "2026-01-15"))
            << id;
    }
}

TEST(BagChemistryContent, EveryRuleGivesItsFindingAndNoneStopsTheOthers) {
    EXPECT_TRUE(findings(chemistry(kSound), kItems).empty());

    // The first combo and a second copy of the gift are broken in every field, while the first
    // gift stays as it was. The exact list below therefore also shows that the untouched gift adds
    // no finding of its own.
    BagChemistryContent broken = chemistry(kSound);
    BagChemistryContent::Combo& combo = broken.combos[0];
    combo.id = "combo.Rain";
    combo.item = "g1";
    // Both members are known ones; having two of them is the fault.
    combo.when = condition(R"({"tag": "coast", "season": "winter"})");
    // The Chinese text ends in an unclosed brace. The English one is sound, so one bad language is
    // enough to reject the pair.
    combo.texts = {{"zh-Hans", "{pet}在{"}, {"en", "{pet} in {city}"}};
    // This one value causes three findings: r2 is now shared, its source is barter rather than
    // combo, and r1 is left without a user.
    combo.reward = "r2";  // also the barter's reward
    // The copy names g1 again, which breaks the rule that gift items are unique.
    broken.gifts.push_back(broken.gifts[0]);
    broken.gifts[1].friendId = "wolf";
    // A {city} slot is accepted in a barter's text but not in a gift's note.
    broken.gifts[1].note = {{"zh-Hans", "{city}"}, {"en", "x"}};
    // An unknown climate gives the same finding as too many members do.
    broken.gifts[1].barter.when = condition(R"({"climate": "arctic"})");
    broken.gifts[1].barter.texts = {{"en", "{pet}"}};
    broken.gifts[1].barter.reward = "raincoat";
    std::map<std::string, Item> items = kItems;
    // The two spare ids sort before and after r1, so the end of the list shows that unused items
    // are reported in id order.
    items.emplace("a-spare-gift", item("a-spare-gift", "gift"));
    items.emplace("z-combo-prize", item("z-combo-prize", "souvenir", "combo"));
    // Findings come in a fixed order: those about the whole content, then combos, then gifts with
    // their barters, then unused items. Adding or moving a rule means changing this list.
    EXPECT_EQ(findings(broken, items),
              (std::vector<std::string>{
                  "Combo IDs and gift items must be unique",
                  "Each combo and barter needs its own reward",
                  "Invalid combo ID: combo.Rain",
                  "Combo combo.Rain must name a bag item",
                  "Combo combo.Rain needs exactly one known condition",
                  "Combo combo.Rain needs one bilingual paragraph using only {pet} and {city}",
                  "Combo combo.Rain reward must be a souvenir with source combo",
                  "Unknown gift friend: wolf",
                  "Gift g1 note needs one bilingual paragraph using only {pet}",
                  "Gift g1 barter needs exactly one known condition",
                  "Gift g1 barter needs one bilingual paragraph using only {pet} and {city}",
                  "Gift g1 barter reward must be a souvenir with source barter",
                  "Unused bag chemistry item: a-spare-gift",
                  "Unused bag chemistry item: r1",
                  "Unused bag chemistry item: z-combo-prize",
              }));
}

TEST(BagChemistryContent, LoadsOnlyVersionOneAndIsAbsentWithoutItsFile) {
    test::ContentDirectory dir;
    // Having no file is a valid state and gives an empty optional, not an error.
    EXPECT_EQ(BagChemistryContent::load(dir.path()), std::nullopt);
    std::string text(kSound);
    // The searched text is 12 characters long. If kSound's spacing changes, find returns npos and
    // replace throws, so the test cannot go on with version 1 unnoticed.
    text.replace(text.find("\"version\": 1"), 12, "\"version\": 2");
    dir.write("bag-chemistry.json", text);
    try {
        BagChemistryContent::load(dir.path());
        ADD_FAILURE() << "version 2 loaded";
    } catch (const ContentValidationError& error) {
        // A wrong version is the single issue reported. The count is asserted first because the
        // next line reads element 0.
        ASSERT_EQ(error.issues.size(), 1u);
        EXPECT_EQ(error.issues[0].message, "Unsupported bag chemistry version");
    }
}

// A catalog of three cities that differ only in id and tags: dry has none, port has coast, isle
// has coast and island. Isle thus meets both kinds of condition used in the content.
struct World {
    CityCatalog catalog;
    World() : catalog(build()) {}
    static CityCatalog build() {
        CityContent cities;
        cities.cities = {place("dry", 40), place("port", 40, {"coast"}),
                         place("isle", 40, {"coast", "island"})};
        CityCatalog::Modules modules;
        // The three combos share one item and are deliberately out of id order: taking the first
        // in the list at port would give combo.z-sea, taking the smallest id gives combo.b-sea.
        modules.bagChemistry = decodeJson<BagChemistryContent>(parseJson(std::string(R"({"version": 1,
          "combos": [
            {"id": "combo.z-sea", "item": "sketchbook", "when": {"tag": "coast"}, "texts": {"en": "z"}, "reward": "r1"},
            {"id": "combo.a-isle", "item": "sketchbook", "when": {"tag": "island"}, "texts": {"en": "a"}, "reward": "r2"},
            {"id": "combo.b-sea", "item": "sketchbook", "when": {"tag": "coast"}, "texts": {"en": "b"}, "reward": "r3"}],
          "gifts": [
            {"friend": "fox", "item": "ribbon", "note": {"en": "For {pet}", "zh-Hans": "给{pet}"},
             "barter": {"when": {"tag": "coast"}, "texts": {"en": "swap"}, "reward": "cup"}},
            {"friend": "owl", "item": "quill", "note": {"en": "Hoot, {pet}"},
             "barter": {"when": {"tag": "island"}, "texts": {"en": "swap"}, "reward": "float"}}]})")),
                                                               JsonPath{});
        return CityCatalog::build(std::move(cities), std::move(modules));
    }
};

// The order of the arrivals matters to the rules, and the carried item is what they compare with a
// combo's or a gift's item. The id places the letter before or after others in the journey.
Letter arrivalLetter(std::int64_t id, std::vector<std::string> arrivals, std::string carried) {
    Letter letter;
    letter.id = id;
    letter.date = "2026-05-04";
    letter.arrivals = std::move(arrivals);
    letter.carriedItem = std::move(carried);
    return letter;
}

TEST(BagChemistryRules, TheFirstArrivalWithACandidateThenTheSmallestId) {
    const World world;
    const auto& content = world.catalog.bagChemistry();
    JourneyState journey;
    CareState care;

    // Dry has no candidate and is passed over. Port offers b-sea and z-sea, and the search ends
    // there, so isle's a-isle is never weighed against them.
    std::optional<BagComboFind> found = BagChemistryRules::combo(
        arrivalLetter(5, {"dry", "port", "isle"}, "sketchbook"), journey, care, content, world.catalog);
    ASSERT_TRUE(found);
    EXPECT_EQ(found->id, "combo.b-sea");  // the port comes first; the island's smaller id waits
    EXPECT_EQ(found->cityId, "port");
    EXPECT_EQ(found->rewardId, "r3");

    // A combo listed in the care record is spent, which leaves z-sea as port's next candidate.
    care.foundCombos = std::vector<std::string>{"combo.b-sea"};
    EXPECT_EQ(BagChemistryRules::combo(arrivalLetter(5, {"port"}, "sketchbook"), journey, care, content,
                                       world.catalog)
                  ->id,
              "combo.z-sea");
    // Combos told in the journey's letters count as found even when the care record does not list
    // them. For letter 5, letter 3 blocks z-sea and the care record blocks b-sea, so port has
    // nothing left. Letter 9 comes later and does not block a-isle.
    Letter earlier = arrivalLetter(3, {"port"}, "sketchbook");
    earlier.bagCombo = BagComboFind{"combo.z-sea", "sketchbook", "port", "r1", {}};
    Letter later = arrivalLetter(9, {"isle"}, "sketchbook");
    later.bagCombo = BagComboFind{"combo.a-isle", "sketchbook", "isle", "r2", {}};
    journey.letters = {earlier, later};
    EXPECT_EQ(BagChemistryRules::combo(arrivalLetter(5, {"port"}, "sketchbook"), journey, care, content,
                                       world.catalog),
              std::nullopt);
    EXPECT_EQ(BagChemistryRules::combo(arrivalLetter(5, {"isle"}, "sketchbook"), journey, care, content,
                                       world.catalog)
                  ->id,
              "combo.a-isle");  // only a letter with a smaller id blocks it
    // The journey and care record are fresh, so nothing is blocked: the empty result comes from a
    // city the catalog does not have.
    EXPECT_EQ(BagChemistryRules::combo(arrivalLetter(5, {"atlantis"}, "sketchbook"), JourneyState{},
                                       CareState{}, content, world.catalog),
              std::nullopt);
}

TEST(BagChemistryRules, ABarterNeedsTheGiftInTheBag) {
    const World world;
    const auto& content = world.catalog.bagChemistry();
    CareState care;
    const Letter letter = arrivalLetter(5, {"dry", "isle"}, "ribbon");
    // The letter says the ribbon is carried, but the bag's gift list is still absent, and that
    // alone prevents the barter.
    EXPECT_EQ(BagChemistryRules::barter(letter, care, content, world.catalog), std::nullopt);
    care.bag.gifts = std::vector<std::string>{"ribbon"};
    // Dry lacks the coast tag and isle has it, so the swap happens at isle. The owl's barter also
    // fits isle, but it asks for the quill, not the ribbon.
    const std::optional<BarterSettlement> barter =
        BagChemistryRules::barter(letter, care, content, world.catalog);
    ASSERT_TRUE(barter);
    EXPECT_EQ(barter->friendId, "fox");
    EXPECT_EQ(barter->cityId, "isle");
    EXPECT_EQ(barter->rewardId, "cup");
    EXPECT_EQ(BagChemistryRules::barter(letter, care, std::nullopt, world.catalog), std::nullopt);
}

// The state that one gift test carries from day to day. Home is dry and the route leads to port,
// and a gift letter is expected to name port.
struct GiftRun {
    World world;
    JourneyState journey;
    CareState care;
    Calendar calendar = Calendar::gregorian("Europe/Lisbon");

    GiftRun() {
        journey.homeCityId = "dry";
        journey.route = {"port"};
        care.petName = "Momo";
    }
    // Reads the gifts from the journey's letters, as date and friend in letter order, not from the
    // bag, which loses a gift once it is spent.
    std::vector<std::string> gifts() const {
        std::vector<std::string> out;
        for (const Letter& letter : journey.letters)
            if (letter.friendGift)
                out.push_back(letter.date + ":" + letter.friendGift->friendId);
        return out;
    }
    // The date must be a valid day key, because the parsed result is dereferenced unchecked. The
    // delivery time of 9:30 is the one the letters' deliverAt is compared with.
    void settle(const std::string& date) {
        CareEngine::settleFriendGift(
            journey, care, {world.catalog, *DayKey::parse(date, calendar), calendar, DeliveryTime{9, 30}});
    }
};

TEST(FriendGifts, ComeTwoWeeksAfterTheMeetingOneADay) {
    GiftRun run;
    // The owl is listed first, yet the fox gives first, so the order of this list does not decide.
    // Both meetings are on 1 March, which makes both gifts due on the 15th, fourteen days later;
    // the 14th is a day too early.
    run.care.metFriends = std::vector<CareState::MetFriend>{{"owl", "2026-03-01", std::nullopt, 1},
                                                            {"fox", "2026-03-01", std::nullopt, 2}};
    run.settle("2026-03-14");
    EXPECT_TRUE(run.gifts().empty());
    EXPECT_FALSE(run.care.bag.gifts);  // nothing held and nothing settled: stays absent
    run.settle("2026-03-15");
    // Settling the same day again must add nothing, although the owl's gift is due as well; it
    // waits until the 16th.
    run.settle("2026-03-15");
    EXPECT_EQ(run.gifts(), std::vector<std::string>{"2026-03-15:fox"});
    const Letter& letter = run.journey.letters.back();
    EXPECT_EQ(letter.kind, Letter::Kind::adventure);
    EXPECT_EQ(letter.cityId, "port");
    EXPECT_EQ(letter.texts->at("en"), "For Momo");
    // The letter is dated the day it is settled and delivered the next morning.
    EXPECT_EQ(letter.deliverAt, *run.calendar.date(2026, 3, 16, 9, 30, 0));
    EXPECT_EQ(run.care.bag.gifts, std::vector<std::string>{"ribbon"});
    run.settle("2026-03-16");
    EXPECT_EQ(run.gifts(), (std::vector<std::string>{"2026-03-15:fox", "2026-03-16:owl"}));
    EXPECT_EQ(run.journey.letters.back().texts->size(), 1u);  // only the note's own languages
    run.settle("2026-03-17");
    EXPECT_EQ(run.gifts().size(), 2u);  // each friend gives once
}

TEST(FriendGifts, TheBagDropsBarteredAndOtherwiseSpentGifts) {
    GiftRun run;
    Letter gift;
    gift.id = 1;
    gift.date = "2026-03-15";
    gift.friendGift = FriendGiftSettlement{"fox", "ribbon"};
    Letter owlGift = gift;
    owlGift.id = 2;
    owlGift.date = "2026-03-16";
    owlGift.friendGift = FriendGiftSettlement{"owl", "quill"};
    Letter bartered;
    bartered.id = 3;
    bartered.barter = BarterSettlement{"fox", "ribbon", "port", "cup", {}};
    // The history holds two gifts received and one barter that spent the ribbon. No friend is
    // recorded as met, so settling adds no new gift and changes only the bag.
    run.journey.letters = {gift, owlGift, bartered};
    // The bag starts out wrong, with a duplicate quill and the spent ribbon; settling brings it
    // back to the one gift still unspent.
    run.care.bag.gifts = std::vector<std::string>{"quill", "ribbon", "quill"};
    run.settle("2026-04-01");
    EXPECT_EQ(run.care.bag.gifts, std::vector<std::string>{"quill"});

    // The float is the reward of the owl's barter. Owning it counts as having spent the quill,
    // even though no letter tells of that barter.
    run.care.souvenirs.push_back(
        CareState::Souvenir{"float", std::nullopt, std::nullopt, false, std::nullopt});
    run.settle("2026-04-02");
    // The list is now present but empty, unlike the earlier case where nothing was ever held and
    // it stayed absent.
    EXPECT_EQ(run.care.bag.gifts, std::vector<std::string>{});
}

TEST(ShippedBagChemistry, PassesItsRulesWithTheShippedItemsFriendsAndTags) {
    const fs::path directory = fs::path(TALLYROAM_SOURCE_DIR) / "Resources/Content";
    const CityCatalog catalog = CityCatalog::load(directory);
    ASSERT_TRUE(catalog.bagChemistry());
    std::map<std::string, Item> items;
    for (const Item& i : catalog.items().all())
        items.emplace(i.id, i);
    std::set<std::string> friends;
    for (const FriendContent::Entry& entry : catalog.friends().friends)
        friends.insert(entry.id);
    // The known tags are gathered from the shipped cities themselves, not from a separate list.
    std::set<std::string> tags;
    for (const City& city : catalog.all())
        tags.insert(city.tags.begin(), city.tags.end());
    // Each finding becomes a failure of its own, so one run shows them all.
    for (const ContentIssue& issue :
         catalog.bagChemistry()->issues(items, friends, tags, CityContent::continentIDs()))
        ADD_FAILURE() << describe(issue);
    // These are lower bounds: adding combos or friends needs no change here, while falling below
    // them fails.
    EXPECT_GE(catalog.bagChemistry()->combos.size(), 6u);
    EXPECT_GE(catalog.friends().friends.size(), 3u);
}

}  // namespace
}  // namespace roam
