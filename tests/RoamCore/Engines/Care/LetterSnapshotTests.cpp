/*
 * Covers how a story becomes a letter and what that letter then does to the pet's care record. A
 * snapshot copies the story's text, reply options and facts into the letter with names filled in;
 * rewards move souvenirs, menus, clues and the pity counter into the care state; a reply picks one
 * of the stored options and leaves a promise and a memory, which later decide how long the promise
 * waits. Choosing the carried item and listing recent learned texts are tested beside them. Most
 * functions change the letter, journey or care passed to them, so the tests build fresh state and
 * inspect it after the call.
 */
#include "RoamCore/Content/Catalog/CityCatalog.hpp"
#include "RoamCore/Engines/Care/LetterSnapshot.hpp"
#include "tests/RoamCore/Support/SaveValidity.hpp"

#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

namespace roam {
namespace {

CityCatalog catalogOf(std::vector<City> list) {
    CityContent cities;
    cities.cities = std::move(list);
    return CityCatalog::build(std::move(cities), {});
}

// Gives each city the same fact id, "tea", so a story's fact reference resolves whichever city is
// used, and any other id is unknown.
City named(std::string id, LocalizedText names) {
    City c = City::placeholder(id);
    c.status = "active";
    c.names = std::move(names);
    c.facts = {City::Fact{"tea",
                          "food",
                          {{"en", "Tea"}, {"zh-Hans", "茶"}},
                          {"https://example.org/tea"},
                          LocalizedText{{"en", "Green tea"}, {"zh-Hans", "绿茶"}}}};
    return c;
}

// Takes two snapshots into the same letter, so the second also proves that values from the first
// are overwritten and not merged.
TEST(LetterSnapshot, FreezesTheStoryWithNamesFilledIn) {
    const CityCatalog catalog =
        catalogOf({named("uji", {{"en", "Uji"}}), named("nara", {{"en", "Nara"}, {"zh-Hans", "奈良"}})});
    Story story;
    story.id = "tea-walk";
    story.version = 3;
    story.kind = "transit";
    story.cityId = "uji";
    story.factIds = {"tea", "no-such-fact"};
    // The English text has a space before the reply slot and the Chinese one has none. With no
    // reply the slot turns empty, so the English result ends in a space and the Chinese result
    // does not.
    story.text = {{"en", "{pet} in {city}, bound for {target}. {reply}"},
                  {"zh-Hans", "{pet}在{city}，去{target}。{reply}"}};
    story.replies = {StoryReply{"r", "talkative", {{"en", "Say hi to {city}"}, {"zh-Hans", "问候{city}"}}}};
    // Holds a slot on purpose: it must arrive in the letter still reading {pet}, unlike the
    // story's text and the reply options.
    story.learned = LocalizedText{{"en", "{pet} keeps this"}, {"zh-Hans", "原样"}};

    Letter letter;
    letter.cityId = "uji";
    letter.transitTargetId = "nara";
    letter.isRevisit = true;  // from an earlier story: a non-revisit story clears it
    CareEngine::snapshot(story, letter, {"Mochi", std::nullopt, catalog});

    EXPECT_EQ(letter.storyId, "tea-walk");
    EXPECT_EQ(letter.storyVersion, 3);
    EXPECT_EQ(letter.isRevisit, std::nullopt);
    // Uji has only an English name: the Chinese text takes it too; no reply renders empty.
    EXPECT_EQ(letter.texts,
              (LocalizedText{{"en", "Mochi in Uji, bound for Nara. "}, {"zh-Hans", "Mochi在Uji，去奈良。"}}));
    EXPECT_EQ(letter.leadTexts, LocalizedText{});
    EXPECT_EQ(letter.learnedTexts, *story.learned);  // never rendered
    ASSERT_EQ(letter.replyOptions.size(), 1u);
    // Reply options are rendered too, with the same fallback: Uji has no Chinese name, so the
    // English one appears in the Chinese option.
    EXPECT_EQ(letter.replyOptions[0].text.at("zh-Hans"), "问候Uji");
    // The missing fact is skipped; the known one is copied without its type.
    ASSERT_EQ(letter.facts.size(), 1u);
    EXPECT_EQ(letter.facts[0].id, "tea");
    EXPECT_EQ(letter.facts[0].sources, std::vector<std::string>{"https://example.org/tea"});

    // Without a target, {target} is the letter's own city; a revisit story marks the letter.
    story.kind = "revisit";
    // The letter still holds the learned text of the first snapshot. Removing it from the story
    // must empty it in the letter, which the last check confirms.
    story.learned.reset();
    letter.transitTargetId.reset();
    const std::optional<StoryReply> reply =
        StoryReply{"r", "talkative", {{"en", "Yes!"}, {"zh-Hans", "好！"}}};
    CareEngine::snapshot(story, letter, {"Mochi", reply, catalog});
    EXPECT_EQ(letter.isRevisit, true);
    // The reader's answer is quoted, with its own exclamation mark.
    EXPECT_EQ(letter.texts->at("en"), "Mochi in Uji, bound for Uji. “Yes!”");
    EXPECT_EQ(letter.texts->at("zh-Hans"), "Mochi在Uji，去Uji。“好！”");
    EXPECT_EQ(letter.learnedTexts, LocalizedText{});
}

// Works through one letter's rewards: three souvenirs of which one is owned, and two menus of
// which one is known. A plain drop goes from one souvenir to three; a drop with a clue city adds a
// clue there and no souvenir; the new menu arrives in each case, with or without a rarity.
TEST(LetterRewards, PityCluesSouvenirsAndMenusLandByTheRules) {
    struct Case {
        const char* what;
        Letter::Kind kind;
        std::optional<std::string> rarity;
        std::optional<std::string> clueCity;
        std::int64_t pityAfter;
        std::size_t souvenirsAfter;  // starting from one owned souvenir, "old"
        std::int64_t cluesAfter;
    };
    const std::array cases{
        Case{"rare resets the pity", Letter::Kind::daily, "rare", std::nullopt, 0, 3, 0},
        Case{"common raises it", Letter::Kind::daily, "common", std::nullopt, 7, 3, 0},
        Case{"a reunion leaves it", Letter::Kind::reunion, "rare", std::nullopt, 6, 3, 0},
        Case{"a duplicate gives a clue, no souvenir", Letter::Kind::postcard, "common", "uji", 7, 1, 1},
        Case{"no rarity: menus only", Letter::Kind::daily, std::nullopt, std::nullopt, 6, 1, 0},
    };
    for (const Case& c : cases) {
        CareState care;
        // Starting at 6 keeps the three outcomes distinct: 0 after a rare drop, 7 after a common
        // one, and still 6 when the letter is a reunion or has no rarity.
        care.pity = 6;
        care.souvenirs = {CareState::Souvenir{"old", 1, std::nullopt, false, std::nullopt}};
        care.menus = {CareState::Menu{"ramen", 1}};
        Letter letter;
        letter.id = 9;
        letter.kind = c.kind;
        letter.rewards = StoryRewards{{"old", "new", "ad"}, {"ramen", "mochi"}, c.rarity, c.clueCity};
        Item ad;
        ad.id = "ad";
        ad.sponsor = Sponsor{"tea-house", {{"en", "Tea"}, {"zh-Hans", "茶"}}};
        // Only "ad" has an item record here. The souvenir takes its sponsor from that record by
        // id, so "new", without a record, ends up with none.
        letter.rewardItems = {ad};
        CareEngine::applyRewards(letter, care);
        EXPECT_EQ(care.pity, c.pityAfter) << c.what;
        EXPECT_EQ(care.souvenirs.size(), c.souvenirsAfter) << c.what;
        // Indexing adds a zero entry when the city is absent, so the cases without a clue can be
        // compared with 0 directly.
        EXPECT_EQ(care.trailClues["uji"], c.cluesAfter) << c.what;
        EXPECT_EQ(care.souvenirs[0].letterId, 1) << c.what;  // the first one stays
        // The details exist only when both new souvenirs were granted; the guard keeps the clue
        // and no-rarity cases from reading past the single owned one.
        if (care.souvenirs.size() == 3) {
            EXPECT_EQ(care.souvenirs[1].id, "new");
            EXPECT_EQ(care.souvenirs[1].letterId, 9);
            EXPECT_FALSE(care.souvenirs[1].sponsor);
            EXPECT_EQ(care.souvenirs[2].sponsor, ad.sponsor);
        }
        ASSERT_EQ(care.menus.size(), 2u) << c.what;
        // A known menu is not added again and keeps the letter that first brought it, 1; the new
        // one records letter 9.
        EXPECT_EQ(care.menus[0], (CareState::Menu{"ramen", 1}));
        EXPECT_EQ(care.menus[1], (CareState::Menu{"mochi", 9}));
    }
}

// A crafted archive may bring counts at the largest value the checks accept; a drop after that
// keeps them there, so the save stays valid.
TEST(LetterRewards, CountsAtTheLimitStayThereAndTheCareStaysValid) {
    struct Case {
        const char* what;
        std::optional<std::string> clueCity;
    };
    // Uses the same constant as the archive checks, so the test follows if the accepted maximum
    // changes.
    constexpr std::int64_t limit = SaveArchiveChecks::counterLimit;
    const std::array cases{Case{"a common drop", std::nullopt}, Case{"a duplicate that gives a clue", "uji"}};
    for (const Case& c : cases) {
        CareState care;
        care.hatchedAt = "2026-03-02";
        care.weekly.weekStart = "2026-03-02";
        care.pity = limit;
        care.trailClues["uji"] = limit;
        care.souvenirs = {CareState::Souvenir{"old", 1, std::nullopt, false, std::nullopt}};
        Letter letter;
        letter.id = 9;
        letter.kind = Letter::Kind::daily;
        letter.rewards = StoryRewards{{"old"}, {}, "common", c.clueCity};
        // Applies the drop twice, so the second starts from a value that has already been held at
        // the limit. Adding one without a cap would pass the accepted maximum and make the care
        // record invalid.
        for (int drop = 0; drop < 2; ++drop)
            CareEngine::applyRewards(letter, care);
        EXPECT_EQ(care.pity, limit) << c.what;
        EXPECT_EQ(care.trailClues["uji"], limit) << c.what;
        EXPECT_TRUE(test::careStaysValid(care)) << c.what;
    }
}

// The French template is discarded even though its slots could be filled. The second call shows
// that a language absent from the template is not invented, and that an unknown city does no harm
// when its slot is not used.
TEST(LetterRewards, ChemistryTextsKeepOnlyTheTwoLanguages) {
    const CityCatalog catalog = catalogOf({named("uji", {{"en", "Uji"}, {"zh-Hans", "宇治"}})});
    const LocalizedText rendered = CareEngine::renderChemistry(
        {{"en", "{pet} in {city}"}, {"zh-Hans", "{pet}在{city}"}, {"fr", "{pet} à {city}"}}, "uji", "Mochi",
        catalog);
    EXPECT_EQ(rendered, (LocalizedText{{"en", "Mochi in Uji"}, {"zh-Hans", "Mochi在宇治"}}));
    EXPECT_EQ(CareEngine::renderChemistry({{"en", "{pet}"}}, "nowhere", "Mochi", catalog),
              (LocalizedText{{"en", "Mochi"}}));
}

TEST(CarriedItem, TheItemOfTheDayWinsWhenTheBagHoldsIt) {
    CareState::Bag bag;
    bag.owned = {"sketchbook", "raincoat", "note-slip"};
    // Gifts are kept apart from owned items. A gift can be carried as the item of the day, but it
    // takes no part in the pick.
    bag.gifts = std::vector<std::string>{"friend-shell"};

    bag.todayItem = "raincoat";
    EXPECT_EQ(CareEngine::carriedItem(bag, 42, 5), "raincoat");
    bag.todayItem = "friend-shell";
    EXPECT_EQ(CareEngine::carriedItem(bag, 42, 5), "friend-shell");

    // An item of the day the bag no longer holds is ignored; the pick ignores the stored order.
    bag.todayItem = "lost-umbrella";
    const auto picked = CareEngine::carriedItem(bag, 42, 5);
    ASSERT_TRUE(picked);
    CareState::Bag reordered = bag;
    // The same three items in another order must give the same pick, so the result cannot hang on
    // how the save happened to list them.
    reordered.owned = {"note-slip", "sketchbook", "raincoat"};
    EXPECT_EQ(CareEngine::carriedItem(reordered, 42, 5), picked);
    // Forty ids must reach three different items, the number owned. The gift is a fourth thing in
    // the bag, so a pick that drew from gifts as well could show up here as a fourth entry.
    std::set<std::string> seen;
    for (std::int64_t id = 1; id <= 40; ++id)
        seen.insert(*CareEngine::carriedItem(bag, 42, id));
    EXPECT_EQ(seen.size(), 3u);

    // The gift and the stale item of the day are still set at this point, yet nothing is carried:
    // without owned items there is nothing to pick from.
    bag.owned.clear();
    EXPECT_EQ(CareEngine::carriedItem(bag, 42, 5), std::nullopt);
}

// One unanswered letter, id 4, with two options of different habits. A second answer would be
// refused, so each case of the table needs its own fixture.
struct ReplyFixture {
    JourneyState journey;
    CareState care;

