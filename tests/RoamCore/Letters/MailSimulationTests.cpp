// Two years of the pet's daily mail over the bundled content, every day saved and read back: each closed
// day's letter is finished once, nothing is settled twice, and the letters read as composed text.

#include <gtest/gtest.h>

#include <map>
#include <set>

#include "RoamCore/Journey/JourneySave.hpp"
#include "RoamCore/Support/Json.hpp"
#include "RoamCore/Usage/DayKey.hpp"
#include "tests/RoamCore/Letters/MailSimulation.hpp"

namespace roam {
namespace {

using test::bundledCatalog;
using test::careText;

bool isDayLetter(const Letter& letter) {
    return !letter.encounter && (letter.kind == Letter::Kind::daily || letter.kind == Letter::Kind::postcard);
}

TEST(MailSimulation, TwoYearsOfDailyMailFinishEveryDayOnceAndASecondPassChangesNothing) {
    test::MailSimulationOptions options;
    options.journey.days = 730;
    const test::ScratchFolder scratch;
    options.saveFolder = scratch.path() / "data";
    test::MailSimulation simulation(bundledCatalog(), options);

    std::vector<std::string> faults;
    const auto fault = [&](const std::string& day, const std::string& what) {
        if (faults.size() < 30)
            faults.push_back(day + ": " + what);
    };
    int passes = 0;
    simulation.run([&](test::MailSimulation& run, const std::string& day) {
        // A second pass over the day, as another tick or a restart gives, changes nothing.
        JourneyState journey = run.journey();
        CareState care = run.care();
        run.mailStep(journey, care, day, false);
        // Equal records encode alike; the bytes themselves are compared once a week.
        const bool weekly = ++passes % 7 == 0;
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
    for (std::string day = options.journey.startDate; day < lastDay; day = DayKey::next(day, calendar)) {
        ++closedDays;
        const auto record = journey.days.find(day);
        const bool writes = record != journey.days.end() &&
                            (record->second.tokens.value_or(0) > 0 || record->second.mainWindowOpened);
        quietDays += writes ? 0 : 1;
        if (dayLetters[day] != (writes ? 1 : 0))
            fault(day, "has " + std::to_string(dayLetters[day]) + " daily letters or postcards");
    }
    EXPECT_LT(quietDays, closedDays / 5);
    EXPECT_GE(closedDays, 729);

    // Each finished once; rewards and companion days once.
    std::set<std::int64_t> processed;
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

    // Letters read as composed text in both languages.
    int withStory = 0;
    for (const Letter& letter : journey.letters) {
        // The last day is closed by the run's final scan, after its last mail step.
        if ((!isDayLetter(letter) && letter.kind != Letter::Kind::reunion) || letter.date >= lastDay)
            continue;
        if (!letter.encounter && !processed.contains(letter.id))
            fault(letter.date, "letter " + std::to_string(letter.id) + " was never finished");
        if (!letter.texts)
            continue;
        withStory += letter.storyId ? 1 : 0;
        for (const Language language : allLanguages) {
            const std::string text = test::composedText(letter, language);
            const std::string code(rawValue(language));
            if (!letter.texts->contains(code) || letter.texts->at(code).empty())
                fault(letter.date, "letter " + std::to_string(letter.id) + " has no " + code + " text");
            if (text.find('{') != std::string::npos || text.find('}') != std::string::npos)
                fault(letter.date, "letter " + std::to_string(letter.id) + " reads with a brace: " + text);
        }
    }
    EXPECT_GT(withStory, 600);
    for (const std::string& broken : faults)
        ADD_FAILURE() << broken;
}

}  // namespace
}  // namespace roam
