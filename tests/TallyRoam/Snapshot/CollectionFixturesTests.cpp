/*
 * Checks the sample journeys, journals and share cards that the snapshots are drawn from, built
 * here from the shipped catalog at a fixed time. The collection example is the base: the combo and
 * gift builders take its journey and return a changed one, or nothing when the letter they need is
 * not there, and the tests compare the result with the untouched original. Expected values are
 * looked up in the catalog instead of being written out, so the tests follow the content when it
 * changes.
 */
#include <gtest/gtest.h>

// The model's fixture first: its core headers must come before Qt's keyword macros.
#include "tests/TallyRoam/Model/ModelFixture.hpp"

#include <algorithm>
#include <array>

#include "RoamCore/Support/DayKey.hpp"
#include "TallyRoam/Snapshot/Fixtures/CollectionFixtures.hpp"
#include "TallyRoam/Snapshot/Fixtures/FixtureStates.hpp"
#include "tests/TallyRoam/QtTestSupport.hpp"

namespace roam::app {
namespace {

using namespace Snapshots;
using namespace testsupport;

// Returns a pointer into the journey's own letters, or null when no letter has the number. It is
// valid as long as that journey lives and its list of letters is not changed.
const Letter* withID(const JourneyState& journey, std::int64_t id) {
    const auto found = std::ranges::find(journey.letters, id, &Letter::id);
    return found == journey.letters.end() ? nullptr : &*found;
}

// The id is the same in each case, so a text that falls back to it shows a lower-case "lyon".
City namedCity(LocalizedText names) {
    City city;
    city.id = "lyon";
    city.names = std::move(names);
    return city;
}

TEST(CollectionFixtures, AComboFindNamesItsCityInEachLanguage) {
    struct Case {
        const char* what;
        LocalizedText combo;
        LocalizedText names;
        LocalizedText found;
    };
    // In the last case the city has no Chinese name. The English text gets "Lyon", while the
    // Chinese one is filled with the id, "lyon", and does not borrow the English name.
    const std::array cases{
        Case{"no place to fill",
             {{"en", "The raincoat kept me dry."}, {"zh-Hans", "雨衣让我一身干爽。"}},
             {{"en", "Lyon"}, {"zh-Hans", "里昂"}},
             {{"en", "The raincoat kept me dry."}, {"zh-Hans", "雨衣让我一身干爽。"}}},
        Case{"every place filled",
             {{"en", "{city} by day, {city} by night."}, {"zh-Hans", "白天的{city}，夜里的{city}。"}},
             {{"en", "Lyon"}, {"zh-Hans", "里昂"}},
             {{"en", "Lyon by day, Lyon by night."}, {"zh-Hans", "白天的里昂，夜里的里昂。"}}},
        Case{"a name in one language only",
             {{"en", "Rain in {city}."}, {"zh-Hans", "{city}下雨了。"}},
             {{"en", "Lyon"}},
             {{"en", "Rain in Lyon."}, {"zh-Hans", "lyon下雨了。"}}},
    };
    for (const Case& each : cases) {
        SCOPED_TRACE(each.what);
        EXPECT_EQ(comboFindTexts(each.combo, namedCity(each.names), "lyon"), each.found);
    }
}

TEST(CollectionFixtures, LetterThreeFindsTheFirstComboAndTellsOfItOnlyWhenItHasWords) {
    const CityCatalog& catalog = shippedCatalog();
    // Taking the front of an empty list is undefined, so the list is checked before the first
    // combo is read.
    ASSERT_TRUE(catalog.bagChemistry() && !catalog.bagChemistry()->combos.empty());
    const BagChemistryContent::Combo& combo = catalog.bagChemistry()->combos.front();
    const FixturePair collection = collectionExamples(catalog, fixedNow(), "Tripp");
    // Points into the constant collection, so it still shows the letter as it was after the
    // builder has returned its changed journey.
    const Letter* before = withID(collection.journey, 3);
    ASSERT_NE(before, nullptr);
    ASSERT_TRUE(before->texts);

    const std::optional<JourneyState> told = bagComboJourney(collection.journey, catalog);
    ASSERT_TRUE(told);
    const Letter& letter = *withID(*told, 3);
    ASSERT_TRUE(letter.bagCombo);
    EXPECT_EQ(letter.bagCombo->id, combo.id);
    EXPECT_EQ(letter.bagCombo->cityId, before->cityId);
    EXPECT_EQ(letter.bagCombo->rewardId, combo.reward);
    EXPECT_EQ(letter.carriedItem, HeapOptional<std::string>(combo.item));
    EXPECT_FALSE(letter.itemEcho);
    // For each language of the find, the letter's text is the old text, a blank line and the find.
    // The lookup throws if the letter lacks one of these languages, which fails the test.
    for (const auto& [code, find] : letter.bagCombo->texts) {
        EXPECT_EQ(find.find("{city}"), std::string::npos) << code;
        EXPECT_EQ(letter.texts->at(code), before->texts->at(code) + "\n\n" + find) << code;
    }
    // Every other letter is as it was.
    for (const Letter& other : told->letters) {
        if (other.id != 3) {
            EXPECT_EQ(other, *withID(collection.journey, other.id));
        }
    }

    // The same letter without words: the combo is still recorded, but no text is made up to carry
    // it. The letter is known to exist from the check on the original, so the search result can be
    // used directly.
    JourneyState silent = collection.journey;
    const auto three = std::ranges::find(silent.letters, 3, &Letter::id);
    three->texts.reset();
    const std::optional<JourneyState> quiet = bagComboJourney(silent, catalog);
    ASSERT_TRUE(quiet);
    EXPECT_TRUE(withID(*quiet, 3)->bagCombo);
    EXPECT_FALSE(withID(*quiet, 3)->texts);

    // Without letter 3 there is nothing to put the combo on, and the builder returns nothing.
    JourneyState without = collection.journey;
    std::erase_if(without.letters, [](const Letter& each) { return each.id == 3; });
    EXPECT_FALSE(bagComboJourney(without, catalog));
}

TEST(CollectionFixtures, TheGiftLetterIsTheLastLetterAgainDeliveringTheFirstGift) {
    const CityCatalog& catalog = shippedCatalog();
    ASSERT_TRUE(catalog.bagChemistry() && !catalog.bagChemistry()->gifts.empty());
    const BagChemistryContent::Gift& gift = catalog.bagChemistry()->gifts.front();
    const FixturePair collection = collectionExamples(catalog, fixedNow(), "Tripp");
    ASSERT_FALSE(collection.journey.letters.empty());
    const Letter& last = collection.journey.letters.back();

    // Two times cover both sides of the minimum below. An hour (3,600 seconds) before the last
    // letter's delivery, the gift has to arrive at that earlier time; at the fixed present it
    // arrives at whichever of the two comes first. Either way it is not due in the future.
    for (const Instant now : {fixedNow(), Instant{last.deliverAt.seconds - 3600}}) {
        const std::optional<JourneyState> gifted = bagGiftJourney(collection.journey, catalog, now);
        ASSERT_TRUE(gifted);
        ASSERT_EQ(gifted->letters.size(), collection.journey.letters.size() + 1);
        const Letter& letter = gifted->letters.back();
        // The new number comes from the journey before the letter was added; asking the changed
        // journey would give the one after it.
        EXPECT_EQ(letter.id, collection.journey.nextLetterID());
        EXPECT_EQ(letter.kind, Letter::Kind::adventure);
        ASSERT_TRUE(letter.friendGift);
        EXPECT_EQ(letter.friendGift->friendId, gift.friendId);
        EXPECT_EQ(letter.friendGift->giftId, gift.item);
        EXPECT_EQ(letter.deliverAt.seconds, std::min(last.deliverAt.seconds, now.seconds));
        EXPECT_TRUE(letter.read);
        // The words are those of the last letter unchanged; the gift is carried in its own field.
        EXPECT_EQ(letter.texts, last.texts);
    }

    // There is no last letter to repeat here, so the builder returns nothing.
    JourneyState empty = collection.journey;
    empty.letters.clear();
    EXPECT_FALSE(bagGiftJourney(empty, catalog, fixedNow()));
}

TEST(CollectionFixtures, TheJournalMonthOpensWithARareSouvenirAndEndsWithAMenuAndAMishap) {
    const CityCatalog& catalog = shippedCatalog();
    const JournalExample journal = journalExamples(catalog, fixedNow(), "Tripp");
    const Calendar calendar = Calendar::current();
    // The first seven characters of a day key are its year and month, the form the journal's month
    // is kept in.
    EXPECT_EQ(journal.month, DayKey::string(fixedNow(), calendar).substr(0, 7));
    // Other kinds of letters are left out, so first and last below mean the first and last daily
    // letter in stored order. At least two are needed, or one letter would have to serve as both.
    std::vector<const Letter*> daily;
    for (const Letter& letter : journal.journey.letters)
        if (letter.kind == Letter::Kind::daily)
            daily.push_back(&letter);
    ASSERT_GE(daily.size(), 2U);
    ASSERT_EQ(daily.front()->rewards.itemIds.size(), 1U);
    const Item* souvenir = catalog.items().find(daily.front()->rewards.itemIds.front());
    ASSERT_NE(souvenir, nullptr);
    EXPECT_EQ(souvenir->kind, "souvenir");
    EXPECT_EQ(souvenir->rarity, std::optional<std::string>("rare"));
    // The letter repeats the rarity of its item; the two are stored apart and have to agree.
    EXPECT_EQ(daily.front()->rewards.dropRarity, std::optional<std::string>("rare"));
    ASSERT_EQ(daily.back()->rewards.menuIds.size(), 1U);
    const Item* menu = catalog.items().find(daily.back()->rewards.menuIds.front());
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(menu->kind, "menu");
    ASSERT_FALSE(catalog.mishapSamples().empty());
    ASSERT_TRUE(daily.back()->mishap);
    // The mishap is compared whole with the catalog's first sample, not just for being there.
    EXPECT_EQ(*daily.back()->mishap, catalog.mishapSamples().front());
    for (const Letter* letter : daily)
        EXPECT_EQ(letter->date.substr(0, 7), journal.month) << letter->date;
}

TEST(CollectionFixtures, TheCollectionBringsOneGeneralSouvenirOfEachRarityAndShelvesTheRareOne) {
    const CityCatalog& catalog = shippedCatalog();
    const FixturePair collection = collectionExamples(catalog, fixedNow(), "Tripp");
    std::vector<std::string> rarities;
    std::optional<std::string> rare;
    for (const Letter& letter : collection.journey.letters)
        for (const std::string& id : letter.rewards.itemIds) {
            // A general souvenir belongs to no city and names no source; the checks below hold
            // each item in the collection to that.
            const Item* item = catalog.items().find(id);
            ASSERT_NE(item, nullptr) << id;
            EXPECT_EQ(item->kind, "souvenir") << id;
            EXPECT_FALSE(item->cityId) << id;
            EXPECT_FALSE(item->source) << id;
            // The first general souvenir of its rarity in load order.
            const auto first = std::ranges::find_if(catalog.items().all(), [&](const Item& each) {
                return each.kind == "souvenir" && !each.cityId && !each.source && each.rarity == item->rarity;
            });
            EXPECT_EQ(first->id, id);
            // Adds a rarity when it differs from the one before, so the list shows the order of
            // the letters as well: common, rare, common would give three entries and fail the
            // comparison below.
            if (rarities.empty() || rarities.back() != item->rarity.value_or(""))
                rarities.push_back(item->rarity.value_or(""));
            if (item->rarity == "rare")
                rare = id;
        }
    EXPECT_EQ(rarities, (std::vector<std::string>{"common", "uncommon", "rare"}));
    ASSERT_TRUE(rare);
    // Works in both directions: the rare souvenir has to be shelved, and the others must not be.
    for (const CareState::Souvenir& owned : collection.care.souvenirs)
        EXPECT_EQ(owned.shelved, owned.id == *rare) << owned.id;
}

TEST(CollectionFixtures, EveryShareCardKindHasContentAndTheSceneArtAddsOne) {
    const CityCatalog& catalog = shippedCatalog();
    const std::vector<std::string> always{"travel",   "travel-mileage", "weekly",       "encounter",
                                          "passport", "journal",        "journal-empty"};
    // Nothing is expected at this path; the cards are built from the reference alone. Its digest
    // is 64 characters long, the length of a SHA-256 written in hexadecimal.
    const SceneArt art{.directory = "/nonexistent-scene-art",
                       .reference = {.sha256 = std::string(64, 'a'),
                                     .width = EncounterSceneImage::pixelWidth,
                                     .height = EncounterSceneImage::pixelHeight,
                                     .bytes = 1000}};
    for (Language language : allLanguages) {
        SCOPED_TRACE(std::string(rawValue(language)));
        // Keeps the names in the order the cards come in, so a card that moved fails the
        // comparison just as a missing one does.
        const auto kinds = [](const std::vector<std::pair<std::string, ShareCardContent>>& cards) {
            std::vector<std::string> names;
            for (const auto& [kind, content] : cards)
                names.push_back(kind);
            return names;
        };
        const auto plain = shareCards(catalog, fixedNow(), "Tripp", language, std::nullopt);
        EXPECT_EQ(kinds(plain), always);
        EXPECT_NE(plain[0].second, plain[1].second);  // the mileage line is the difference
        // The card with the scene art comes after the others and does not take the place of the
        // plain encounter card.
        std::vector<std::string> withArt = always;
        withArt.push_back("encounter-v2");
        EXPECT_EQ(kinds(shareCards(catalog, fixedNow(), "Tripp", language, art)), withArt);
    }
}

TEST(CollectionFixtures, TheSceneArtPostcardMeetsAtTheFushimiInariGatesOverTheFixturePicture) {
    const CityCatalog& catalog = shippedCatalog();
    // This reference differs from the one in the share card test, and the same values have to come
    // back in the letter's scene below.
    const SceneArt art{.directory = "/nonexistent-scene-art",
                       .reference = {.sha256 = std::string(64, 'b'),
                                     .width = EncounterSceneImage::pixelWidth,
                                     .height = EncounterSceneImage::pixelHeight,
                                     .bytes = 2048}};
    const BuiltLetter built = encounterArtLetter(catalog, fixedNow(), art);
    // When no letter could be built, the failure message tells what was missing.
    ASSERT_TRUE(built.letter) << built.missing;
    const EncounterPhoto& photo = *built.letter->encounter;
    EXPECT_EQ(photo.cityId, "kyoto");
    EXPECT_EQ(photo.partner.species, "snail");
    ASSERT_TRUE(photo.scene);
    EXPECT_EQ(photo.scene->id, "fushimi-inari-gates");
    EXPECT_EQ(photo.scene->image, std::optional<EncounterSceneImage>(art.reference));
    // The spot's name has to be there in each language, as the lookup throws on a missing one, and
    // it has to match the application's own localized string.
    for (Language language : allLanguages)
        EXPECT_EQ(photo.scene->names.at(rawValue(language)), L10n(language)("snapshot.encounterV2Spot"));
}

}  // namespace
}  // namespace roam::app