    ReplyFixture() {
        Letter letter;
        letter.id = 4;
        letter.replyOptions = {StoryReply{"chat", "talkative", {{"en", "Chat"}, {"zh-Hans", "聊"}}},
                               StoryReply{"look", "looking", {{"en", "Look"}, {"zh-Hans", "看"}}}};
        journey.letters = {letter};
    }
    bool reply(std::int64_t letterId, const std::string& replyId) {
        return CareEngine::reply({letterId, replyId, "2026-03-01"}, journey, care);
    }
};

// An answer adds 10 to one habit and stops at 100: 0 becomes 10, 95 becomes 100 and not 105, and
// 100 stays. The "looking" option leaves talkative at 50 and takes observant from 0 to 10.
TEST(LetterReply, AnswersOnceRaisesTheHabitAndLeavesAPromise) {
    struct Case {
        const char* replyId;
        std::int64_t talkativeBefore;
        std::int64_t talkativeAfter;
        std::int64_t observantAfter;
    };
    const std::array cases{Case{"chat", 0, 10, 0}, Case{"chat", 95, 100, 0}, Case{"chat", 100, 100, 0},
                           Case{"look", 50, 50, 10}};  // any other habit name raises observant
    for (const Case& c : cases) {
        ReplyFixture f;
        f.care.habits.talkative = c.talkativeBefore;
        ASSERT_TRUE(f.reply(4, c.replyId));
        EXPECT_EQ(f.care.habits.talkative, c.talkativeAfter);
        EXPECT_EQ(f.care.habits.observant, c.observantAfter);
        EXPECT_EQ(f.journey.letters[0].selectedReplyId, c.replyId);
        EXPECT_EQ(f.care.pendingPromises, (std::vector<CareState::Promise>{{c.replyId, 4, 0}}));
        EXPECT_EQ(f.care.memories, (std::vector<CareState::Memory>{{"reply", "2026-03-01", 4, c.replyId}}));
    }

    // Refusals change nothing: an unknown letter, an unknown option (of any length or script),
    // a second answer.
    ReplyFixture f;
    // Copies taken before the refused calls, so the comparisons cover the whole records and would
    // catch a partial change such as a memory added before the refusal.
    const JourneyState journey = f.journey;
    const CareState care = f.care;
    EXPECT_FALSE(f.reply(5, "chat"));
    EXPECT_FALSE(f.reply(4, std::string(100000, 'x')));
    EXPECT_FALSE(f.reply(4, "聊天🙂\n{pet}"));
    EXPECT_FALSE(f.reply(4, ""));
    EXPECT_EQ(f.journey, journey);
    EXPECT_EQ(f.care, care);
    ASSERT_TRUE(f.reply(4, "chat"));
    const CareState answered = f.care;
    // Tries the other option, which is valid in itself, so the refusal can come only from the
    // letter being answered already.
    EXPECT_FALSE(f.reply(4, "look"));
    EXPECT_EQ(f.care, answered);
}

TEST(LetterReply, PromisesWaitOneToThreeLetters) {
    CareState care;
    const CareState::Promise promise{"chat", 4, 0};
    EXPECT_EQ(CareEngine::promiseDelay(promise, 7, care), 1);  // the first promise ever
    // One fulfilled promise in the memories ends the special case of the first promise, after
    // which the delay varies with the letter.
    care.memories = {CareState::Memory{"fulfilled", "2026-03-02", 5, "chat"}};
    std::set<std::int64_t> delays;
    // Checks the range for each id, and the collected set then shows that 1, 2 and 3 all occur; a
    // constant delay would pass the range checks alone.
    for (std::int64_t id = 1; id <= 60; ++id) {
        const std::int64_t delay = CareEngine::promiseDelay({"chat", id, 0}, 7, care);
        EXPECT_GE(delay, 1);
        EXPECT_LE(delay, 3);
        delays.insert(delay);
        EXPECT_EQ(CareEngine::promiseDelay({"other", id, 9}, 7, care), delay);  // only the letter id counts
    }
    EXPECT_EQ(delays, (std::set<std::int64_t>{1, 2, 3}));
}

// The ids are stored out of order, so newest first has to come from the id and not from the
// position: 3, 7, 2, 5 gives 7, 5, 3. Letter 2 has no learned text and is left out. A limit of
// zero or below gives an empty list.
TEST(LetterReply, RecentLearnedIsNewestFirstAndCapped) {
    JourneyState journey;
    for (const std::int64_t id : {3, 7, 2, 5}) {
        Letter letter;
        letter.id = id;
        if (id != 2)
            letter.learnedTexts = {{"en", std::to_string(id)}, {"zh-Hans", std::to_string(id)}};
        journey.letters.push_back(letter);
    }
    const auto ids = [&](std::int64_t limit) {
        std::vector<std::int64_t> out;
        for (const CareEngine::Learned& learned : CareEngine::recentLearned(journey, limit))
            out.push_back(learned.letterId);
        return out;
    };
    EXPECT_EQ(ids(2), (std::vector<std::int64_t>{7, 5}));
    EXPECT_EQ(ids(10), (std::vector<std::int64_t>{7, 5, 3}));
    EXPECT_TRUE(ids(0).empty());
    EXPECT_TRUE(ids(-3).empty());
}

}  // namespace
}  // namespace roam
