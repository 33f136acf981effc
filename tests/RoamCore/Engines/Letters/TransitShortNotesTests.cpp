#include "RoamCore/Engines/Letters/TransitShortNotes.hpp"

#include "RoamCore/Content/Catalog/CityCatalog.hpp"
#include "RoamCore/Rules/Road/RoadPerformance.hpp"
#include "RoamCore/Support/DayKey.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <functional>
#include <set>
#include <string>

namespace roam {
namespace {

const Calendar utc = Calendar::gregorian("UTC");

TEST(TransitShortNotes, FirstSentence) {
    struct Case {
        std::string_view text;
        std::string_view first;
    };
    constexpr std::array cases{
        Case{"The bus was late. We waited.", "The bus was late."},
        Case{"It cost 3.5 coins", "It cost 3.5 coins"},
        Case{"车停了。我们下车走走", "车停了。"},
        Case{"真的吗？是的。", "真的吗？"},
        Case{"Was it far?", "Was it far?"},
        Case{"  Wow! Look.  ", "Wow!"},
        Case{"Wait...no, go on", "Wait...no, go on"},
        Case{"  no end at all \n", "no end at all"},
        Case{"", ""},
        // The closing marks of a quotation belong to the sentence that ends inside it.
        Case{"长椅上钉着一块小铜牌：“她喜欢在这里看日落。”路过的人都会停一下。",
             "长椅上钉着一块小铜牌：“她喜欢在这里看日落。”"},
        Case{"A plate reads: “She loved the sunset here.” People stop.",
             "A plate reads: “She loved the sunset here.”"},
        Case{"我问：“远吗？”他笑了。", "我问：“远吗？”"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(TransitShortNotes::firstSentence(c.text), c.first) << c.text;
}

Letter plainRoadLetter() {
    Letter letter;
    letter.kind = Letter::Kind::daily;
    letter.date = "2026-03-02";
    letter.transitTargetId = "q100";
    return letter;
}

Story plainTransitStory() {
    Story story;
    story.kind = "transit";
    return story;
}

TEST(TransitShortNotes, OnlyAPlainRoadLetterWithAPlainTransitStoryIsEligible) {
    EXPECT_TRUE(TransitShortNotes::isEligible(plainRoadLetter(), plainTransitStory(), false));
    EXPECT_FALSE(TransitShortNotes::isEligible(plainRoadLetter(), plainTransitStory(), true));

    struct Case {
        std::string_view name;
        std::function<void(Letter&, Story&)> change;
        bool eligible;
    };
    const std::array<Case, 14> cases{{
        {"terrain requirement", [](Letter&, Story& s) { s.requirements.terrain = TransitTerrain::sea; },
         true},
        {"season requirement", [](Letter&, Story& s) { s.requirements.season = "winter"; }, false},
        {"habit requirement", [](Letter&, Story& s) { s.requirements.habit = "observant"; }, false},
        {"rainy season", [](Letter&, Story& s) { s.requirements.rainySeason = false; }, false},
        {"a city", [](Letter&, Story& s) { s.cityId = "q100"; }, false},
        {"item rewards", [](Letter&, Story& s) { s.rewards.itemIds = {"raincoat"}; }, false},
        {"a sponsor", [](Letter&, Story& s) { s.sponsor = Sponsor{}; }, false},
        {"an arrival story", [](Letter&, Story& s) { s.kind = "arrival"; }, false},
        {"arrivals", [](Letter& l, Story&) { l.arrivals = {"q100"}; }, false},
        {"not on the road", [](Letter& l, Story&) { l.transitTargetId.reset(); }, false},
        {"a route stamp", [](Letter& l, Story&) { l.routeStamp = LetterRouteStamp{}; }, false},
        {"a mishap", [](Letter& l, Story&) { l.mishap = LetterMishap{}; }, false},
        {"a friend's note", [](Letter& l, Story&) { l.friendNote = LetterFriendNote{}; }, false},
        {"a postcard", [](Letter& l, Story&) { l.kind = Letter::Kind::postcard; }, false},
    }};
    for (const Case& c : cases) {
        Letter letter = plainRoadLetter();
        Story story = plainTransitStory();
        c.change(letter, story);
        EXPECT_EQ(TransitShortNotes::isEligible(letter, story, false), c.eligible) << c.name;
    }
}

// The first day of March 2026 on which the seed's cat show does (or does not) come on.
std::string catDay(std::uint32_t seed, bool cat) {
    for (int day = 1; day <= 28; ++day) {
        const std::string key = std::string("2026-03-") + (day < 10 ? "0" : "") + std::to_string(day);
        if (RoadPerformances::isCatDay(seed, key) == cat)
            return key;
    }
    return "";
}

// A catalog that holds one city, q100 (Boston), and the given modules.
CityCatalog bostonCatalog(CityCatalog::Modules modules = {}) {
    CityContent cities;
    City boston = City::placeholder("q100");
    boston.status = "active";
    boston.countryCode = "US";
    boston.names = {{"en", "Boston"}, {"zh-Hans", "波士顿"}};
    cities.cities = {boston};
    return CityCatalog::build(std::move(cities), std::move(modules));
}

TEST(TransitShortNotes, WriteChoosesCatSnackOrObservation) {
    const CityCatalog catalog = bostonCatalog();
    JourneyState journey;
    journey.seed = 11;
    const std::string plainDay = catDay(journey.seed, false);

    const auto noteOf = [&](Letter letter) {
        TransitShortNotes::write({letter, journey, catalog, utc});
        return letter;
    };
    const auto onDay = [](std::string day) {
        Letter letter = plainRoadLetter();
        letter.date = std::move(day);
        return letter;
    };

    // A cat show on an outbound road day.
    Letter outbound = onDay(catDay(journey.seed, true));
    outbound.isOutboundTransit = true;
    const Letter cat = noteOf(outbound);
    EXPECT_EQ(cat.shortNote, TransitShortNote::cat);
    EXPECT_EQ(cat.texts->at("en"), "I met a cat.");

    // A snack show in the city reached that day; without road-snack content it is the local snack, and
    // a city the catalog does not hold lends its id to both names.
    journey.days[plainDay].arrivals = {"q100"};
    const Letter local = noteOf(onDay(plainDay));
    EXPECT_EQ(local.shortNote, TransitShortNote::snack);
    EXPECT_EQ(*local.texts, (LocalizedText{{"zh-Hans", "在波士顿吃了一口当地小吃。"},
                                           {"en", "I had a bite of something local in Boston."}}));
    journey.days[plainDay].arrivals = {"q999"};
    EXPECT_EQ(*noteOf(onDay(plainDay)).texts,
              (LocalizedText{{"zh-Hans", "在q999吃了一口当地小吃。"},
                             {"en", "I had a bite of something local in q999."}}));
    journey.days.clear();

    // Without a show: the terrain's line, the travel-writing scenery, and before it the day's road clue,
    // each cut to its first sentence.
    Letter sea = onDay(plainDay);
    sea.terrain = TransitTerrain::sea;
    EXPECT_EQ(noteOf(sea).texts->at("zh-Hans"), "甲板上的绳子盘成一圈，我瞧见绳缝里夹着几粒白盐。");
    EXPECT_EQ(noteOf(onDay(plainDay)).texts->at("en"),
              "The path turned to gravel, and I heard a small crunch with each step.");
    Letter scenic = onDay(plainDay);
    scenic.transitNotes = TransitLetterNotes{};
    scenic.transitNotes->scenery = {{"zh-Hans", "河很宽。船很慢。"},
                                    {"en", "The river was wide. Boats were slow."}};
    const Letter observed = noteOf(scenic);
    EXPECT_EQ(observed.shortNote, TransitShortNote::observation);
    EXPECT_EQ(*observed.texts, (LocalizedText{{"zh-Hans", "河很宽。"}, {"en", "The river was wide."}}));
    journey.days[plainDay].roadClueDecision =
        RoadClueDecision{1, RoadClue{"c", {{"en", "A sign. It pointed north."}}}};
    EXPECT_EQ(*noteOf(scenic).texts, (LocalizedText{{"en", "A sign."}}));
    // A day in the air or at sea passed no road: its clue is not told there, the scenery is.
    for (const TransitTerrain terrain : {TransitTerrain::air, TransitTerrain::sea}) {
        Letter aloft = scenic;
        aloft.terrain = terrain;
        const std::string en = noteOf(aloft).texts->at("en");
        EXPECT_TRUE(en.starts_with("The river was wide.")) << en;
        EXPECT_EQ(en.find("A sign."), std::string::npos) << en;
    }

    // Reply texts of the two habits change; usage-event lines follow after blank lines.
    Letter full = outbound;
    full.replyOptions = {{"r1", "talkative", {{"en", "Tell me"}}}, {"r2", "curious", {{"en", "Why?"}}}};
    full.usageEventNotes = std::vector<UsageEventNote>{
        {"tea", 1, {{"en", "Tea time."}, {"zh-Hans", "喝茶。"}}}, {"roam", 1, {{"en", "First roam."}}}};
    const Letter written = noteOf(full);
    EXPECT_EQ(written.replyOptions[0].text, TransitShortNotes::replyTexts().at("talkative"));
    EXPECT_EQ(written.replyOptions[1].text, (LocalizedText{{"en", "Why?"}}));
    EXPECT_EQ(written.texts->at("en"), "I met a cat.\n\nTea time.\n\nFirst roam.");
    EXPECT_EQ(written.texts->at("zh-Hans"), "遇到一只猫。\n\n喝茶。");
}

ShortNoteLineContent::Line line(std::string zh, std::string en, std::optional<TransitTerrain> terrain = {}) {
    return {{{"zh-Hans", std::move(zh)}, {"en", std::move(en)}}, terrain};
}

// Every day of March and April 2026 on which the seed's cat show comes on.
std::vector<std::string> catDays(std::uint32_t seed) {
    std::vector<std::string> days;
    for (const std::string month : {"03", "04"})
        for (int day = 1; day <= 30; ++day) {
            const std::string key = "2026-" + month + "-" + (day < 10 ? "0" : "") + std::to_string(day);
            if (RoadPerformances::isCatDay(seed, key))
                days.push_back(key);
        }
    return days;
}

TEST(TransitShortNotes, EveryNoteGetsASecondSentenceThatFitsTheRoad) {
    CityCatalog::Modules modules;
    modules.shortNoteLines =
        ShortNoteLineContent{.cat = {line("它是橘色的。", "It was ginger."),
                                     line("它在墙上。", "It sat on a wall.", TransitTerrain::land),
                                     line("它睡在缆绳上。", "It slept on a rope.", TransitTerrain::sea)},
                             .snack = {line("我很喜欢。", "I liked it.")},
                             .observation = {line("我多看了一会儿。", "I looked a while.")}};
    const CityCatalog catalog = bostonCatalog(std::move(modules));
    JourneyState journey;
    journey.seed = 11;
    const auto noteOf = [&](Letter letter) {
        TransitShortNotes::write({letter, journey, catalog, utc});
        return letter;
    };
    const auto onDay = [](std::string day, std::optional<TransitTerrain> terrain = {}) {
        Letter letter = plainRoadLetter();
        letter.date = std::move(day);
        letter.isOutboundTransit = true;
        letter.terrain = terrain;
        return letter;
    };

    // The cat note keeps its own sentence and gains one that fits the terrain, the same line in both
    // languages; a letter without terrain is on land. The same day always draws the same line.
    const std::map<std::string, std::string> chineseOf{{"It was ginger.", "它是橘色的。"},
                                                       {"It sat on a wall.", "它在墙上。"},
                                                       {"It slept on a rope.", "它睡在缆绳上。"}};
    struct Road {
        std::optional<TransitTerrain> terrain;
        std::set<std::string> fitting;
    };
    const std::array<Road, 4> roads{{{std::nullopt, {"It was ginger.", "It sat on a wall."}},
                                     {TransitTerrain::land, {"It was ginger.", "It sat on a wall."}},
                                     {TransitTerrain::sea, {"It was ginger.", "It slept on a rope."}},
                                     {TransitTerrain::air, {"It was ginger."}}}};
    const std::vector<std::string> days = catDays(journey.seed);
    ASSERT_GE(days.size(), 8u);
    for (const Road& road : roads) {
        std::set<std::string> told;
        for (const std::string& day : days) {
            const Letter cat = noteOf(onDay(day, road.terrain));
            ASSERT_EQ(cat.shortNote, TransitShortNote::cat);
            const std::string& en = cat.texts->at("en");
            ASSERT_TRUE(en.starts_with("I met a cat. ")) << en;
            const std::string second = en.substr(std::string("I met a cat. ").size());
            EXPECT_TRUE(road.fitting.contains(second)) << day << ": " << en;
            EXPECT_EQ(cat.texts->at("zh-Hans"), "遇到一只猫。" + chineseOf.at(second));
            EXPECT_EQ(*noteOf(onDay(day, road.terrain)).texts, *cat.texts);
            told.insert(second);
        }
        EXPECT_EQ(told, road.fitting) << "every fitting line is drawn on some day";
    }

    // The snack formula gains its line; so does an observation, short or long: one sentence is never
    // the whole letter.
    const std::string plainDay = catDay(journey.seed, false);
    journey.days[plainDay].arrivals = {"q100"};
    EXPECT_EQ(*noteOf(onDay(plainDay)).texts,
              (LocalizedText{{"zh-Hans", "在波士顿吃了一口当地小吃。我很喜欢。"},
                             {"en", "I had a bite of something local in Boston. I liked it."}}));
    journey.days.clear();
    Letter scenic = onDay(plainDay);
    scenic.transitNotes = TransitLetterNotes{};
    scenic.transitNotes->scenery = {{"zh-Hans", "河很宽。"}, {"en", "The river was wide. Boats were slow."}};
    EXPECT_EQ(*noteOf(scenic).texts, (LocalizedText{{"zh-Hans", "河很宽。我多看了一会儿。"},
                                                    {"en", "The river was wide. I looked a while."}}));
    scenic.transitNotes->scenery.at("en") = "The river was wide enough that the far bank looked blue.";
    EXPECT_EQ(*noteOf(scenic).texts,
              (LocalizedText{
                  {"zh-Hans", "河很宽。我多看了一会儿。"},
                  {"en", "The river was wide enough that the far bank looked blue. I looked a while."}}));

    // A line a cat note told within sixty days waits while another fits.
    Letter told = onDay("2026-02-27");
    told.id = 1;
    told.shortNote = TransitShortNote::cat;
    told.texts =
        LocalizedText{{"zh-Hans", "遇到一只猫。它是橘色的。"}, {"en", "I met a cat. It was ginger."}};
    journey.letters = {told};
    for (const std::string& day : days) {
        if (day > "2026-04-28")  // sixty days on, the line is free again
            continue;
        Letter later = onDay(day);
        later.id = 2;
        EXPECT_EQ(noteOf(later).texts->at("en"), "I met a cat. It sat on a wall.") << day;
        later.terrain = TransitTerrain::air;  // the one line that fits the air is told again
        EXPECT_EQ(noteOf(later).texts->at("en"), "I met a cat. It was ginger.") << day;
    }
    journey.letters.clear();

    // The day's usage-event lines still follow the whole note.
    Letter eventful = onDay(days.front());
    eventful.usageEventNotes = std::vector<UsageEventNote>{{"tea", 1, {{"en", "Tea time."}}}};
    const std::string written = noteOf(eventful).texts->at("en");
    EXPECT_TRUE(written.starts_with("I met a cat. It")) << written;
    EXPECT_TRUE(written.ends_with(".\n\nTea time.")) << written;
}

// A reader keeps two months of letters: a second sentence told in a note of the kind within sixty days
// waits while another fits, and when none is free the one told longest ago comes back.
TEST(TransitShortNotes, ASecondSentenceWaitsSixtyDaysThenTheOneToldLongestAgoReturns) {
    CityCatalog::Modules modules;
    modules.shortNoteLines = ShortNoteLineContent{
        .cat = {line("甲。", "Line A."), line("乙。", "Line B."), line("丙。", "Line C.")},
        .snack = {},
        .observation = {}};
    const CityCatalog catalog = bostonCatalog(std::move(modules));
    JourneyState journey;
    journey.seed = 11;
    const std::string today = catDays(journey.seed).back();
    const std::int64_t ordinal = *DayKey::ordinal(today, utc);

    struct Told {
        const char* line;
        std::int64_t daysAgo;
        TransitShortNote kind = TransitShortNote::cat;
    };
    struct Case {
        const char* name;
        std::vector<Told> told;
        std::string expected;
    };
    const std::array cases{
        Case{"the one line not told in sixty days", {{"A", 10}, {"B", 30}, {"C", 61}}, "C"},
        Case{"all told: the oldest", {{"A", 10}, {"B", 30}, {"C", 59}}, "C"},
        Case{"all told: the oldest, in another order", {{"A", 40}, {"B", 30}, {"C", 20}}, "A"},
        Case{"sixty days ago is still within", {{"A", 60}, {"B", 30}, {"C", 20}}, "A"},
        Case{"a line told twice counts from its latest telling",
             {{"A", 50}, {"B", 30}, {"C", 20}, {"A", 5}},
             "B"},
        Case{"a note of another kind does not hold a line back",
             {{"A", 10}, {"B", 30}, {"C", 5, TransitShortNote::observation}},
             "C"},
    };
    for (const Case& c : cases) {
        journey.letters.clear();
        std::vector<Told> byDate = c.told;
        std::stable_sort(byDate.begin(), byDate.end(),
                         [](const Told& a, const Told& b) { return a.daysAgo > b.daysAgo; });
        for (const Told& told : byDate) {
            Letter earlier = plainRoadLetter();
            earlier.id = static_cast<std::int64_t>(journey.letters.size()) + 1;
            earlier.date = DayKey::string(ordinal - told.daysAgo, utc);
            earlier.shortNote = told.kind;
            earlier.texts = LocalizedText{{"en", std::string("I met a cat. Line ") + told.line + "."}};
            journey.letters.push_back(earlier);
        }
        Letter letter = plainRoadLetter();
        letter.id = 100;
        letter.date = today;
        letter.isOutboundTransit = true;
        TransitShortNotes::write({letter, journey, catalog, utc});
        ASSERT_EQ(letter.shortNote, TransitShortNote::cat) << c.name;
        EXPECT_EQ(letter.texts->at("en"), "I met a cat. Line " + c.expected + ".") << c.name;
    }
}

// When every line was told lately, the line that comes back does not make again a note of those weeks:
// an observation whose first sentence returns (the same sight on a ferry every week) takes the oldest
// line it was not told with.
TEST(TransitShortNotes, NoLineRemakesANoteOfTheLastSixtyDays) {
    CityCatalog::Modules modules;
    modules.shortNoteLines = ShortNoteLineContent{
        .cat = {},
        .snack = {},
        .observation = {line("甲。", "Line A."), line("乙。", "Line B."), line("丙。", "Line C.")}};
    const CityCatalog catalog = bostonCatalog(std::move(modules));
    JourneyState journey;
    journey.seed = 11;
    const std::string today = catDay(journey.seed, false);  // a day the road met no cat
    const std::int64_t ordinal = *DayKey::ordinal(today, utc);
    const auto observed = [&](const std::string& sight, std::int64_t daysAgo, const std::string& after) {
        Letter earlier = plainRoadLetter();
        earlier.id = static_cast<std::int64_t>(journey.letters.size()) + 1;
        earlier.date = DayKey::string(ordinal - daysAgo, utc);
        earlier.shortNote = TransitShortNote::observation;
        earlier.texts = LocalizedText{{"en", sight + " " + after}};
        journey.letters.push_back(earlier);
    };
    const auto noteAfter = [&](const std::string& sight) {
        Letter letter = plainRoadLetter();
        letter.id = 100;
        letter.date = today;
        letter.isOutboundTransit = true;
        letter.transitNotes = TransitLetterNotes{};
        letter.transitNotes->scenery = {{"zh-Hans", "有个小岛。"}, {"en", sight}};
        TransitShortNotes::write({letter, journey, catalog, utc});
        EXPECT_EQ(letter.shortNote, TransitShortNote::observation);
        return letter.texts->at("en");
    };
    observed("An island rose.", 50, "Line C.");
    observed("A gull called.", 30, "Line B.");
    observed("A gull called.", 10, "Line A.");
    // Line C is the oldest, but after the island it would be the note of fifty days ago.
    EXPECT_EQ(noteAfter("An island rose."), "An island rose. Line B.");
    // A sight of its own takes the oldest line as before.
    EXPECT_EQ(noteAfter("A kite flew."), "A kite flew. Line C.");
    // Every line told after this sight: the oldest comes back.
    observed("An island rose.", 8, "Line B.");
    observed("An island rose.", 5, "Line A.");
    EXPECT_EQ(noteAfter("An island rose."), "An island rose. Line C.");
}

}  // namespace
}  // namespace roam
