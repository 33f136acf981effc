/*
 * Checks how items, letter enclosures, collected menus, festival souvenirs and bag gifts become
 * the text shown to the player. Most of the checks build small records by hand, pass them to one
 * display function and compare names, labels and order; one test instead runs a mail simulation
 * and holds what the letters say against what they show. Many ids used here are real entries of
 * the shipped catalog, so renaming or removing those entries breaks these tests. The others are
 * unknown on purpose and show what happens when a lookup fails.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "RoamCore/Display/Letters/LetterComposer.hpp"
#include "RoamCore/Display/Simulation/MailSimulation.hpp"
#include "TallyRoam/Views/Items/ItemDisplay.hpp"
#include "tests/TallyRoam/Model/ModelFixture.hpp"

namespace roam::app {
namespace {

using namespace testsupport;

const L10n english(Language::en);

// The item has a name but no descriptions, which is why the tests expect an empty description and
// not a missing one.
Item item(std::optional<std::string> rarity) {
    Item made;
    made.id = "lantern";
    made.kind = "souvenir";
    made.rarity = std::move(rarity);
    made.names = {{"en", "Lantern"}};
    return made;
}

TEST(ItemDisplayRarity, OnlyTheThreeKnownRaritiesAreLabelled) {
    struct Case {
        std::optional<std::string> own;
        std::optional<std::string> given;
        bool showCommon;
        std::optional<std::string> label;
        bool rare;
    };
    // The columns are the item's own rarity, the rarity given by a letter, showCommon, the
    // expected label and the rare flag. "common" is labelled only when showCommon is set. Matching
    // is exact, so "Rare" with a capital is as unknown as "epic", and neither gets a label even
    // with showCommon.
    const std::vector<Case> cases{
        {"rare", std::nullopt, false, "Rare", true},
        {"common", "rare", false, "Rare", true},  // the letter's drop rarity wins
        {"uncommon", std::nullopt, false, "Uncommon", false},
        {"common", std::nullopt, false, std::nullopt, false},
        {"common", std::nullopt, true, "Common", false},
        {"Rare", std::nullopt, true, std::nullopt, false},
        {"epic", std::nullopt, true, std::nullopt, false},
        {std::nullopt, std::nullopt, true, std::nullopt, false},
    };
    for (const Case& c : cases) {
        const ItemDisplay shown = ItemDisplay::of(item(c.own), english, c.showCommon, c.given);
        // Label and flag are checked apart: "uncommon" has a label but does not count as rare.
        EXPECT_EQ(shown.rarity, c.label) << c.own.value_or("none");
        EXPECT_EQ(shown.isRare, c.rare) << c.own.value_or("none");
        EXPECT_EQ(shown.name, "Lantern");
        EXPECT_EQ(shown.description, "");
    }
}

// Only the id, the city and the rewards are filled in. Tests that need a gift, a festival or a
// combo add it to the returned letter.
Letter letter(StoryRewards rewards) {
    Letter made;
    made.id = 7;
    made.cityId = "shanghai";
    made.rewards = std::move(rewards);
    return made;
}

TEST(BroughtItems, WhatALetterBroughtFollowsItsRewards) {
    const CityCatalog& catalog = shippedCatalog();
    // Writes each item as "id:label", with "-" when it has no rarity label. The optional is
    // dereferenced unchecked, so each use comes after an ASSERT_TRUE on it.
    const auto names = [](const std::optional<BroughtItems>& brought) {
        std::vector<std::string> shown;
        for (const ItemDisplay& each : brought->items)
            shown.push_back(each.item.id + ":" + each.rarity.value_or("-"));
        return shown;
    };

    // The drop rarity applies to both items, so both read "Rare". Their order follows itemIds, and
    // the Hangzhou item is kept although the letter comes from Shanghai.
    const auto rare = broughtItems(
        letter({.itemIds = {"shanghai-yuyuan-lantern", "hangzhou-silk-parasol"}, .menuIds = {}, .dropRarity = "rare",
                .duplicateClueCityId = std::nullopt}),
        nullptr, catalog, english);
    ASSERT_TRUE(rare);
    EXPECT_EQ(names(rare), (std::vector<std::string>{"shanghai-yuyuan-lantern:Rare", "hangzhou-silk-parasol:Rare"}));
    EXPECT_EQ(rare->heading, english("letter.broughtItems"));

    // The rewards are empty, so the item can only come from the combo. The friend's gift and the
    // festival souvenir below are set up the same way.
    Letter combo = letter({});
    combo.bagCombo = BagComboFind{};
    combo.bagCombo->rewardId = "combo-rain-chime";
    const auto fromCombo = broughtItems(combo, nullptr, catalog, english);
    ASSERT_TRUE(fromCombo);
    // An item whose rarity is common gets no label here, hence the "-".
    EXPECT_EQ(names(fromCombo), std::vector<std::string>{"combo-rain-chime:-"});  // its own rarity: common

    // A friend's gift and a festival's souvenir come with their letters, in their own rarity.
    Letter gift = letter({});
    gift.kind = Letter::Kind::adventure;
    gift.friendGift = FriendGiftSettlement{.friendId = "fiona-fox", .giftId = "gift-tartan-ribbon"};
    const auto fromFriend = broughtItems(gift, nullptr, catalog, english);
    ASSERT_TRUE(fromFriend);
    EXPECT_EQ(names(fromFriend), std::vector<std::string>{"gift-tartan-ribbon:-"});
    EXPECT_EQ(fromFriend->heading, english("letter.broughtItems"));
    Letter festival = letter({});
    festival.kind = Letter::Kind::festival;
    festival.festivalSettlement = FestivalSettlement{.festivalId = "new-year",
                                                     .year = 2026,
                                                     .names = {},
                                                     .souvenirId = "festival-desk-calendar",
                                                     .first = true};
    const auto fromFestival = broughtItems(festival, nullptr, catalog, english);
    ASSERT_TRUE(fromFestival);
    EXPECT_EQ(names(fromFestival), std::vector<std::string>{"festival-desk-calendar:-"});

    // A letter that brings only a menu, and is not in transit, yields no enclosure at all: the
    // result is nullopt, not an empty list.
    EXPECT_FALSE(broughtItems(letter({.itemIds = {}, .menuIds = {"shanghai-xiaolongbao"}, .dropRarity = std::nullopt,
                                      .duplicateClueCityId = std::nullopt}),
                              nullptr, catalog, english));

    // One known menu among unknown ids: "no-such-item" and "no-such-menu" are dropped without an
    // error, which leaves no items and one menu.
    Letter road = letter({.itemIds = {"no-such-item"}, .menuIds = {"shanghai-xiaolongbao", "no-such-menu"},
                          .dropRarity = "common", .duplicateClueCityId = "shanghai"});
    // Being in transit changes the heading to the one for things found on the road, and the
    // letter's menu is now listed.
    road.transitTargetId = "hangzhou";
    const auto onTheRoad = broughtItems(road, nullptr, catalog, english);
    ASSERT_TRUE(onTheRoad);
    EXPECT_EQ(onTheRoad->heading, english("letter.foundOnRoad"));
    EXPECT_TRUE(onTheRoad->items.empty());
    // The duplicate clue names a city, but no known item is left for the message to mention.
    EXPECT_FALSE(onTheRoad->duplicateMessage);  // nothing to name
    ASSERT_EQ(onTheRoad->menus.size(), 1u);
    EXPECT_EQ(onTheRoad->menus[0].name, "Xiaolongbao");
}

// What a letter says it encloses, it encloses: over a season of the mail simulation, every letter whose
// words (in either language) hand something over with the letter shows that something under its text.
TEST(BroughtItems, EveryLetterThatSaysItEnclosesSomethingBringsIt) {
    const CityCatalog& catalog = shippedCatalog();
    fixtures::MailSimulation simulation(catalog, fixtures::MailSimulationOptions::inMemory(150));
    simulation.run();
    const JourneyState& journey = simulation.journey();
    // Phrases are matched as exact, case-sensitive pieces of the letter's text. When the wording
    // of the letters changes, this list has to follow, or those letters are passed over.
    const std::vector<std::pair<Language, std::vector<std::string>>> claims{
        {Language::en, {"enclosed is", "tucked in the envelope", "sending you a"}},
        {Language::zhHans, {"随信附上", "塞进了信封", "信封里有", "给你寄一"}}};
    int claimed = 0;
    for (const Letter& each : journey.letters)
        for (const auto& [language, phrases] : claims) {
            const L10n l10n(language);
            // The letter is composed anew for each language, since its words, and so its claims,
            // differ between them.
            const LetterText text = LetterComposer::text(
                each, {.l10n = l10n, .petName = "Mochi", .catalog = catalog, .letters = journey.letters});
            // Keeps the phrase that matched, not just the fact, so that a failure can quote it.
            const auto said = std::ranges::find_if(phrases, [&](const std::string& phrase) {
                return text.voice.find(phrase) != std::string::npos;
            });
            if (said == phrases.end())
                continue;
            // Counted per language, so one letter can count twice.
            ++claimed;
            const std::optional<BroughtItems> brought = broughtItems(each, &simulation.care(), catalog, l10n);
            // Items are required: a letter that brought only menus would not make its claim true.
            EXPECT_TRUE(brought && !brought->items.empty())
                << "letter " << each.id << " says \"" << *said << "\" and shows nothing: " << text.voice;
        }
    // If no phrase matched, the loop would check nothing and still pass, so at least one claim
    // must have been found.
    EXPECT_GT(claimed, 0) << "a season of mail with no enclosure told shows nothing";
}

TEST(MenuGroups, GroupByCityWithTheUnplacedFirstAndSortByItemId) {
    const CityCatalog& catalog = shippedCatalog();
    CareState care = petRecord("pigeon");
    // Collected with Suzhou before Shanghai, so the expected order cannot simply be the order of
    // collection.
    care.menus = {{.id = "suzhou-squirrel-fish", .letterId = 1},
                  {.id = "shanghai-xiaolongbao", .letterId = 2},
                  {.id = "no-such-menu", .letterId = 3}};
    const std::vector<MenuGroup> groups = menuGroups(care, catalog, {});
    // Two groups and not three: the menu that the catalog does not know is left out and gets no
    // group of its own.
    ASSERT_EQ(groups.size(), 2u);
    EXPECT_EQ(groups[0].cityId, "shanghai");
    EXPECT_EQ(groups[1].cityId, "suzhou");
    // Each entry keeps the id of the letter that brought the menu, here 1 for the Suzhou dish.
    EXPECT_EQ(groups[1].entries[0].letterId, 1);
}

TEST(SouvenirItem, FestivalYearsAreEngravedOncePerLanguageInOrder) {
    const CityCatalog& catalog = shippedCatalog();
    // Builds a letter with just the parts that engraving looks at: the year and the souvenir it
    // brought.
    const auto festival = [](std::int64_t id, std::int64_t year, std::string souvenir) {
        Letter made;
        made.id = id;
        FestivalSettlement settlement;
        settlement.year = year;
        settlement.souvenirId = std::move(souvenir);
        made.festivalSettlement = settlement;
        return made;
    };
    // The years arrive as 2025, 2024, 2024 for the lantern, plus 2023 for another souvenir.
    // Sorted, without the repeat and without the other souvenir, they become "2024, 2025".
    const std::vector<Letter> letters{festival(1, 2025, "shanghai-yuyuan-lantern"),
                                      festival(2, 2024, "shanghai-yuyuan-lantern"),
                                      festival(3, 2024, "shanghai-yuyuan-lantern"), festival(4, 2023, "other")};
    CareState::Souvenir souvenir;
    souvenir.id = "shanghai-yuyuan-lantern";
    souvenir.sponsor = Sponsor{.id = "tea-house", .label = {{"en", "Tea House"}, {"zh-Hans", "茶馆"}}};
    const std::optional<Item> engraved = souvenirItem(souvenir, letters, catalog.items());
    ASSERT_TRUE(engraved);
    const Item* plain = catalog.items().find("shanghai-yuyuan-lantern");
    ASSERT_NE(plain, nullptr);
    // The engraving goes on a new line after the catalog's description. Each language has its own
    // separator between the years: a comma and a space in English, "、" in Chinese.
    EXPECT_EQ(engraved->descriptions.at("en"),
              plain->descriptions.at("en") + "\n" + english("festival.engraved", std::string("2024, 2025")));
    EXPECT_EQ(engraved->descriptions.at("zh-Hans"),
              plain->descriptions.at("zh-Hans") + "\n" + L10n(Language::zhHans)("festival.engraved", std::string("2024、2025")));
    // The sponsor's label is picked by language, so the English display shows "Tea House".
    EXPECT_EQ(ItemDisplay::of(*engraved, english).sponsorTag, "With thanks to Tea House");

    souvenir.sponsor.reset();
    // With no sponsor and no festival letter for this souvenir, the item equals its catalog entry,
    // with no empty engraving line added.
    EXPECT_EQ(souvenirItem(souvenir, {festival(4, 2023, "other")}, catalog.items()), *plain);
    souvenir.id = "no-such-item";
    // An id missing from the catalog gives no item, even though there are festival letters to
    // read.
    EXPECT_FALSE(souvenirItem(souvenir, letters, catalog.items()));
}

}  // namespace
}  // namespace roam::app

namespace roam::app {
namespace {

// Takes every field in one call, so a table row can leave out a condition with nullopt. The two
// optional strings after rainy are season and climate, in that order, which the compiler cannot
// check.
ChemistryCondition when(std::optional<std::string> tag, std::optional<bool> rainy, std::optional<std::string> season,
                        std::optional<std::string> climate, std::optional<std::string> continent) {
    ChemistryCondition condition;
    condition.tag = std::move(tag);
    condition.rainySeason = rainy;
    condition.season = std::move(season);
    condition.climate = std::move(climate);
    condition.continent = std::move(continent);
    return condition;
}

TEST(BagGiftDisplay, TheFirstConditionThatIsSetNamesTheDestination) {
    const CityCatalog& catalog = shippedCatalog();
    struct Case {
        ChemistryCondition condition;
        std::optional<std::string> shown;
    };
    // The tag wins over the rainy season, the rainy season over the season, and the season over
    // the climate. A rainySeason of false counts as not set: with "polar" the climate is named,
    // and alone it gives nullopt. An unknown tag or continent is put into the text by its raw id.
    const std::vector<Case> cases{
        {when("coast", true, "summer", std::nullopt, std::nullopt), english("bag.giftTarget.tag.coast")},
        {when("volcano", std::nullopt, std::nullopt, std::nullopt, std::nullopt),
         english("bag.giftTarget.tagFallback", std::string("volcano"))},
        {when(std::nullopt, true, "summer", std::nullopt, std::nullopt), english("bag.giftTarget.rainySeason")},
        {when(std::nullopt, false, std::nullopt, "polar", std::nullopt), english("bag.giftTarget.climate.polar")},
        {when(std::nullopt, std::nullopt, "winter", "polar", std::nullopt), english("bag.giftTarget.season.winter")},
        {when(std::nullopt, std::nullopt, std::nullopt, std::nullopt, "asia"),
         english("bag.giftTarget.continent", std::string("Asia"))},
        {when(std::nullopt, std::nullopt, std::nullopt, std::nullopt, "atlantis"),
         english("bag.giftTarget.continent", std::string("atlantis"))},
        {when(std::nullopt, false, std::nullopt, std::nullopt, std::nullopt), std::nullopt},
    };
    for (const Case& c : cases)
        EXPECT_EQ(BagGiftDisplay::destination(c.condition, catalog, english), c.shown);

    BagChemistryContent::Gift gift;
    gift.friendId = "no-such-friend";
    gift.barter.when = when("lake", std::nullopt, std::nullopt, std::nullopt, std::nullopt);
    // A gift's details are its destination and the general hint, one per line. Without a gift, as
    // in the next check, only the hint remains.
    EXPECT_EQ(BagGiftDisplay::details(&gift, catalog, english),
              english("bag.giftTarget.tag.lake") + "\n" + english("collection.giftHint"));
    EXPECT_EQ(BagGiftDisplay::details(nullptr, catalog, english), english("collection.giftHint"));
    // An unknown friend id falls back to a general name and does not fail.
    EXPECT_EQ(BagGiftDisplay::friendName(&gift, catalog, english), english("friends.unknown"));
    // front() below needs at least one friend. Taking the first from the catalog avoids tying the
    // test to a particular id.
    ASSERT_FALSE(catalog.friends().friends.empty());
    gift.friendId = catalog.friends().friends.front().id;
    EXPECT_EQ(BagGiftDisplay::friendName(&gift, catalog, english), catalog.friends().friends.front().name.at("en"));
}

}  // namespace
}  // namespace roam::app
