// The care run's shortcuts over a long history give what the full walks give, checked on a simulated
// life of two years: the mail workflow as the application runs it, letters answered now and then.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "RoamCore/Engines/Care/CareEngine.hpp"
#include "RoamCore/Rules/Letters/RegularStamps.hpp"
#include "tools/support/Letters/MailFixture.hpp"

namespace roam {
namespace {

const fixtures::MailSimulation& simulatedLife() {
    static const fixtures::MailSimulation life = [] {
        fixtures::MailSimulationOptions options;
        options.journey.days = 730;
        options.saves = false;
        fixtures::MailSimulation simulation(test::bundledCatalog(), options);
        simulation.run();
        return simulation;
    }();
    return life;
}

TEST(CareHistorySimulation, TheRegularsOfALettersDayAreThoseOfTheWholeHistory) {
    const JourneyState& journey = simulatedLife().journey();
    const CityCatalog& catalog = test::bundledCatalog();
    int announced = 0;
    int checked = 0;
    for (const Letter& letter : journey.letters) {
        if (letter.kind != Letter::Kind::daily || letter.arrivals.empty())
            continue;
        const std::vector<std::string> whole = RegularStamps::newRegulars(
            letter, RegularStamps::regularDates(journey, catalog, letter.arrivals), catalog);
        EXPECT_EQ(RegularStamps::newRegulars(
                      letter, RegularStamps::regularDatesOn(journey, catalog, letter.arrivals, letter.date),
                      catalog),
                  whole)
            << "letter " << letter.id << " of " << letter.date;
        announced += static_cast<int>(whole.size());
        ++checked;
    }
    // The life is long enough to hold both: many arrivals, and regulars among them.
    EXPECT_GT(checked, 200);
    EXPECT_GT(announced, 3);
}

// A reader who answers now and then finds letters to answer all through a long life, and each answer is
// remembered and, in a later letter, kept: the cities that have only their notebook notes offer replies
// too, so a life spent mostly among them is not left without anything to answer.
TEST(CareHistorySimulation, ALongLifeOffersRepliesAndKeepsTheirMemories) {
    const fixtures::MailSimulation& life = simulatedLife();
    int offered = 0;
    int answered = 0;
    for (const Letter& letter : life.journey().letters) {
        offered += letter.replyOptions.empty() ? 0 : 1;
        answered += letter.selectedReplyId ? 1 : 0;
    }
    int replies = 0;
    int kept = 0;
    for (const CareState::Memory& memory : life.care().memories) {
        replies += memory.kind == "reply" ? 1 : 0;
        kept += memory.kind == "fulfilled" ? 1 : 0;
    }
    // A city's note is told there once and never as the whole letter, and hand-written city stories ask
    // nothing, so replies come less often than they did when every visit could be a note: still several
    // a year.
    EXPECT_GE(offered, 8);
    EXPECT_GE(answered, 3);
    EXPECT_EQ(replies, answered) << "every answer is remembered once";
    EXPECT_GE(kept, 1) << "an answer is kept in a later letter";
}

template <class Entry>
std::vector<Entry> byLetter(std::vector<Entry> entries) {
    std::sort(entries.begin(), entries.end(),
              [](const Entry& a, const Entry& b) { return a.letterId < b.letterId; });
    return entries;
}

// The care record brought up to date from the journey: a whole record gains nothing, and one restored
// from a copy that lost its festival letters and chapters (all of them, or the later half) gets each
// back once.
TEST(CareHistorySimulation, RestoringTheSettlementsBringsBackEachLostEntryOnce) {
    const JourneyState& journey = simulatedLife().journey();
    const CareState& care = simulatedLife().care();
    ASSERT_TRUE(care.festivalLetters && care.festivalLetters->size() > 2);
    ASSERT_TRUE(care.mailRouteChapters && care.mailRouteChapters->size() > 2);
    const auto firstHalf = [](auto list) {
        list.resize(list.size() / 2);
        return list;
    };
    struct Case {
        const char* name;
        std::optional<std::vector<CareState::FestivalLetter>> festivalLetters;
        std::optional<std::vector<CareState::MailRouteChapter>> chapters;
    };
    const std::vector<Case> cases{
        {"whole", care.festivalLetters, care.mailRouteChapters},
        {"all lost", std::nullopt, std::nullopt},
        {"later half lost", firstHalf(*care.festivalLetters), firstHalf(*care.mailRouteChapters)},
    };
    for (const Case& c : cases) {
        JourneyState restoredJourney = journey;
        CareState restored = care;
        restored.festivalLetters = c.festivalLetters;
        restored.mailRouteChapters = c.chapters;
        CareEngine::restoreSettlements(restoredJourney, restored, test::bundledCatalog());
        ASSERT_TRUE(restored.festivalLetters && restored.mailRouteChapters) << c.name;
        EXPECT_EQ(byLetter(*restored.festivalLetters), byLetter(*care.festivalLetters)) << c.name;
        EXPECT_EQ(byLetter(*restored.mailRouteChapters), byLetter(*care.mailRouteChapters)) << c.name;
        EXPECT_EQ(restored.souvenirs, care.souvenirs) << c.name;
        EXPECT_EQ(restoredJourney, journey) << c.name;
    }
}

}  // namespace
}  // namespace roam
