#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>

#include "TallyRoam/Flows/Identity/PetIdentity.hpp"
#include "TallyRoam/Views/Home/HomeTab.hpp"
#include "TallyRoam/Views/Home/RoomScene.hpp"
#include "TallyRoam/Views/Snapshot/Snapshots.hpp"
#include "tests/TallyRoam/Views/ViewTestSupport.hpp"
#include "tests/TallyRoam/Flows/Home/HomeFixture.hpp"

namespace roam::app {
namespace {

using namespace testsupport;
using namespace std::chrono_literals;

struct RoomWorld : ShownWorld<RoomScene> {
    RoomWorld() : ShownWorld({960, 800}) { view->setAvailableWidth(960); }
    RoomScene* room() const { return view; }
    // The pet at home at half past eleven at night, with late work seen twenty minutes before or not.
    void lateNight(bool seen) {
        model->setNow(time.advanced(2.5 * 3600));
        JourneyState journey = *model->state();
        journey.phase = JourneyState::Phase::home;
        journey.homecoming.reset();
        if (!journey.usageEvents)
            journey.usageEvents = UsageEvents{};
        if (seen) {
            NightcapEvent nightcap;
            nightcap.observedAt = model->now().advanced(-20 * 60);
            nightcap.date = DayKey::string(nightcap.observedAt, Calendar::gregorian("UTC"));
            nightcap.note.id = "late";
            nightcap.note.texts = LocalizedText{{"en", "Late again? Time for bed."}, {"zh-Hans", "又熬夜啦？该睡了。"}};
            journey.usageEvents->nightcap = nightcap;
        } else {
            journey.usageEvents->nightcap.reset();
        }
        model->setState(journey);
        view->refresh();
    }
};

TEST(RoomScene, UnderItsNightcapThePetStaysUpToSayGoodNight) {
    RoomWorld world;
    world.lateNight(true);
    ASSERT_TRUE(nightcapText(*world.model).has_value());
    EXPECT_TRUE(world.room()->roomInput().nightcap);
    EXPECT_FALSE(world.room()->roomInput().napping);
    ASSERT_TRUE(world.room()->bubble().has_value());
    EXPECT_EQ(world.room()->bubble()->text, *nightcapText(*world.model));

    world.lateNight(false);
    EXPECT_FALSE(world.room()->roomInput().nightcap);
    EXPECT_TRUE(world.room()->roomInput().napping);  // at this hour, without a nightcap, it sleeps
    EXPECT_FALSE(world.room()->bubble() && world.room()->bubble()->text == "Late again? Time for bed.");
}

// The home tab late at night under the nightcap, when TALLYROAM_HOME_PNG names a folder.
TEST(RoomScene, RendersTheNightcapInBothLanguagesAndThemes) {
    RoomWorld world;
    world.lateNight(true);
    const char* folder = std::getenv("TALLYROAM_HOME_PNG");
    for (Language language : {Language::en, Language::zhHans})
        for (ThemeScheme scheme : {ThemeScheme::light, ThemeScheme::dark})
            for (QSize size : {QSize(760, 980), QSize(1240, 1060)}) {
                // The good-night line is in the model's own language.
                world.model->setLanguagePreference(language == Language::en ? LanguagePreference::en
                                                                            : LanguagePreference::zhHans);
                ViewEnvironment environment = world.model->viewEnvironment();
                environment.language = language;
                environment.theme = shippedTheme(scheme);
                const QImage image =
                    Snapshots::capture(new HomeTab(world.model.get()), size, environment, {.settle = 20ms});
                ASSERT_FALSE(image.isNull());
                if (folder)
                    std::ofstream(std::filesystem::path(folder) /
                                      ("nightcap-" + std::string(rawValue(language)) + "-" +
                                       (scheme == ThemeScheme::dark ? "dark" : "light") + "-" +
                                       std::to_string(size.width()) + ".png"),
                                  std::ios::binary)
                        << Snapshots::encodePng(image);
            }
}

}  // namespace
}  // namespace roam::app
