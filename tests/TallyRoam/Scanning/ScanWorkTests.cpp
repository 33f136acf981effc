// The scan's own work off the main thread: the day step and the letters after it.

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "RoamCore/Rules/Pets/WardrobeRules.hpp"
#include "RoamCore/Support/Calendar.hpp"
#include "RoamCore/Support/DayKey.hpp"
#include "TallyRoam/Scanning/ScanWork.hpp"
#include "tests/TallyRoam/Model/ModelFixture.hpp"

namespace roam::app {
namespace {

using namespace testsupport;

// A piece of clothing a scan delivers is the pet's when the scan's step ends: the tick that follows
// finds nothing left to settle.
TEST(ScanWork, AScanThatDeliversAWardrobeGiftSettlesItInTheSameStep) {
    const Calendar calendar = Calendar::gregorian("UTC");
    const CityCatalog& catalog = shippedCatalog();
    const Instant start = *calendar.date(2026, 3, 1, 9);
    JourneyState journey = JourneyState::newJourney(7, "shanghai", std::nullopt, "2026-03-01", start,
                                                    std::nullopt, std::nullopt, catalog);
    std::optional<CareState> care = CareState("Mochi", PetID{"pigeon"}, "2026-03-01", calendar);
    std::vector<DayUsage> usage;
    std::optional<int> hatOnDay;
    for (int day = 1; day <= 26; ++day) {
        const std::string key = DayKey::string(start.advanced(86400.0 * (day - 1)), calendar);
        usage.emplace_back(key, 4'000'000, std::map<std::string, std::int64_t>{{"claude", 4'000'000}});
        const Instant evening = start.advanced(86400.0 * (day - 1) + 12 * 3600);
        DayStepResult step = ScanWork::step({.state = journey,
                                             .care = care,
                                             .catalog = catalog,
                                             .calendar = calendar,
                                             .now = evening,
                                             .usage = usage,
                                             .hourly = {},
                                             .deliveryTime = DeliveryTime::standard});
        ASSERT_FALSE(step.error) << key;
        journey = std::move(step.state);
        care = std::move(step.care);
        ASSERT_TRUE(care);

        // What the tick's wardrobe step would still grant: nothing.
        CareState ticked = *care;
        WardrobeRules::reconcile(ticked, {.letters = journey.letters,
                                          .at = evening,
                                          .catalog = catalog,
                                          .calendar = calendar,
                                          .gregorian = calendar});
        EXPECT_EQ(ticked.wardrobe, care->wardrobe) << key;
        if (!hatOnDay && care->wardrobe && care->wardrobe->owned.contains("trial-hat"))
            hatOnDay = day;
    }
    // The fifteenth letter brings the hat, on the scan that delivers it.
    ASSERT_TRUE(hatOnDay.has_value());
    std::size_t delivered = 0;
    for (const WardrobeRules::LetterReward& reward : WardrobeRules::letterRewards(journey.letters, catalog))
        if (reward.itemID == "trial-hat")
            delivered =
                1 + static_cast<std::size_t>((reward.letter->deliverAt.seconds - start.seconds) / 86400.0);
    EXPECT_EQ(static_cast<std::size_t>(*hatOnDay), delivered);
}

}  // namespace
}  // namespace roam::app
