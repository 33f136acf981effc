// Two years of the pet's daily mail over the bundled content, every day saved and read back: each closed
// day's letter is finished once, nothing is settled twice, and the letters read as composed text.

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <map>
#include <set>

#include "RoamCore/Aggregates/Journey/JourneySave.hpp"
#include "RoamCore/Engines/Care/IdentityRules.hpp"
#include "RoamCore/Records/Pets/StageRules.hpp"
#include "RoamCore/Support/DayKey.hpp"
#include "RoamCore/Support/Json.hpp"
#include "tools/support/Letters/MailFixture.hpp"

namespace roam {
namespace {

using test::bundledCatalog;
using fixtures::careText;

// Picks the letters that count as a day's own mail. Encounter letters are left out even when their
// kind is daily or postcard, because they may come on top of the day's letter and would break the
// count of one per day.
bool isDayLetter(const Letter& letter) {
    return !letter.encounter && (letter.kind == Letter::Kind::daily || letter.kind == Letter::Kind::postcard);
}

// A percent sign alone is ordinary text, as in "50% of" or "5%3 more"; it counts as a slot when it
// forms a format placeholder such as %d, %lld or %1$@. For braces even a stray closing one is
// enough.
TEST(MailSimulation, AComposedTextWithAnUnfilledSlotIsFound) {
    struct Case {
        const char* text;
        bool unfilled;
    };
    constexpr std::array cases{
        Case{"Mochi reached Lyon.", false},
        Case{"50% of the way, 5%3 more.", false},
        Case{"Mochi reached {city}.", true},
        Case{"a stray } brace", true},
        Case{"Dear %@,", true},
        Case{"from %1$@ to %2$@", true},
        Case{"%d letters", true},
        Case{"%lld letters", true},
        Case{"Mochi 到了里昂。", false},
        Case{"%", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(fixtures::unfilledSlot(c.text).has_value(), c.unfilled) << c.text;
}

// Runs the simulation with a callback that replays each day, then judges the final journey and
// care records. Day-level problems go into one list and are reported at the end, so a single run
// shows many of them.
TEST(MailSimulation, TwoYearsOfDailyMailFinishEveryDayOnceAndASecondPassChangesNothing) {
    fixtures::MailSimulationOptions options;
    options.journey.days = 730;
    const test::ScratchFolder scratch;
    // The folder object is declared before the simulation, so it is destroyed after it and the
    // save path outlives its user.
    options.saveFolder = scratch.path() / "data";
    fixtures::MailSimulation simulation(bundledCatalog(), options);

    std::vector<std::string> faults;
    // Keeps the first 30 messages so that a fault repeated daily does not flood the output.
    // Dropping later ones cannot hide a failure, since a list with entries already fails the test.
    const auto fault = [&](const std::string& day, const std::string& what) {
        if (faults.size() < 30)
            faults.push_back(day + ": " + what);
    };
    int passes = 0;
    simulation.run([&](fixtures::MailSimulation& run, const std::string& day) {
        // A second pass over the day, as another tick or a restart gives, changes nothing.
        JourneyState journey = run.journey();
        // The second pass works on copies, so the run itself goes on from the untouched records
        // and can be compared with them.
        CareState care = run.care();
        run.mailStep(journey, care, day, false);
        // Equal records encode alike; the bytes themselves are compared once a week.
        const bool weekly = ++passes % 7 == 0;
        // Equality is checked daily; the encoded text on passes 7, 14, 21 and so on would also
        // reveal a difference that the comparison operator overlooks.
        if (!(journey == run.journey()) ||
            (weekly && JourneySave::encodeText(journey) != JourneySave::encodeText(run.journey())))
            fault(day, "a second pass changed the journey");
        if (!(care == run.care()) || (weekly && careText(care) != careText(run.care())))
            fault(day, "a second pass changed the care record");
    });

    const JourneyState& journey = simulation.journey();
    const CareState& care = simulation.care();
    const Calendar& calendar = simulation.calendar();

    // Every closed day has exactly one daily letter or postcard.
    std::map<std::string, int> dayLetters;
    for (const Letter& letter : journey.letters)
        if (isDayLetter(letter))
            ++dayLetters[letter.date];
    // The journey writes nothing for a day without usage on which the window stayed closed.
    const std::string lastDay = simulation.simulation().days().back().date;
    int closedDays = 0;
    int quietDays = 0;
    // Day keys sort as text in date order, so a plain comparison ends the loop. The last day is
    // excluded because it is not closed by a mail step: 730 days leave 729 closed ones.
    for (std::string day = options.journey.startDate; day < lastDay; day = *DayKey::next(day, calendar)) {
        ++closedDays;
        const auto record = journey.days.find(day);
        // A day is expected to have a letter if it has a record with tokens above zero or an
        // opened window. A missing token count is taken as zero.
        const bool writes = record != journey.days.end() &&
                            (record->second.tokens.value_or(0) > 0 || record->second.mainWindowOpened);
        quietDays += writes ? 0 : 1;
        // Indexing yields 0 for a day without letters, so a missing letter is found as well as a
        // double one, and so is a letter on a day that should be quiet.
        if (dayLetters[day] != (writes ? 1 : 0))
            fault(day, "has " + std::to_string(dayLetters[day]) + " daily letters or postcards");
    }
    // Guards the loop above against passing on an almost empty run: with 729 closed days the bound
    // is 145, so at most 144 may be quiet.
    EXPECT_LT(quietDays, closedDays / 5);
    EXPECT_GE(closedDays, 729);

    // Each finished once; rewards and companion days once.
    std::set<std::int64_t> processed;
    // Inserting into the set reports whether the id was new; a second appearance in the list means
    // the letter was settled twice.
    for (const std::int64_t id : care.processedLetterIds)
        if (!processed.insert(id).second)
            fault("-", "letter " + std::to_string(id) + " was finished twice");
    std::set<std::string> souvenirs;
    for (const CareState::Souvenir& souvenir : care.souvenirs)
        if (!souvenirs.insert(souvenir.id).second)
            fault("-", "souvenir " + souvenir.id + " was granted twice");
    const std::set<std::string> companionDays(care.companionDays.begin(), care.companionDays.end());
    EXPECT_EQ(companionDays.size(), care.companionDays.size()) << "a companion day counted twice";
    EXPECT_GT(care.companionDays.size(), 100u);
    ASSERT_TRUE(care.bond.has_value());

    // The settlements the daily mail hands over to write their letters, each once.
    ASSERT_TRUE(journey.weeklyMailEligibleFrom.has_value());
    std::map<std::string, int> weeklyLetters;
    for (const Letter& letter : journey.letters)
        if (letter.kind == Letter::Kind::weekly)
            ++weeklyLetters[letter.date];
    // Must stop the test here, because the next statement reads the first entry of the map. The
    // map is sorted by date, so that entry is the earliest weekly letter.
    ASSERT_FALSE(weeklyLetters.empty()) << "no weekly letter in two years";
    const std::int64_t firstWeekly = *DayKey::ordinal(weeklyLetters.begin()->first, calendar);
    EXPECT_LE(firstWeekly, *DayKey::ordinal(*journey.weeklyMailEligibleFrom, calendar) + 7)
        << "the first weekly letter came more than a week after weekly mail began";
    EXPECT_GT(weeklyLetters.size(), 80u);
    for (const auto& [date, count] : weeklyLetters)
        if (count != 1)
            fault(date, std::to_string(count) + " weekly letters");

    int hundredDays = 0;
    std::map<std::int64_t, int> anniversaries;
    // Settled memory letters are split by kind: the hundredth day has its own counter, and the
    // rest are counted by their number of years.
    for (const Letter& letter : journey.letters)
        if (letter.kind == Letter::Kind::memory && letter.memorySettlement) {
            if (letter.memorySettlement->kind.kind == MemorySettlement::Kind::Case::hundredDays)
                ++hundredDays;
            else
                ++anniversaries[letter.memorySettlement->kind.years];
        }
    EXPECT_EQ(hundredDays, 1) << "the hundred-days letter is written once";
    // Comparing the whole map also rules out extra letters: one for a second anniversary would add
    // the key 2.
    EXPECT_EQ(anniversaries, (std::map<std::int64_t, int>{{1, 1}})) << "one letter for the first anniversary";
    EXPECT_TRUE(std::any_of(care.specialDays.begin(), care.specialDays.end(),
                            [](const CareState::SpecialDay& special) {
                                return special.kind == CareState::SpecialDay::Kind::hundredDays;
                            }))
        << "the memory book holds the hundredth day";

    // The expected stage is worked out from the number of companion days, independently of the
    // letters, so the two can be checked against each other.
    const Stage reached = StageRules::current(static_cast<std::int64_t>(care.companionDays.size()));
    std::map<Stage, int> identityLetters;
    std::map<Stage, int> previews;
    for (const Letter& letter : journey.letters) {
        if (letter.kind == Letter::Kind::identity && letter.identitySettlement)
            ++identityLetters[letter.identitySettlement->stage];
        if (letter.kind == Letter::Kind::identityPreview && letter.identityPreview)
            ++previews[letter.identityPreview->stage];
    }
    int stagesReached = 0;
    // Relies on the stages being numbered in rising order. A stage up to the reached one needs
    // exactly one identity letter and a later one none; a preview is optional but may not repeat.
    for (const Stage stage : IdentityRules::stages) {
        const bool passed = static_cast<int>(stage) <= static_cast<int>(reached);
        stagesReached += passed ? 1 : 0;
        EXPECT_EQ(identityLetters[stage], passed ? 1 : 0) << enumText(stage);
        EXPECT_LE(previews[stage], 1) << enumText(stage);
    }
    EXPECT_GE(stagesReached, 1) << "two years reach the first identity stage";
    EXPECT_TRUE(care.identity.has_value());

    // Every letter reads as composed text in both languages, with every slot filled.
    const fixtures::ComposedInput composing{journey, care.petName, bundledCatalog()};
    int withStory = 0;
    // The slot check covers every letter in every language. The checks further down apply just to
    // day letters and reunions dated before the last day, so the early exit must stay after the
    // slot check.
    for (const Letter& letter : journey.letters) {
        for (const Language language : allLanguages) {
            const std::string text = test::composedText(letter, composing, language);
            if (const std::optional<std::string> slot = fixtures::unfilledSlot(text))
                fault(letter.date, "letter " + std::to_string(letter.id) + " (" +
                                       std::string(enumText(letter.kind)) + ", " +
                                       std::string(rawValue(language)) + ") holds a slot " + *slot);
        }
        // The last day is closed by the run's final scan, after its last mail step.
        if ((!isDayLetter(letter) && letter.kind != Letter::Kind::reunion) || letter.date >= lastDay)
            continue;
        if (!letter.encounter && !processed.contains(letter.id))
            fault(letter.date, "letter " + std::to_string(letter.id) + " was never finished");
        // A letter without texts is no fault and is passed over. It has already had its finishing
        // checked, but it does not count towards the letters with a story.
        if (!letter.texts)
            continue;
        withStory += letter.storyId ? 1 : 0;
        for (const Language language : allLanguages) {
            const std::string code(rawValue(language));
            // An empty text is treated like a missing one, so a language cannot pass by merely
            // having its key.
            if (!letter.texts->contains(code) || letter.texts->at(code).empty())
                fault(letter.date, "letter " + std::to_string(letter.id) + " has no " + code + " text");
        }
    }
    EXPECT_GT(withStory, 600);
    // Reports each collected message as its own failure without stopping, so the whole list
    // appears.
    for (const std::string& broken : faults)
        ADD_FAILURE() << broken;
}

}  // namespace
}  // namespace roam
