// The care run's shortcuts over a long history give what the full walks give, checked on a simulated
// life of two years: the mail workflow as the application runs it, letters answered now and then.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "RoamCore/Rules/Letters/RegularStamps.hpp"
#include "tests/RoamCore/Display/Letters/MailSimulation.hpp"

namespace roam {
namespace {

const test::MailSimulation& simulatedLife() {
    static const test::MailSimulation life = [] {
        test::MailSimulationOptions options;
        options.journey.days = 730;
        options.saves = false;
        test::MailSimulation simulation(test::bundledCatalog(), options);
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

}  // namespace
}  // namespace roam
