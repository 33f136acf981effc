/*
 * Checks how a journey's route and day records decide where the traveller is a regular, and which
 * letter marks it. regularDates gives a city with at least three stays the day of the third, or no
 * day when that stay predates the records. newRegulars matches such dates against one letter's day
 * and arrivals, and regularLetters looks for the matching letter among those the journey holds.
 * The first two tests share one table of journeys, so a new row is checked by both.
 */
#include "RoamCore/Rules/Letters/RegularStamps.hpp"

#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

#include "tests/RoamCore/Records/Journey/PlanningFixture.hpp"

namespace roam {
namespace {

using RegularStamps::RegularDates;
using Days = std::vector<std::pair<std::string, std::vector<std::string>>>;

// Built on the first call and kept for the whole run. It knows three cities, so Atlantis in the
// cases below is an unknown one.
const CityCatalog& catalog() {
    static const CityCatalog world = test::makeCatalog(
        {test::onEquator("tokyo", 0), test::onEquator("paris", 100), test::onEquator("lima", 200)});
    return world;
}

// Route and records are filled in independently, so a case can hold more stays than records or the
// reverse. Arrivals are assigned, not appended: a day listed twice would keep its later list.
JourneyState journeyWith(std::vector<std::string> route, const Days& days) {
    JourneyState journey;
    journey.route = std::move(route);
    for (const auto& [day, arrivals] : days)
        journey.days[day].arrivals = arrivals;
    return journey;
}

Letter daily(std::int64_t id, std::string date, std::vector<std::string> arrivals,
             Letter::Kind kind = Letter::Kind::daily) {
    Letter letter;
    letter.id = id;
    letter.kind = kind;
    letter.date = std::move(date);
    letter.arrivals = std::move(arrivals);
    return letter;
}

struct Case {
    const char* name;
    std::vector<std::string> route;
    Days days;
    // A city with std::nullopt is a regular without a known day; a city left out is no regular.
    RegularDates expected;
};
// Stays beyond a city's recorded arrivals count as older and come first. Lima with four stays and
// two recorded has two older ones, so the first recorded arrival, on 2025-01-04, is the third.
// Paris with five stays and one recorded has four older ones, so its third has no day. Surplus
// records add nothing: tokyo with three stays and five records is dated by its third record.
const std::array regularCases{
    Case{"three recorded arrivals",
         {"tokyo", "paris", "tokyo", "tokyo"},
         {{"2025-01-01", {"tokyo"}}, {"2025-01-05", {"paris", "tokyo"}}, {"2025-01-09", {"tokyo"}}},
         {{"tokyo", "2025-01-09"}}},
    Case{"two arrivals on one day both count",
         {"tokyo", "tokyo", "tokyo"},
         {{"2025-01-01", {"tokyo"}}, {"2025-01-02", {"tokyo", "tokyo"}}},
         {{"tokyo", "2025-01-02"}}},
    Case{"days are walked in day order",
         {"lima", "lima", "lima"},
         {{"2025-02-10", {"lima"}}, {"2025-01-01", {"lima"}}, {"2025-01-20", {"lima"}}},
         {{"lima", "2025-02-10"}}},
    Case{"older stays count before the records",
         {"paris", "paris", "paris", "paris", "paris"},
         {{"2025-01-01", {"paris"}}},
         {{"paris", std::nullopt}}},
    Case{"three stays with one recorded",
         {"paris", "paris", "paris"},
         {{"2025-03-03", {"paris"}}},
         {{"paris", "2025-03-03"}}},
    Case{"records alone make no regular",
         {"lima", "lima"},
         {{"2025-01-01", {"lima", "lima"}}, {"2025-01-02", {"lima", "lima"}}},
         {}},
    Case{"letter case names one city",
         {"Tokyo", "TOKYO", "tokyo"},
         {{"2025-01-01", {"TOKYO"}}, {"2025-01-02", {"tokyo"}}, {"2025-01-03", {"Tokyo"}}},
         {{"tokyo", "2025-01-03"}}},
    Case{"unknown cities keep their spelling",
         {"Atlantis", "Atlantis", "Atlantis", "atlantis"},
         {},
         {{"Atlantis", std::nullopt}}},
    Case{"records beyond the route",
         {"tokyo", "tokyo", "tokyo"},
         {{"2025-01-01", {"tokyo", "tokyo"}}, {"2025-01-02", {"tokyo"}}, {"2025-01-03", {"tokyo", "tokyo"}}},
         {{"tokyo", "2025-01-02"}}},
    Case{"two older stays make the first recorded arrival the third",
         {"lima", "lima", "paris", "lima", "lima"},
         {{"2025-01-04", {"paris", "lima"}}, {"2025-01-05", {"lima"}}},
         {{"lima", "2025-01-04"}}},
};

TEST(RegularStamps, ARegularDayIsTheDayOfTheThirdArrival) {
    for (const Case& c : regularCases)
        EXPECT_EQ(RegularStamps::regularDates(journeyWith(c.route, c.days), catalog()), c.expected) << c.name;
}

TEST(RegularStamps, TheDatesWorkedOutForOneDayAnnounceTheSameRegulars) {
    // Every day of each case, a day before them all and one after, for a letter arriving in every city.
    for (const Case& c : regularCases) {
        const JourneyState journey = journeyWith(c.route, c.days);
        // Spellings go in as written and with repeats, so the lookup for one day meets the same
        // mixed input as the full one.
        std::vector<std::string> cities = c.route;
        std::vector<std::string> days{"2024-12-31", "2025-12-31"};
        for (const auto& [day, arrivals] : c.days) {
            cities.insert(cities.end(), arrivals.begin(), arrivals.end());
            days.push_back(day);
        }
        const RegularDates all = RegularStamps::regularDates(journey, catalog());
        for (const std::string& day : days) {
            const Letter letter = daily(1, day, cities);
            // The two sets of dates may differ; only the regulars announced from them have to
            // agree.
            EXPECT_EQ(RegularStamps::newRegulars(
                          letter, RegularStamps::regularDatesOn(journey, catalog(), cities, day), catalog()),
                      RegularStamps::newRegulars(letter, all, catalog()))
                << c.name << " on " << day;
        }
    }
}

TEST(RegularStamps, NewRegularsAreTheLettersArrivalsOfTheirRegularDay) {
    const RegularDates dates{{"tokyo", "2025-01-09"}, {"paris", "2025-01-09"}, {"lima", std::nullopt}};
    using Ids = std::vector<std::string>;
    // TOKYO and tokyo fold into one id, reported once, and lima is passed over because it has no
    // day to match.
    EXPECT_EQ(RegularStamps::newRegulars(daily(1, "2025-01-09", {"TOKYO", "lima", "paris", "tokyo"}), dates,
                                         catalog()),
              (Ids{"tokyo", "paris"}));
    EXPECT_EQ(RegularStamps::newRegulars(daily(1, "2025-01-09", {"lima"}), dates, catalog()), Ids{});
    EXPECT_EQ(RegularStamps::newRegulars(daily(1, "2025-01-10", {"tokyo"}), dates, catalog()), Ids{});
}

TEST(RegularStamps, TheRegularLetterIsTheLowestDailyLetterOfThatDay) {
    JourneyState journey = journeyWith(
        {"tokyo", "tokyo", "tokyo", "paris", "paris", "paris", "paris", "lima"},
        {{"2025-01-01", {"tokyo"}}, {"2025-01-02", {"tokyo"}}, {"2025-01-03", {"tokyo", "paris"}}});
    // Letter 9 stands before letter 4, so taking the first match instead of the lowest id would
    // fail here.
    journey.letters = {
        daily(9, "2025-01-03", {"Tokyo"}),
        daily(4, "2025-01-03", {"tokyo"}),
        daily(2, "2025-01-03", {"paris"}),                          // another city
        daily(1, "2025-01-03", {"tokyo"}, Letter::Kind::postcard),  // not a daily letter
        daily(3, "2025-01-02", {"tokyo"}),                          // another day
    };
    const auto letters = RegularStamps::regularLetters(journey, catalog());
    // Paris is a regular without a day (four stays, one recorded), so it has no letter.
    ASSERT_EQ(letters.size(), 1u);
    EXPECT_EQ(letters[0].first, "tokyo");
    EXPECT_EQ(letters[0].second.id, 4);

    // Index 1 is letter 4. Letter 9 then takes its place, though it spells the city Tokyo.
    journey.letters.erase(journey.letters.begin() + 1);
    ASSERT_EQ(RegularStamps::regularLetters(journey, catalog()).size(), 1u);
    EXPECT_EQ(RegularStamps::regularLetters(journey, catalog())[0].second.id, 9);
    // With letter 9 gone too, the three left each miss one condition, so the city drops out of the
    // result instead of appearing with an empty letter.
    journey.letters.erase(journey.letters.begin());
    EXPECT_TRUE(RegularStamps::regularLetters(journey, catalog()).empty());
}

}  // namespace
}  // namespace roam
