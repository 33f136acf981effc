/*
 * Checks the countdown in minutes and the title, detail and progress that a journey shows in its
 * phases. Both are functions of a given instant, so the tests move time by adding seconds to the
 * start of the phase.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "TallyRoam/Localization/L10n.hpp"
#include "TallyRoam/Views/Journey/JourneyStatus.hpp"
#include "tests/TallyRoam/Model/ModelFixture.hpp"

namespace roam::app {
namespace {

using namespace testsupport;

TEST(JourneyStatus, CountdownsAreWholeMinutesAndNeverNegative) {
    const Instant since = fixedNow();
    struct Case {
        double span;
        double elapsed;
        std::int64_t expected;
    };
    // The seconds left are divided by 60 and truncated: 21600 - 7170 leaves 14430 seconds, or
    // 240.5 minutes, which counts as 240. Once the span has passed the result stays at 0.
    const std::vector<Case> cases{
        {1800, 600, 20},          // pending for 10 minutes
        {1800, 1770, 0},          // 30 seconds left truncate to nothing
        {1800, 2700, 0},          // long past the departure
        {21600, 7170, 240},       // staying 1 h 59 min 30 s: 4 h 0 min left
        {21600, 30000, 0},        // past the stay
        {21600, 0, 360},
    };
    for (const Case& c : cases)
        EXPECT_EQ(minutesLeft(since, c.span, since.advanced(c.elapsed)), c.expected) << c.span << " " << c.elapsed;
}

TEST(JourneyStatus, EachPhaseHasItsLinesAndOnlyTravelHasProgress) {
    const L10n l10n(Language::en);
    JourneyState journey = journeyFrom("shanghai");
    journey.phaseSince = fixedNow();
    // The journey is captured by reference, so a call leaves it in the phase that was asked for.
    const auto status = [&](JourneyPhase phase, double elapsed = 0) {
        journey.phase = phase;
        return journeyStatus(journey, journey.phaseSince.advanced(elapsed), shippedCatalog(), l10n);
    };
    const std::string home = l10n.cityName(shippedCatalog().city(journey.homeCityId));

    const JourneyStatusDisplay atHome = status(JourneyPhase::home);
    EXPECT_EQ(atHome.title, l10n("journey.status.home", home));
    EXPECT_EQ(atHome.progress, std::nullopt);
    EXPECT_EQ(status(JourneyPhase::pending, 600).progress, std::nullopt);
    EXPECT_NE(status(JourneyPhase::pending, 600).detail.find("20"), std::string::npos);
    // The elapsed time is negative here, which puts now before the start of the phase: 1800 -
    // (1800 - 687 * 60) leaves 41220 seconds, or 687 minutes, which is 11 h 27 min.
    EXPECT_NE(status(JourneyPhase::pending, 1800 - 687 * 60).detail.find("leaves in 11 h 27 min"),
              std::string::npos)
        << "past the first hour, hours and minutes";
    const JourneyStatusDisplay staying = status(JourneyPhase::staying, 7170);
    EXPECT_EQ(staying.detail, l10n("journey.status.stayTime", std::int64_t{4}, std::int64_t{0}));
    EXPECT_EQ(staying.progress, std::nullopt);
    EXPECT_TRUE(status(JourneyPhase::outbound).progress.has_value());
    EXPECT_EQ(status(JourneyPhase::returning).progress, journey.legProgress());

    // A current city the catalogue does not know still gives a title, with the words for an
    // unknown city in place of its name.
    journey.currentCityId = "no-such-city";
    EXPECT_EQ(status(JourneyPhase::staying).title, l10n("journey.status.staying", l10n("city.unknown")));
}

}  // namespace
}  // namespace roam::app
