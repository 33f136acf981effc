/*
 * Checks the weekly letter as a whole and piece by piece. Most tests fill a journey with hand-made
 * day records, call CareEngine::writeWeeklyMail with a small marked catalogue, and read the result
 * back through weeklyLetter and paragraphs; a few call weekTotals, toolShares and weeklyTrend
 * directly. The open date decides which Sunday is written, so it and the day records must be set
 * before the call. The long-span tests move the open date forward a day at a time and scan as they
 * go, to check coverage, clock changes and repeated wording over months.
 */
#include <gtest/gtest.h>

#include <array>
#include <limits>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "RoamCore/Content/Catalog/CityCatalog.hpp"
#include "RoamCore/Engines/Care/CareEngine.hpp"
#include "RoamCore/Engines/Care/WeeklyMailSteps.hpp"
#include "RoamCore/Support/DayKey.hpp"
#include "RoamCore/Support/Random.hpp"
#include "tests/RoamCore/Support/ContentFixture.hpp"

namespace roam {
namespace {

LocalizedText text(const std::string& zh, const std::string& en) {
    return LocalizedText{{"zh-Hans", zh}, {"en", en}};
}

// Templates that name their kind, so a test reads which line a letter chose.
WeeklyMailContent markedContent() {
    WeeklyMailContent content;
    content.version = 3;
    // The seed test relies on these sizes: it reduces its draws modulo 3 for the openings and
    // modulo 2 for the closings.
    content.openings = {text("开一", "open-1"), text("开二", "open-2"), text("开三", "open-3")};
    content.closings = {text("合一", "close-1"), text("合二", "close-2")};
    // The lines trendToZero, trendFarMore and trendFarLess are left out on purpose of the default
    // set, so tests see the plain percentages unless they add those lines themselves.
    content.lines = {
        {"summary", text("{start}至{end}共{distance}", "{start} to {end}: {distance}")},
        {"tools", text("工具{tools}", "tools {tools}")},
        {"noTools", text("无工具", "no tools")},
        {"trendUp", text("多{percent}", "up {percent}")},
        {"trendDown", text("少{percent}", "down {percent}")},
        {"trendSame", text("持平", "same")},
        {"trendFromZero", text("从零", "from zero")},
        {"fulfilled", text("成真：{event}", "came true: {event}")},
        {"rare", text("稀有{event}", "rare {event}")},
        {"country", text("新国家{event}", "country {event}")},
        {"longest", text("最远{date}{distance}", "longest {date} {distance}")},
        {"quiet", text("安静", "quiet")},
    };
    return content;
}

// The kind and icon are only filler here; the id and the names are what the tests look at.
Item rareItem(const std::string& id, LocalizedText names) {
    Item item;
    item.id = id;
    item.kind = "souvenir";
    item.rarity = "rare";
    item.icon = "shell";
    item.names = std::move(names);
    return item;
}

// Holds exactly one known item, amber, and a country XX whose names are empty in both languages,
// so tests can reach the cases where an id is unknown or a name is missing.
CityCatalog catalog(WeeklyMailContent content = markedContent()) {
    CityCatalog::Modules modules;
    modules.weeklyMail = std::move(content);
    modules.countries = {{"FR", text("法国", "France")}, {"XX", text("", "")}};
    return CityCatalog::build({}, std::move(modules))
        .withItems(ItemLibrary::build({rareItem("amber", text("琥珀", "amber"))}, {}, {}));
}

// Fuel is set to half the tokens so that a test can tell which of the two a result was built from.
// With no travelled distance set, the tests expect one kilometre per million tokens. The clients
// need not add up to the token count.
DayRecord day(std::int64_t tokens, std::map<std::string, std::int64_t> byClient = {}) {
    DayRecord record;
    record.tokens = tokens;
    record.fuel = tokens / 2;
    record.byClient = std::move(byClient);
    return record;
}

// The eligible date lies far in the past, so it holds nothing back. Tests about eligibility
// replace or reset it first.
JourneyState journeyOpenOn(const std::string& openDate) {
    JourneyState journey;
    journey.seed = 7;
    journey.currentCityId = "lyon";
    journey.openDate = openDate;
    journey.weeklyMailEligibleFrom = "2000-01-02";
    return journey;
}

// The seven days before 2026-12-20 (a Sunday), Sunday to Saturday, and the seven before those.
const std::array<std::string, 7> week{"2026-12-13", "2026-12-14", "2026-12-15", "2026-12-16",
                                      "2026-12-17", "2026-12-18", "2026-12-19"};
// In both arrays index 0 is the Sunday, so index 1 is Monday and index 3 is Wednesday.
const std::array<std::string, 7> previousWeek{"2026-12-06", "2026-12-07", "2026-12-08", "2026-12-09",
                                              "2026-12-10", "2026-12-11", "2026-12-12"};

const Calendar paris = Calendar::gregorian("Europe/Paris");

// Returns the first weekly letter, or null when there is none. The pointer goes into the journey's
// own list, so adding letters afterwards can leave it dangling.
const Letter* weeklyLetter(const JourneyState& journey) {
    for (const Letter& letter : journey.letters)
        if (letter.kind == Letter::Kind::weekly)
            return &letter;
    return nullptr;
}

// Splits on blank lines and returns at least one element, even for an empty text: "a", a blank
// line and "b" give two. The letter must have texts, and at() throws if the language is missing.
std::vector<std::string> paragraphs(const Letter& letter, const std::string& language) {
    std::vector<std::string> out;
    const std::string& whole = letter.texts->at(language);
    std::size_t from = 0;
    while (true) {
        const std::size_t at = whole.find("\n\n", from);
        out.push_back(whole.substr(from, at == std::string::npos ? std::string::npos : at - from));
        if (at == std::string::npos)
            return out;
        from = at + 2;
    }
}

TEST(WeeklyMail, SummarisesAHandMadeWeekAsCountedByHand) {
    JourneyState journey = journeyOpenOn("2026-12-22");  // a Tuesday: the letter is for Sunday the 20th
    // Sunday 10 km (Claude 10M), Monday 12 km (Claude 9M, Codex 3M), Wednesday 30 km (Claude 20M, a
    // zero Aider entry, Codex 10M), Saturday 8 km by fuel alone (no token count): 60 km, 52M tokens.
    journey.days[week[0]] = day(10'000'000, {{"claude", 10'000'000}});
    journey.days[week[1]] = day(12'000'000, {{"claude", 9'000'000}, {"codex", 3'000'000}});
    journey.days[week[3]] = day(30'000'000, {{"claude", 20'000'000}, {"aider", 0}, {"codex", 10'000'000}});
    DayRecord byFuel;
    // Without a token count the day's distance comes from fuel: 80,000 gives the 8 km that bring
    // the week to 60. The day adds nothing to the letter's token total.
    byFuel.tokens = std::nullopt;
    byFuel.fuel = 80'000;
    journey.days[week[6]] = byFuel;
    // The previous week: 48 km over all seven days.
    for (const std::string& key : previousWeek)
        journey.days[key] = day(key == previousWeek[3] ? 18'000'000 : 5'000'000);
    // The letter's own Sunday, not over yet when it is written, and the day after are not part of it.
    journey.days["2026-12-20"] = day(77'000'000, {{"cursor", 77'000'000}});
    // The client cursor appears only on these two days, so any trace of it in the letter would
    // show that the week reached too far.
    journey.days["2026-12-21"] = day(99'000'000, {{"cursor", 99'000'000}});

    CareEngine::writeWeeklyMail(journey, catalog(), paris, DeliveryTime{9, 30});

    const Letter* letter = weeklyLetter(journey);
    ASSERT_NE(letter, nullptr);
    EXPECT_EQ(letter->date, "2026-12-20");
    EXPECT_EQ(letter->cityId, "lyon");
    // Half of the 10, 12 and 30 million tokens, plus the fuel-only Saturday.
    EXPECT_EQ(letter->fuel, 5'000'000 + 6'000'000 + 15'000'000 + 80'000);
    EXPECT_EQ(letter->tokens, 52'000'000);
    EXPECT_EQ(letter->storyVersion, 3);
    EXPECT_TRUE(letter->enrichmentDone);
    EXPECT_FALSE(letter->read);
    EXPECT_EQ(letter->deliverAt, *paris.date(2026, 12, 20, 9, 30));
    // Claude 39M of 52M is 75 %, Codex 13M is 25 %.
    EXPECT_EQ(letter->vehicles, (std::vector<VehicleShare>{{"claude", 75}, {"codex", 25}}));
    ASSERT_TRUE(letter->weeklySummary);
    const WeeklyMailSummary& summary = *letter->weeklySummary;
    EXPECT_EQ(summary.weekStart, "2026-12-13");
    EXPECT_EQ(summary.weekEnd, "2026-12-19");
    EXPECT_EQ(summary.fuel, letter->fuel);
    // Aider is absent although Wednesday has an entry for it, because that entry is zero.
    EXPECT_EQ(summary.byClient,
              (std::map<std::string, std::int64_t>{{"claude", 39'000'000}, {"codex", 13'000'000}}));
    // Half of 48 million tokens again: six days of 5 million and one of 18 million.
    EXPECT_EQ(summary.previousFuel, 2'500'000 * 6 + 9'000'000);
    EXPECT_EQ(summary.highlight, (WeeklyMailSummary::Highlight{"longest", "2026-12-16", std::nullopt}));

    // 60 km against 48 km is 25 % more; the longest day, Wednesday, went 30 km.
    const std::vector<std::string> en = paragraphs(*letter, "en");
    // The order is opening, summary, tools, trend, highlight, closing. The trend paragraph drops
    // out when there is nothing to compare with, which moves the highlight from index 4 to index 3
    // in many of the tests below.
    ASSERT_EQ(en.size(), 6u);
    EXPECT_EQ(en[1], "Dec 13 to Dec 19: 60 km");
    EXPECT_EQ(en[2], "tools Claude 75% \u00B7 Codex 25%");
    EXPECT_EQ(en[3], "up 25");
    EXPECT_EQ(en[4], "longest Dec 16 30 km");
    const std::vector<std::string> zh = paragraphs(*letter, "zh-Hans");
    ASSERT_EQ(zh.size(), 6u);
    EXPECT_EQ(zh[1], "12月13日至12月19日共60 公里");
    EXPECT_EQ(zh[4], "最远12月16日30 公里");
    EXPECT_EQ(journey.lastWeeklyMailSunday, "2026-12-20");
}

TEST(WeeklyMail, ADayThatTravelledFarCountsTheRoadItCoveredAsItsLetterDid) {
    // Monday flew 1,650 km on 12M tokens; Wednesday walked its 30M tokens' worth.
    JourneyState journey = journeyOpenOn("2026-12-22");
    journey.days[week[1]] = day(12'000'000, {{"claude", 12'000'000}});
    // By tokens alone Monday would be 12 km and Wednesday the longest day with 30, so the
    // highlight below shows that the recorded distance takes precedence. The week then comes to
    // 1,650 + 30 = 1,680 km.
    journey.days[week[1]].travelledKm = 1650;
    journey.days[week[3]] = day(30'000'000, {{"claude", 30'000'000}});

    CareEngine::writeWeeklyMail(journey, catalog(), paris, DeliveryTime{9, 30});

    const Letter* letter = weeklyLetter(journey);
    ASSERT_NE(letter, nullptr);
    EXPECT_EQ(letter->weeklySummary->highlight,
              (WeeklyMailSummary::Highlight{"longest", "2026-12-14", std::nullopt}));
    const std::vector<std::string> en = paragraphs(*letter, "en");
    EXPECT_EQ(en[1], "Dec 13 to Dec 19: 1,680 km");
    ASSERT_EQ(en.size(), 5u) << "no previous week to compare with";
    EXPECT_EQ(en[3], "longest Dec 14 1,650 km");
}

TEST(WeeklyMail, AToolWhoseShareRoundsToNothingIsNotListed) {
    JourneyState journey = journeyOpenOn("2026-12-22");
    // Codex's 40K of 20.04M tokens is 0.2 %: the letter would otherwise read "Codex 0%".
    journey.days[week[2]] = day(20'040'000, {{"claude", 20'000'000}, {"codex", 40'000}});

    CareEngine::writeWeeklyMail(journey, catalog(), paris, DeliveryTime{9, 30});

    const Letter* letter = weeklyLetter(journey);
    ASSERT_NE(letter, nullptr);
    EXPECT_EQ(letter->vehicles, (std::vector<VehicleShare>{{"claude", 100}}));
    EXPECT_EQ(paragraphs(*letter, "en")[2], "tools Claude 100%");
    // The summary keeps the exact amounts, Codex included; only the list of shares drops what
    // rounds to zero.
    EXPECT_EQ(letter->weeklySummary->byClient,
              (std::map<std::string, std::int64_t>{{"claude", 20'000'000}, {"codex", 40'000}}));
}

TEST(WeeklyMail, OpeningAndClosingComeFromTheSundaysSeed) {
    JourneyState journey = journeyOpenOn("2026-12-20");
    // A zero seed leaves only the date in the fold, which makes the expected number below easy to
    // work out by hand.
    journey.seed = 0;
    journey.days[week[0]] = day(1'000'000);
    CareEngine::writeWeeklyMail(journey, catalog(), paris, DeliveryTime{9, 0});
    const Letter* letter = weeklyLetter(journey);
    ASSERT_NE(letter, nullptr);
    // Seed 0 folded over "2026-12-20" with the multiplier 31 gives 1162619103.
    const std::uint64_t state = std::uint64_t{1162619103} << 32;
    // The folded date sits in the upper half of the generator's state. The first output picks the
    // opening and the second the closing. There is no earlier letter in this journey whose closing
    // would have to be avoided.
    const WeeklyMailContent content = markedContent();
    const std::vector<std::string> en = paragraphs(*letter, "en");
    EXPECT_EQ(en.front(), content.openings[SplitMix64::output(state, 1) % 3].at("en"));
    EXPECT_EQ(en.back(), content.closings[SplitMix64::output(state, 2) % 2].at("en"));
}

TEST(WeeklyMail, TrendComparesTheWeekWithACompletePreviousWeek) {
    struct Case {
        double previousKm;  // over seven previous days; negative: one day missing
        double weekKm;
        std::string line;  // "" for no trend paragraph
    };
    // The percentage is relative to the previous week: 40 to 50 is 10 of 40, so up 25, while 50 to
    // 40 is 10 of 50, so down 20. From zero there is no base to divide by, which is why that case
    // has its own line.
    const std::array cases{
        Case{40, 50, "up 25"},    Case{50, 40, "down 20"}, Case{30, 30, "same"}, Case{0, 0, "same"},
        Case{0, 12, "from zero"}, Case{12, 0, "down 100"}, Case{-1, 12, ""},
    };
    for (const Case& c : cases) {
        JourneyState journey = journeyOpenOn("2026-12-20");
        journey.days[week[1]] = day(static_cast<std::int64_t>(c.weekKm * 1'000'000));
        // Keeps the week active when it has 0 km; otherwise no letter would be written and there
        // would be no trend to read.
        journey.days[week[1]].mainWindowOpened = true;
        // The whole previous distance goes on the Sunday and the other days get a record of 0
        // tokens. Those zero records matter: the previous week counts as complete only when all
        // seven days exist. The negative case leaves out index 2 and is clamped to 0 km.
        for (std::size_t i = 0; i < previousWeek.size(); ++i)
            if (c.previousKm >= 0 || i != 2)
                journey.days[previousWeek[i]] =
                    day(i == 0 ? static_cast<std::int64_t>(std::max(c.previousKm, 0.0) * 1'000'000) : 0);
        CareEngine::writeWeeklyMail(journey, catalog(), paris, DeliveryTime{9, 0});
        const Letter* letter = weeklyLetter(journey);
        ASSERT_NE(letter, nullptr) << c.previousKm << " " << c.weekKm;
        const std::vector<std::string> en = paragraphs(*letter, "en");
        // One paragraph fewer, and the previous fuel is missing both from the summary and from its
        // JSON, where the key is left out altogether.
        if (c.line.empty()) {
            EXPECT_EQ(en.size(), 5u);
            EXPECT_FALSE(letter->weeklySummary->previousFuel);
            EXPECT_FALSE(Json(*letter->weeklySummary).contains("previousFuel"));
        } else {
            ASSERT_EQ(en.size(), 6u);
            EXPECT_EQ(en[3], c.line) << c.previousKm << " " << c.weekKm;
        }
    }
}

// A week far beyond or far short of the one before, or standing still after it, is said in words when
// the file has them; without them a week that moved is never "100% less".
TEST(WeeklyMail, ExtremesOfTheTrendAreToldInWords) {
    WeeklyMailContent worded = markedContent();
    worded.lines["trendFarMore"] = text("远多", "far more");
    worded.lines["trendFarLess"] = text("远少", "far less");
    worded.lines["trendToZero"] = text("停下", "to zero");
    struct Case {
        bool words;
        double previousKm;
        double weekKm;
        const char* line;
    };
    // The words begin exactly at four times the distance and at a tenth of it: 10 to 40 is "far
    // more" but 10 to 39 is still up 290, and 300 to 30 is "far less" but 300 to 32 is down 89.
    // Without the words 100 to 0.4 is 99.6 % less, which would round to 100 and is held at 99, so
    // that 100 is left for a week that stood still.
    const std::array cases{
        Case{true, 40, 50, "up 25"},    Case{true, 50, 40, "down 20"},   Case{true, 10, 40, "far more"},
        Case{true, 10, 39, "up 290"},   Case{true, 300, 30, "far less"}, Case{true, 300, 32, "down 89"},
        Case{true, 100, 1, "far less"}, Case{true, 12, 0, "to zero"},    Case{false, 100, 0.4, "down 99"},
        Case{false, 12, 0, "down 100"}, Case{false, 10, 40, "up 300"},
    };
    for (const Case& c : cases) {
        JourneyState journey = journeyOpenOn("2026-12-20");
        journey.days[week[1]] = day(static_cast<std::int64_t>(c.weekKm * 1'000'000));
        // The cases that end at 0 km need an opened window, since a week without usage or an
        // opened window gets no letter.
        journey.days[week[1]].mainWindowOpened = true;
        for (std::size_t i = 0; i < previousWeek.size(); ++i)
            journey.days[previousWeek[i]] =
                day(i == 0 ? static_cast<std::int64_t>(c.previousKm * 1'000'000) : 0);
        CareEngine::writeWeeklyMail(journey, catalog(c.words ? worded : markedContent()), paris,
                                    DeliveryTime{9, 0});
        const Letter* letter = weeklyLetter(journey);
        ASSERT_NE(letter, nullptr);
        const std::vector<std::string> en = paragraphs(*letter, "en");
        ASSERT_EQ(en.size(), 6u);
        EXPECT_EQ(en[3], c.line) << c.previousKm << " to " << c.weekKm << (c.words ? " in words" : "");
    }
}

TEST(WeeklyMail, SharesRoundAndTieByClientId) {
    struct Case {
        std::map<std::string, std::int64_t> byClient;
        std::vector<VehicleShare> shares;
    };
    // Each share is rounded by itself and nothing is adjusted afterwards, so the sum need not be
    // 100: three equal tools give 99, and 7 against 1 gives 88 + 13 = 101.
    const std::array cases{
        Case{{{"codex", 250}, {"claude", 750}}, {{"claude", 75}, {"codex", 25}}},
        Case{{{"gemini", 10}, {"aider", 10}, {"codex", 10}}, {{"aider", 33}, {"codex", 33}, {"gemini", 33}}},
        Case{{{"codex", 1}, {"aider", 7}},
             {{"aider", 88}, {"codex", 13}}},  // 87.5 and 12.5 round away from zero
    };
    for (const Case& c : cases) {
        JourneyState journey = journeyOpenOn("2026-12-20");
        // The day's 1,000 tokens differ from the client sums in the later cases, where 10 of 30
        // must read 33 %. The shares are therefore taken from the clients' own total.
        journey.days[week[3]] = day(1'000, c.byClient);
        CareEngine::writeWeeklyMail(journey, catalog(), paris, DeliveryTime{9, 0});
        ASSERT_NE(weeklyLetter(journey), nullptr);
        EXPECT_EQ(weeklyLetter(journey)->vehicles, c.shares);
    }
}

// The delivery moment is fixed at 15 December whatever the date says. That is before the weekly
// letter's own moment, so these letters count for the week unless a test moves the delivery later.
Letter weekLetter(std::int64_t id, const std::string& date) {
    Letter letter;
    letter.id = id;
    letter.kind = Letter::Kind::daily;
    letter.date = date;
    letter.deliverAt = *paris.date(2026, 12, 15, 9, 0);
    return letter;
}

// Two days of 20 km, Monday and Thursday, lie under every case, so the longest day is the fallback
// and a tie at the same time. A case then adds what should win over it, or what should be passed
// over.
TEST(WeeklyMail, HighlightTakesTheFirstRuleThatHolds) {
    struct Case {
        const char* name;
        std::function<void(JourneyState&)> setup;
        WeeklyMailSummary::Highlight highlight;  // kind "quiet": none
        std::string line;
    };
    const auto fulfilled = [](std::int64_t id, const std::string& date, LocalizedText learned) {
        Letter letter = weekLetter(id, date);
        letter.fulfilledReplyId = "reply";
        letter.learnedTexts = std::move(learned);
        return letter;
    };
    // The first id is not in the catalogue, so the line can only be right if the lookup goes on to
    // the second.
    const auto rare = [](std::int64_t id, const std::string& date) {
        Letter letter = weekLetter(id, date);
        letter.rewards.dropRarity = "rare";
        letter.rewards.itemIds = {"unknown", "amber"};
        return letter;
    };
    // A rare drop of an item the pet already had, which came back as a trail clue.
    const auto owned = [&](std::int64_t id, const std::string& date) {
        Letter letter = rare(id, date);
        // This field is what sets a duplicate apart; rarity and items are the same as for a real
        // find.
        letter.rewards.duplicateClueCityId = "lyon";
        return letter;
    };
    const std::array cases{
        Case{"the longest day, ties to the earlier day",
             [](JourneyState& j) { j.days[week[4]] = day(20'000'000); },
             {"longest", "2026-12-14", std::nullopt},
             "longest Dec 14 20 km"},
        Case{"a fulfilled reply wins over everything; an ending letter gets a full stop",
             [&](JourneyState& j) {
                 // Dated earlier in the week than the fulfilled letters, so the expected result
                 // shows that the kind of event counts before its date.
                 j.letters.push_back(rare(5, week[0]));
                 j.letters.push_back(fulfilled(9, week[3], text("梦想成真", "the kite flew")));
                 // Letter 8 has the same date as letter 9 but no Chinese text, and the one that
                 // can be told in both languages is chosen.
                 j.letters.push_back(fulfilled(8, week[3], text("", "half")));  // one language empty
             },
             {"fulfilled", "2026-12-16", 9},
             "came true: the kite flew."},
        Case{"a fulfilled line that ends in an exclamation stays",
             [&](JourneyState& j) { j.letters.push_back(fulfilled(9, week[3], text("好！", "yes!"))); },
             {"fulfilled", "2026-12-16", 9},
             "came true: yes!"},
        Case{"a rare find names the first known item",
             [&](JourneyState& j) { j.letters.push_back(rare(6, week[2])); },
             {"rare", "2026-12-15", 6},
             "rare amber"},
        Case{"a rare drop the pet already owned came as a trail clue: not a find, the next kept one is",
             [&](JourneyState& j) {
                 // The duplicate comes a day before the kept find, so the search has to continue
                 // past it and not stop at the first rare drop.
                 j.letters.push_back(owned(5, week[1]));
                 j.letters.push_back(rare(6, week[2]));
             },
             {"rare", "2026-12-15", 6},
             "rare amber"},
        Case{"a week whose only rare drop was already owned has no rare find",
             [&](JourneyState& j) { j.letters.push_back(owned(5, week[2])); },
             {"longest", "2026-12-14", std::nullopt},
             "longest Dec 14 20 km"},
        Case{"a letter of the week's first Sunday is the week's",
             [&](JourneyState& j) { j.letters.push_back(rare(6, week[0])); },
             {"rare", "2026-12-13", 6},
             "rare amber"},
        Case{"sponsored letters and those of the letter's own Sunday are not the week's",
             [&](JourneyState& j) {
                 // Three letters that each fail for one reason: a sponsor, a date on the letter's
                 // own Sunday, and a delivery after the weekly letter's moment although the date
                 // lies inside the week.
                 Letter sponsored = rare(6, week[2]);
                 sponsored.sponsor = Sponsor{"partner", text("伙伴", "partner")};
                 j.letters.push_back(sponsored);
                 j.letters.push_back(rare(7, "2026-12-20"));
                 Letter late = rare(8, week[2]);
                 late.deliverAt = *paris.date(2026, 12, 21, 9, 0);  // after the weekly letter's moment
                 j.letters.push_back(late);
             },
             {"longest", "2026-12-14", std::nullopt},
             "longest Dec 14 20 km"},
        Case{"a new country",
             [](JourneyState& j) { j.days[week[4]].newCountries = {"FR"}; },
             {"country", "2026-12-17", std::nullopt},
             "country France"},
        Case{"the first country day has no names: the longest day, even with a known country later",
             [](JourneyState& j) {
                 // XX has empty names. The FR entry three days later would give a line, yet the
                 // expected highlight is the longest day, so only the first country day is
                 // considered.
                 j.days[week[1]].newCountries = {"XX"};
                 j.days[week[4]].newCountries = {"FR"};
             },
             {"longest", "2026-12-14", std::nullopt},
             "longest Dec 14 20 km"},
    };
    for (const Case& c : cases) {
        JourneyState journey = journeyOpenOn("2026-12-20");
        journey.days[week[1]] = day(20'000'000);
        journey.days[week[4]] = day(20'000'000);
        // Runs after the two base days are in place, so a case can change those records, for
        // instance by adding a new country to Thursday.
        c.setup(journey);
        CareEngine::writeWeeklyMail(journey, catalog(), paris, DeliveryTime{9, 0});
        const Letter* letter = weeklyLetter(journey);
        ASSERT_NE(letter, nullptr) << c.name;
        EXPECT_EQ(letter->weeklySummary->highlight, c.highlight) << c.name;
        // There is no previous week in these journeys, so index 3 is the highlight and not the
        // trend.
        EXPECT_EQ(paragraphs(*letter, "en")[3], c.line) << c.name;
    }
}

// A longest day that rounds to "0 km" is no day to name; one that rounds to 1 km is.
TEST(WeeklyMail, ALongestDayIsNamedOnlyWhenItWentAtLeastAKm) {
    struct Case {
        std::int64_t tokens;
        std::string line;
    };
    // At a million tokens a kilometre these are 0.4 and 0.5 km, the two sides of the rounding
    // step.
    for (const Case& c : {Case{400'000, "quiet"}, Case{500'000, "longest Dec 14 1 km"}}) {
        JourneyState journey = journeyOpenOn("2026-12-20");
        journey.days[week[1]] = day(c.tokens);
        CareEngine::writeWeeklyMail(journey, catalog(), paris, DeliveryTime{9, 0});
        const Letter* letter = weeklyLetter(journey);
        ASSERT_NE(letter, nullptr) << c.tokens;
        EXPECT_EQ(paragraphs(*letter, "en")[3], c.line) << c.tokens;
        // A quiet week stores no highlight at all; "quiet" is only the name of the line in the
        // text.
        EXPECT_EQ(letter->weeklySummary->highlight.has_value(), c.line != "quiet") << c.tokens;
    }
}

TEST(WeeklyMail, QuietWeekWithOnlyTheWindowOpened) {
    JourneyState journey = journeyOpenOn("2026-12-20");
    DayRecord opened;
    opened.mainWindowOpened = true;
    journey.days[week[2]] = opened;
    CareEngine::writeWeeklyMail(journey, catalog(), paris, DeliveryTime{9, 0});
    const Letter* letter = weeklyLetter(journey);
    ASSERT_NE(letter, nullptr);
    // The closing is copied from the letter itself, so its wording is left open, while the number
    // and order of the paragraphs are still checked. Without a previous week there is no trend
    // between "no tools" and "quiet".
    EXPECT_EQ(paragraphs(*letter, "en"),
              (std::vector<std::string>{"open-1", "Dec 13 to Dec 19: 0 km", "no tools", "quiet",
                                        paragraphs(*letter, "en").back()}));
    EXPECT_FALSE(letter->weeklySummary->highlight);
    EXPECT_TRUE(letter->vehicles.empty());
}

TEST(WeeklyMail, EachSundayIsTriedOnce) {
    const CityCatalog content = catalog();
    // A week without usage: no letter, but the Sunday is marked and a later scan that week does nothing.
    JourneyState journey = journeyOpenOn("2026-12-20");
    journey.days[week[2]] = day(0);
    CareEngine::writeWeeklyMail(journey, content, paris, DeliveryTime{9, 0});
    EXPECT_EQ(journey.lastWeeklyMailSunday, "2026-12-20");
    // Wednesday belongs to the week already tried, so this usage would be enough for a letter if
    // the Sunday were not marked.
    journey.days[week[3]] = day(5'000'000);
    // The 23rd still looks back to Sunday the 20th, so this is a second try for the same Sunday
    // and not the next one.
    journey.openDate = "2026-12-23";
    CareEngine::writeWeeklyMail(journey, content, paris, DeliveryTime{9, 0});
    EXPECT_EQ(weeklyLetter(journey), nullptr);

    // Two scans on the letter's Sunday write one letter.
    JourneyState twice = journeyOpenOn("2026-12-20");
    twice.days[week[0]] = day(1'000'000);
    CareEngine::writeWeeklyMail(twice, content, paris, DeliveryTime{9, 0});
    CareEngine::writeWeeklyMail(twice, content, paris, DeliveryTime{9, 0});
    EXPECT_EQ(twice.letters.size(), 1u);

    // A restored save that already holds the Sunday's weekly letter gets no second one.
    JourneyState restored = journeyOpenOn("2026-12-20");
    restored.days[week[0]] = day(1'000'000);
    Letter old = weekLetter(3, "2026-12-20");
    // The helper makes daily letters, so the kind has to be changed. The journey has no mark for
    // this Sunday; the letter in the list is what prevents a second one, and the call then sets
    // the mark.
    old.kind = Letter::Kind::weekly;
    restored.letters.push_back(old);
    CareEngine::writeWeeklyMail(restored, content, paris, DeliveryTime{9, 0});
    EXPECT_EQ(restored.letters.size(), 1u);
    EXPECT_EQ(restored.lastWeeklyMailSunday, "2026-12-20");

    // Before the eligible Sunday nothing is tried at all.
    JourneyState early = journeyOpenOn("2026-12-20");
    early.weeklyMailEligibleFrom = "2026-12-27";
    early.days[week[0]] = day(1'000'000);
    CareEngine::writeWeeklyMail(early, content, paris, DeliveryTime{9, 0});
    EXPECT_TRUE(early.letters.empty());
    // Unlike the week without usage above, a Sunday that is not yet eligible leaves no mark.
    EXPECT_FALSE(early.lastWeeklyMailSunday);
}

TEST(WeeklyMail, EligibleSundayIsStrictlyAfterTheFirstDay) {
    struct Case {
        const char* day;
        std::optional<std::string> eligible;
    };
    const std::array cases{
        Case{"2026-12-20", "2026-12-27"},  // a Sunday: the next one
        Case{"2026-12-19", "2026-12-20"},  // a Saturday: the next day
        Case{"2026-12-30", "2027-01-03"},  // across New Year
        Case{"2026-02-30", std::nullopt},
    };
    for (const Case& c : cases) {
        JourneyState journey;
        journey.enableWeeklyMail(c.day, paris);
        EXPECT_EQ(journey.weeklyMailEligibleFrom, c.eligible) << c.day;
        journey.enableWeeklyMail("2027-06-01", paris);  // set once, never moved
        // The case that could not be parsed left the field empty, so the second call still takes
        // effect: 2027-06-01 is a Tuesday and the next Sunday is the 6th. In the other cases the
        // first value stays.
        EXPECT_EQ(journey.weeklyMailEligibleFrom,
                  c.eligible ? c.eligible : std::optional<std::string>("2027-06-06"));
    }

    // The first processing on a Saturday: that Sunday's first scan writes the letter.
    JourneyState journey = journeyOpenOn("2026-12-19");
    // Must be cleared first, because the helper has already set a date and enabling does not
    // replace one.
    journey.weeklyMailEligibleFrom.reset();
    journey.enableWeeklyMail(journey.openDate, paris);
    journey.days[week[6]] = day(1'000'000);
    // On Saturday the 19th the latest Sunday is the 13th, which lies before the eligible 20th.
    CareEngine::writeWeeklyMail(journey, catalog(), paris, DeliveryTime{9, 0});
    EXPECT_TRUE(journey.letters.empty());  // still Saturday
    journey.openDate = "2026-12-20";
    CareEngine::writeWeeklyMail(journey, catalog(), paris, DeliveryTime{9, 0});
    EXPECT_EQ(journey.letters.size(), 1u);
}

// Day by day over several months, one scan a day: every Sunday with usage in its week gets exactly one
// letter, whatever clock changes and year ends fall on the way.
struct Span {
    const char* zone;
    // Both ends are day keys and both are included in the span.
    const char* from;
    const char* to;
};

// Usage on every day of the span, with a scan on every `scanEvery`th day of it.
JourneyState scannedJourney(const Span& span, DeliveryTime deliveryTime, int scanEvery = 1) {
    const Calendar calendar = Calendar::gregorian(span.zone);
    const CityCatalog content = catalog();
    JourneyState journey = journeyOpenOn(span.from);
    // Drops the helper's early date so that the span starts like a new journey, with its first
    // letter on the first Sunday after the opening day.
    journey.weeklyMailEligibleFrom.reset();
    journey.enableWeeklyMail(span.from, calendar);
    int index = 0;
    for (std::string key = span.from; key <= span.to; key = *DayKey::next(key, calendar), ++index) {
        // The open date and the day's usage are set before the scan, as on a real day. On a Sunday
        // that means the day already has tokens when its letter is written, and they must wait for
        // the next one.
        journey.openDate = key;
        journey.days[key] = day(1'000'000);
        // The first day is always scanned. A step of up to seven days still leaves one scan
        // between a Sunday and the Saturday after it, so no letter is missed.
        if (index % scanEvery == 0)
            CareEngine::writeWeeklyMail(journey, content, calendar, deliveryTime);
    }
    return journey;
}

// Returns the letters' dates in the order they were written and checks each letter on the way. The
// checks are EXPECT ones because the fatal kind needs a function that returns nothing.
std::vector<std::string> lettersOfADailyScan(const Span& span, DeliveryTime deliveryTime) {
    const Calendar calendar = Calendar::gregorian(span.zone);
    const JourneyState journey = scannedJourney(span, deliveryTime);
    std::vector<std::string> dates;
    for (const Letter& letter : journey.letters) {
        dates.push_back(letter.date);
        EXPECT_EQ(calendar.weekday(letter.deliverAt), 1) << letter.date;
        // Where the chosen time does not exist on that day, the delivery has to move within the
        // same Sunday and not slip back to Saturday.
        EXPECT_EQ(DayKey::string(letter.deliverAt, calendar), letter.date);
        EXPECT_EQ(letter.weeklySummary->weekStart,
                  DayKey::string(*calendar.addingDays(-7, *DayKey::date(letter.date, calendar)), calendar));
    }
    return dates;
}

TEST(WeeklyMail, OneLetterPerSundayAcrossClockChangesAndNewYear) {
    // Berlin leaves summer time on Sunday 25 October 2026; Santiago skips the midnight that starts
    // Sunday 6 September 2026; New Year 2027 falls on a Friday.
    EXPECT_EQ(lettersOfADailyScan({"Europe/Berlin", "2026-10-10", "2026-11-02"}, DeliveryTime{2, 30}),
              (std::vector<std::string>{"2026-10-11", "2026-10-18", "2026-10-25", "2026-11-01"}));
    // On 28 March 2027 the clock in Berlin jumps from 02:00 to 03:00, so the delivery time of
    // 02:30 is missing on that Sunday.
    EXPECT_EQ(lettersOfADailyScan({"Europe/Berlin", "2027-03-20", "2027-04-05"}, DeliveryTime{2, 30}),
              (std::vector<std::string>{"2027-03-21", "2027-03-28", "2027-04-04"}));
    // Delivery is set to midnight, the very moment that is skipped on 6 September, and the letter
    // must still carry that date.
    EXPECT_EQ(lettersOfADailyScan({"America/Santiago", "2026-08-28", "2026-09-14"}, DeliveryTime{0, 0}),
              (std::vector<std::string>{"2026-08-30", "2026-09-06", "2026-09-13"}));
    EXPECT_EQ(lettersOfADailyScan({"Asia/Shanghai", "2026-12-24", "2027-01-11"}, DeliveryTime{9, 0}),
              (std::vector<std::string>{"2026-12-27", "2027-01-03", "2027-01-10"}));
}

TEST(WeeklyMail, OverManyWeeksEveryDayIsInExactlyOneLetter) {
    struct Case {
        Span span;
        int scanEvery;
    };
    // The steps of 3 and 6 write a letter some days after its Sunday, when further days already
    // have usage. They stay below seven, so each week still gets a scan.
    const std::array cases{
        Case{{"Europe/Berlin", "2026-01-07", "2027-01-20"}, 1},  // both clock changes and a New Year
        Case{{"Europe/Berlin", "2026-01-07", "2027-01-20"}, 3},  // letters written later in their week
        Case{{"America/Santiago", "2026-08-01", "2026-10-15"}, 1},
        Case{{"Asia/Shanghai", "2026-12-19", "2027-03-02"}, 6},
    };
    for (const Case& c : cases) {
        const Calendar calendar = Calendar::gregorian(c.span.zone);
        const JourneyState journey = scannedJourney(c.span, DeliveryTime{2, 30}, c.scanEvery);
        const std::string name = std::string(c.span.zone) + " every " + std::to_string(c.scanEvery);
        std::map<std::string, int> letters;  // day key -> weekly letters that tell it
        for (const Letter& letter : journey.letters) {
            const WeeklyMailSummary& summary = *letter.weeklySummary;
            int days = 0;
            // Walks the range the letter claims and counts each day, so a gap, an overlap or a
            // week of the wrong length all show up.
            for (std::string key = summary.weekStart; key <= summary.weekEnd;
                 key = *DayKey::next(key, calendar)) {
                ++letters[key];
                ++days;
            }
            EXPECT_EQ(days, 7) << name << " " << letter.date;
            EXPECT_LT(summary.weekEnd, letter.date) << name;  // its own Sunday is not over yet
        }
        ASSERT_FALSE(journey.letters.empty()) << name;
        // The next letter would cover up to seven days past this end, and can be written until the
        // Saturday fourteen days after it. If the span reached that far, a letter would be
        // missing.
        const std::string& lastEnd = journey.letters.back().weeklySummary->weekEnd;
        // Only the last days of the span still wait for their letter.
        EXPECT_GT(DayKey::string(*calendar.addingDays(14, *DayKey::date(lastEnd, calendar)), calendar),
                  c.span.to)
            << name;
        // Indexing the map creates a 0 for a day no letter told, which then fails the comparison.
        // The first letter's week may begin before the span, and those extra days are not looked
        // at.
        for (std::string key = c.span.from; key <= lastEnd; key = *DayKey::next(key, calendar))
            EXPECT_EQ(letters[key], 1) << name << " " << key;
    }
}

TEST(WeeklyMail, WeekKeysAcrossAClockChangeAndNewYear) {
    struct Case {
        const char* zone;
        const char* openDate;
        const char* weekStart;
        const char* weekEnd;
    };
    // The week belongs to the latest Sunday on or before the open date. Wednesday 2026-11-04 goes
    // back to 1 November, whose letter tells 25 to 31 October; Friday 2027-01-01 goes back to 27
    // December and tells the 20th to the 26th.
    const std::array cases{
        Case{"Europe/Berlin", "2027-03-28", "2027-03-21", "2027-03-27"},  // the spring change's Sunday
        Case{"Europe/Berlin", "2026-11-04", "2026-10-25", "2026-10-31"},  // opens on the autumn change
        Case{"America/Santiago", "2026-09-06", "2026-08-30", "2026-09-05"},
        Case{"America/Santiago", "2026-09-13", "2026-09-06", "2026-09-12"},  // opens on a skipped midnight
        Case{"Europe/Paris", "2027-01-03", "2026-12-27", "2027-01-02"},
        Case{"Europe/Paris", "2027-01-01", "2026-12-20", "2026-12-26"},
    };
    for (const Case& c : cases) {
        const Calendar calendar = Calendar::gregorian(c.zone);
        JourneyState journey = journeyOpenOn(c.openDate);
        // Usage only on the last day: a week that ended a day too early would find nothing and
        // write no letter.
        journey.days[c.weekEnd] = day(1'000'000);
        CareEngine::writeWeeklyMail(journey, catalog(), calendar, DeliveryTime{2, 30});
        const Letter* letter = weeklyLetter(journey);
        ASSERT_NE(letter, nullptr) << c.zone << " " << c.openDate;
        EXPECT_EQ(letter->weeklySummary->weekStart, c.weekStart) << c.zone << " " << c.openDate;
        EXPECT_EQ(letter->weeklySummary->weekEnd, c.weekEnd) << c.zone << " " << c.openDate;
    }
    // On the spring change's Sunday 02:30 does not exist in Berlin: the letter arrives at 03:00.
    const Calendar berlin = Calendar::gregorian("Europe/Berlin");
    JourneyState journey = journeyOpenOn("2027-03-28");
    journey.days["2027-03-27"] = day(1'000'000);
    CareEngine::writeWeeklyMail(journey, catalog(), berlin, DeliveryTime{2, 30});
    ASSERT_EQ(journey.letters.size(), 1u);
    // The letter arrives at the first moment after the gap, not half an hour into it at 03:30.
    EXPECT_EQ(berlin.parts(journey.letters[0].deliverAt).hour, 3);
    EXPECT_EQ(berlin.parts(journey.letters[0].deliverAt).minute, 0);
}

// Calls weekTotals directly with records that each test one rule: overflow, zero and negative
// clients, a missing token count, a flight, and a quiet day with a walk home.
TEST(WeeklyMail, TheWeeksSumsSaturateAndCountOnlyToolsThatRode) {
    constexpr std::int64_t most = std::numeric_limits<std::int64_t>::max();
    DayRecord monday = day(10, {{"claude-code", 10}, {"codex", 0}});
    monday.travelledKm = 12.5;
    // Added to Monday's 10 this would overflow, so the sum has to stop at the largest value. The
    // negative gemini entry must not appear in the result, just like Monday's zero for codex.
    DayRecord tuesday = day(0, {{"claude-code", most}, {"gemini", -3}});
    tuesday.tokens.reset();  // a day saved before tokens were kept
    tuesday.fuel = 3;
    tuesday.travelledKm = 7.5;
    DayRecord wednesday = day(most, {{"codex", 4}});
    wednesday.hadFlight = true;  // the air is no road: no km
    DayRecord thursday = day(0);
    thursday.mainWindowOpened = true;  // a quiet day's postcard tells no km of the walk home
    thursday.travelledKm = 43;
    const std::map<std::string, const DayRecord*> records{{"2026-12-14", &monday},
                                                          {"2026-12-15", &tuesday},
                                                          {"2026-12-16", &wednesday},
                                                          {"2026-12-17", &thursday}};
    const CareEngine::WeekTotals totals = CareEngine::weekTotals(records);
    EXPECT_EQ(totals.fuel, 5 + 3 + most / 2);
    EXPECT_EQ(totals.tokens, most);
    // Monday's 12.5 and Tuesday's 7.5. Wednesday adds nothing in spite of its huge token count
    // because it had a flight, and Thursday's 43 are left out because the day had no usage.
    EXPECT_DOUBLE_EQ(totals.distance, 20.0);
    EXPECT_EQ(totals.byTool, (std::map<std::string, std::int64_t>{{"claude-code", most}, {"codex", 4}}));
    // No records give a value equal to a default-made one, so an empty week needs no special
    // handling by the caller.
    EXPECT_EQ(CareEngine::weekTotals({}), CareEngine::WeekTotals{});
}

TEST(WeeklyMail, ToolSharesRankRoundAndLeaveOutWhatRoundsToNothing) {
    struct Case {
        std::map<std::string, std::int64_t> tokens;
        std::vector<VehicleShare> shares;
    };
    // The last two cases stand on either side of the cut: 1 in 1,000 is 0.1 % and disappears,
    // while 6 in 1,000 is 0.6 %, rounds to 1 and stays. An empty map gives an empty list, with no
    // division by a zero total.
    const std::array cases{
        Case{{}, {}},
        Case{{{"codex", 1}, {"claude-code", 3}}, {{"claude-code", 75}, {"codex", 25}}},
        Case{{{"gemini", 1}, {"codex", 1}, {"claude-code", 1}},
             {{"claude-code", 33}, {"codex", 33}, {"gemini", 33}}},
        Case{{{"codex", 1}, {"claude-code", 999}}, {{"claude-code", 100}}},
        Case{{{"codex", 6}, {"claude-code", 994}}, {{"claude-code", 99}, {"codex", 1}}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CareEngine::toolShares(c.tokens), c.shares) << c.tokens.size();
}

TEST(WeeklyMail, TheTrendWordsExtremesOnlyWhenTheContentHasTheirLines) {
    WeeklyMailContent withWords = markedContent();
    withWords.lines.emplace("trendToZero", text("停了", "stopped"));
    withWords.lines.emplace("trendFarMore", text("远多", "far more"));
    withWords.lines.emplace("trendFarLess", text("远少", "far less"));
    const WeeklyMailContent plain = markedContent();
    using Trend = CareEngine::WeeklyTrend;
    // The first expected value is for content that has the three extra lines, the second for
    // content without them. An empty optional means that no trend is told at all.
    struct Case {
        double previous;
        double week;
        std::optional<Trend> withWords;
        std::optional<Trend> plain;
    };
    // A change of 0.4 % rounds to zero and is dropped, not called the same. Without the words 10
    // to 40 still reads up 300, but 1 to 11 is 1,000 % more and gives no line. A fall from 100 to
    // 0.4 is held at 99, and only a week at 0 gets 100.
    const std::array cases{
        Case{0, 0, Trend{"trendSame", {}}, Trend{"trendSame", {}}},
        Case{10, 10, Trend{"trendSame", {}}, Trend{"trendSame", {}}},
        Case{0, 5, Trend{"trendFromZero", {}}, Trend{"trendFromZero", {}}},
        Case{10, 12, Trend{"trendUp", 20}, Trend{"trendUp", 20}},
        Case{10, 8, Trend{"trendDown", 20}, Trend{"trendDown", 20}},
        Case{10, 10.04, std::nullopt, std::nullopt},  // 0% says nothing
        Case{10, 0, Trend{"trendToZero", {}}, Trend{"trendDown", 100}},
        Case{10, 39.9, Trend{"trendUp", 299}, Trend{"trendUp", 299}},
        Case{10, 40, Trend{"trendFarMore", {}}, Trend{"trendUp", 300}},
        Case{1, 11, Trend{"trendFarMore", {}}, std::nullopt},  // ten times as far is no figure
        Case{10, 1.1, Trend{"trendDown", 89}, Trend{"trendDown", 89}},
        Case{10, 1, Trend{"trendFarLess", {}}, Trend{"trendDown", 90}},
        Case{100, 0.4, Trend{"trendFarLess", {}}, Trend{"trendDown", 99}},  // a week that moved
    };
    for (const Case& c : cases) {
        EXPECT_EQ(CareEngine::weeklyTrend(c.previous, c.week, withWords), c.withWords)
            << c.previous << " to " << c.week;
        EXPECT_EQ(CareEngine::weeklyTrend(c.previous, c.week, plain), c.plain)
            << c.previous << " to " << c.week;
    }
}

// A reader keeps two months of Sundays: neither a closing nor the remark after the week's comparison
// returns within sixty days while the file has another, and the remark follows its own trend's line.
TEST(WeeklyMail, NoClosingOrTrendRemarkReturnsWithinSixtyDays) {
    WeeklyMailContent content = markedContent();
    content.closings.clear();
    // Ten of each are enough: a Sunday has at most eight others in the sixty days before it, so
    // there are always at least two unused closings or remarks to choose from.
    for (int i = 1; i <= 10; ++i) {
        const std::string n = std::to_string(i);
        content.closings.push_back(text("合" + n, "close-" + n));
        content.trendRemarks["trendUp"].push_back(text("快" + n, "faster-" + n + "."));
        content.trendRemarks["trendDown"].push_back(text("慢" + n, "slower-" + n + "."));
    }
    // Lets the test check that both languages of a letter took the same remark, not merely some
    // remark for the same trend.
    std::map<std::string, std::string> chineseOf;  // remark in English -> in Chinese
    for (const auto& [kind, pool] : content.trendRemarks)
        for (const LocalizedText& remark : pool)
            chineseOf[remark.at("en")] = remark.at("zh-Hans");
    const CityCatalog shelf = catalog(content);
    const Calendar calendar = Calendar::gregorian("Europe/Berlin");
    JourneyState journey = journeyOpenOn("2026-01-07");
    journey.weeklyMailEligibleFrom.reset();
    journey.enableWeeklyMail("2026-01-07", calendar);
    int index = 0;
    for (std::string key = "2026-01-07"; key <= "2027-01-20"; key = *DayKey::next(key, calendar), ++index) {
        journey.openDate = key;
        // Weeks that go further and weeks that fall short, by uneven steps.
        journey.days[key] = day(((index * 7919) % 13 + 1) * 1'000'000);
        CareEngine::writeWeeklyMail(journey, shelf, calendar, DeliveryTime{9, 0});
    }

    struct Told {
        // A running day number, so that the gap between two letters is a plain subtraction even
        // across New Year.
        std::int64_t day;
        std::string closing;
        std::string remark;  // empty when the letter compares nothing
    };
    std::vector<Told> told;
    std::set<std::string> remarks;
    for (const Letter& letter : journey.letters) {
        const std::vector<std::string> en = paragraphs(letter, "en");
        Told one{*DayKey::ordinal(letter.date, calendar), en.back(), ""};
        // Six paragraphs mean the letter has a comparison; the earliest letters have no complete
        // week before them and keep an empty remark.
        if (en.size() == 6) {
            const std::string& trend = en[3];
            const bool up = trend.starts_with("up ");
            ASSERT_TRUE(up || trend.starts_with("down ")) << trend;
            // The remark follows the trend line after a space, so the text is cut behind the
            // second space: "up 25 faster-3." gives "faster-3.".
            const std::string remark = trend.substr(trend.find(' ', trend.find(' ') + 1) + 1);
            EXPECT_TRUE(remark.starts_with(up ? "faster-" : "slower-")) << trend;
            EXPECT_TRUE(paragraphs(letter, "zh-Hans")[3].ends_with(chineseOf.at(remark))) << remark;
            one.remark = remark;
            remarks.insert(remark);
        }
        told.push_back(one);
    }
    ASSERT_GE(told.size(), 50u);
    // Of twenty remarks, so the test cannot pass by using just a few of them in turn.
    EXPECT_GE(remarks.size(), 15u) << "both trends draw from their whole pools";
    // The inner loop may stop at the first gap over sixty days because the letters were written in
    // date order, so later ones lie further away still.
    for (std::size_t i = 0; i < told.size(); ++i)
        for (std::size_t j = i + 1; j < told.size() && told[j].day - told[i].day <= 60; ++j) {
            EXPECT_NE(told[i].closing, told[j].closing) << told[i].day << " and " << told[j].day;
            // Letters without a comparison all hold an empty remark and would otherwise count as
            // repeats of each other.
            if (!told[i].remark.empty()) {
                EXPECT_NE(told[i].remark, told[j].remark) << told[i].day << " and " << told[j].day;
            }
        }
}

// A heavy user's weeks can come to the same distance week after week (the pet's week has a ceiling):
// with the shipped lines the comparison is still not told word for word twice within sixty days.
TEST(WeeklyMail, WeeksAsFarAsTheOneBeforeAreNotComparedAlikeWithinSixtyDays) {
    // Uses the shipped texts and not the marked ones, since the promise depends on how many
    // remarks the real content offers for an unchanged week.
    const CityCatalog shelf = catalog(WeeklyMailContent::load(test::shippedContent()));
    const Calendar calendar = Calendar::gregorian("Europe/Berlin");
    JourneyState journey = journeyOpenOn("2026-01-07");
    journey.weeklyMailEligibleFrom.reset();
    journey.enableWeeklyMail("2026-01-07", calendar);
    for (std::string key = "2026-01-07"; key <= "2026-07-01"; key = *DayKey::next(key, calendar)) {
        journey.openDate = key;
        // The same amount every day gives 28 million tokens in each full week, so each comparison
        // with a complete week comes out equal.
        journey.days[key] = day(4'000'000);
        CareEngine::writeWeeklyMail(journey, shelf, calendar, DeliveryTime{9, 0});
    }
    // The comparison is found by the line it starts with. The whole paragraph is kept, because
    // what follows that line is what has to change.
    const std::string same = shelf.weeklyMail().line("trendSame")->at("en");
    std::vector<std::pair<std::int64_t, std::string>> compared;  // day, the comparison paragraph
    for (const Letter& letter : journey.letters)
        for (const std::string& paragraph : paragraphs(letter, "en"))
            if (paragraph.starts_with(same))
                compared.emplace_back(*DayKey::ordinal(letter.date, calendar), paragraph);
    // The span has 25 Sundays, and the first two have no complete week before them, which leaves
    // 23. The limit keeps the pair check below from passing on an almost empty list.
    ASSERT_GE(compared.size(), 20u);
    for (std::size_t i = 0; i < compared.size(); ++i)
        for (std::size_t j = i + 1; j < compared.size() && compared[j].first - compared[i].first <= 60; ++j)
            EXPECT_NE(compared[i].second, compared[j].second) << compared[i].first << " and " << compared[j].first;
}

}  // namespace
}  // namespace roam
