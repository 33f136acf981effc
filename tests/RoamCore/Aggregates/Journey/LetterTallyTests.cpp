/*
 * Checks that a running count of crew postcards gives the same answers as counting from scratch.
 * Two small helpers walk a whole list of letters, and the tests hold the tally against them or
 * against hand-written counts. In the first test one tally is asked about a row of lists in turn,
 * so the order of the cases matters: it meets each list with whatever it kept from the one before.
 * The later tests cover moved tallies, equality of journeys and a long simulated history.
 */
#include "RoamCore/Aggregates/Journey/LetterTally.hpp"

#include <gtest/gtest.h>

#include <array>
#include <map>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "RoamCore/Aggregates/Journey/JourneyState.hpp"
#include "RoamCore/Support/DayKey.hpp"
#include "tools/support/Letters/MailFixture.hpp"

namespace roam {
namespace {

using Counts = std::map<std::string, std::int64_t>;

// A letter for the tally: an id, a kind, a day, and the crew whose postcard it carries, if any.
Letter letter(std::int64_t id, Letter::Kind kind, std::string date = "2025-03-01", std::string crew = {}) {
    Letter made;
    made.id = id;
    made.kind = kind;
    made.date = std::move(date);
    // An empty crew means no postcard at all. A postcard with an empty vehicleId would be
    // something else: the walk below would count it under an empty name.
    if (!crew.empty()) {
        DriverPostcard postcard;
        postcard.vehicleId = std::move(crew);
        made.driverPostcard = postcard;
    }
    return made;
}

// The counts as a walk over every letter gives them.
Counts crewPostcardsByWalking(const std::vector<Letter>& letters) {
    Counts counts;
    for (const Letter& each : letters)
        if (each.driverPostcard)
            counts[each.driverPostcard->vehicleId] += 1;
    return counts;
}

std::optional<CalendarDay> lastCrewPostcardDayByWalking(const std::vector<Letter>& letters,
                                                        const Calendar& calendar) {
    // The views point into the date strings of the letters, which is why the loop takes each
    // letter by reference. A copy would end with its turn of the loop and leave its view dangling.
    std::vector<std::string_view> days;
    for (const Letter& each : letters)
        if (each.driverPostcard)
            days.push_back(each.date);
    return DayKey::latest(std::move(days), calendar);
}

TEST(LetterTally, OneTallyAskedOverAChangingListAgreesWithAWalkEachTime) {
    const Calendar calendar = Calendar::gregorian("UTC");
    using Kind = Letter::Kind;
    // The id of 90 is far above the others: if encounter letters counted, the fourth case would
    // give 91 as the next id instead of 4.
    Letter encounter = letter(90, Kind::daily);
    encounter.encounter = EncounterPhoto{};
    struct Case {
        const char* what;
        std::vector<Letter> letters;
        std::int64_t nextId;
        Counts crews;
        std::optional<std::string> lastCrewDay;
    };
    // Asked in this order of the same tally: each list but the marked ones grows the one before it.
    const std::array cases{
        Case{"no letters", {}, 1, {}, std::nullopt},
        Case{"the logbook letter", {letter(0, Kind::daily)}, 1, {}, std::nullopt},
        Case{"memory letters do not count",
             {letter(0, Kind::daily), letter(1, Kind::daily, "2025-03-02", "van"), letter(40, Kind::memory)},
             2,
             {{"van", 1}},
             "2025-03-02"},
        Case{"nor do encounter letters; a day that does not parse is passed over",
             {letter(0, Kind::daily), letter(1, Kind::daily, "2025-03-02", "van"), letter(40, Kind::memory),
              encounter, letter(2, Kind::postcard, "2025-02-30", "bus"),
              letter(3, Kind::daily, "2025-03-01", "van")},
             4,
             {{"van", 2}, {"bus", 1}},
             "2025-03-02"},
        Case{"a list out of id order still counts its largest",
             {letter(0, Kind::daily), letter(1, Kind::daily, "2025-03-02", "van"), letter(40, Kind::memory),
              encounter, letter(2, Kind::postcard, "2025-02-30", "bus"),
              letter(3, Kind::daily, "2025-03-01", "van"), letter(12, Kind::daily),
              letter(7, Kind::daily, "2025-04-01", "bus")},
             13,
             {{"van", 2}, {"bus", 2}},
             "2025-04-01"},
        Case{"another list, read anew",
             {letter(5, Kind::daily, "2025-01-01", "tram")},
             6,
             {{"tram", 1}},
             "2025-01-01"},
        Case{"shorter than what was taken in", {}, 1, {}, std::nullopt},
    };
    LetterTally tally;
    for (const Case& c : cases) {
        EXPECT_EQ(tally.crewPostcards(c.letters), c.crews) << c.what;
        // Asked about a list the same tally has just been given. In the fourth case the bus
        // postcard dated 2025-02-30 adds one to the crews, yet the last day stays 2025-03-02: a
        // day that does not exist costs a letter its say here, not its count.
        const std::optional<CalendarDay> last = tally.lastCrewPostcardDay(c.letters, calendar);
        EXPECT_EQ(last ? std::optional<std::string>(last->text()) : std::nullopt, c.lastCrewDay) << c.what;

        // A fresh journey for each case, so nothing carries over. The next id is the largest
        // counted id plus one: 12 followed by 7 gives 13, and an empty list gives 1, just like a
        // list holding only letter 0.
        JourneyState journey;
        journey.letters = c.letters;
        EXPECT_EQ(c.nextId, journey.nextLetterID()) << c.what << ": the journey's own count agrees";
        // Ties the walk to the hand-written counts, since the simulation test uses it as its
        // yardstick.
        EXPECT_EQ(c.crews, crewPostcardsByWalking(c.letters)) << c.what;
    }
}

TEST(LetterTally, AMovedTallyTakesItsCountsAlongAndTheOldOneStartsAgain) {
    const std::vector<Letter> letters{letter(0, Letter::Kind::daily),
                                      letter(4, Letter::Kind::daily, "2025-03-01", "van")};
    LetterTally tally;
    EXPECT_EQ(tally.crewPostcards(letters), (Counts{{"van", 1}}));
    // Moving by construction and, further down, by assignment must both hand over the counts. The
    // tally left behind is then asked about other lists and has to answer from zero, with no trace
    // of the van.
    LetterTally moved = std::move(tally);
    EXPECT_EQ(moved.crewPostcards(letters), (Counts{{"van", 1}}));
    // NOLINTNEXTLINE(bugprone-use-after-move)
    EXPECT_EQ(tally.crewPostcards({letter(0, Letter::Kind::daily)}), Counts{});
    LetterTally assigned;
    assigned = std::move(moved);
    EXPECT_EQ(assigned.crewPostcards(letters), (Counts{{"van", 1}}));
    // NOLINTNEXTLINE(bugprone-use-after-move)
    EXPECT_EQ(moved.crewPostcards({}), Counts{});

    JourneyState counted;
    counted.letters = letters;
    // Copied before the count, so the two journeys differ only in what their tallies have taken
    // in. Equality therefore has to pass over letterTally.
    const JourneyState untouched = counted;
    counted.letterTally.crewPostcards(counted.letters);
    EXPECT_EQ(counted, untouched) << "what was counted is no part of the journey";
}

// Two years of the mail simulation (daily letters, crew postcards, care and memory letters): after
// every day, the tally the journey carries agrees with a walk over all its letters.
TEST(LetterTally, TheJourneysTallyAgreesWithAWalkOverASimulatedHistory) {
    fixtures::MailSimulation simulation(test::bundledCatalog(),
                                        fixtures::MailSimulationOptions::inMemory(2 * 365));
    std::size_t days = 0;
    simulation.run([&](fixtures::MailSimulation& running, const std::string& day) {
        const JourneyState& journey = running.journey();
        // The journey is seen through a const reference, so the questions go to a copy, which
        // starts from whatever the journey's tally holds that day.
        LetterTally carried = journey.letterTally;
        // A failed ASSERT leaves the lambda, not the test: the day is then not added to days, and
        // the check for 730 fails as well.
        ASSERT_EQ(carried.crewPostcards(journey.letters), crewPostcardsByWalking(journey.letters)) << day;
        ASSERT_EQ(carried.lastCrewPostcardDay(journey.letters, running.calendar()),
                  lastCrewPostcardDayByWalking(journey.letters, running.calendar()))
            << day;
        ++days;
    });
    EXPECT_EQ(days, 730U);
    // Without a single crew postcard the daily comparisons would be between empty maps and prove
    // nothing.
    EXPECT_FALSE(crewPostcardsByWalking(simulation.journey().letters).empty()) << "crews wrote";
}

}  // namespace
}  // namespace roam
