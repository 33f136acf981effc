/*
 * Runs the snapshot writers for the home and its rooms against a real model and checks the picture
 * files they leave in a folder. A writer may change the model's state, care, clock and open letter
 * while it draws, but has to put them back, because the next writer in the loop uses the same
 * model. The other tests cover a model without a journey and the ritual opened through the home
 * action. The application must exist before any model or view is made, so every test ensures it
 * first.
 */
#include <gtest/gtest.h>

#include <set>

// The model's fixture first: its core headers must come before Qt's keyword macros.
#include "tests/TallyRoam/Model/ModelFixture.hpp"
#include "tests/TallyRoam/Snapshot/SnapshotModelSupport.hpp"

#include "TallyRoam/Flows/Home/HomeFlows.hpp"
#include "TallyRoam/Snapshot/Fixtures/FixtureStates.hpp"
#include "TallyRoam/Snapshot/Fixtures/RoomFixtures.hpp"
#include "TallyRoam/Snapshot/SnapshotModel.hpp"
#include "TallyRoam/Snapshot/Snapshots.hpp"
#include "TallyRoam/Snapshot/Writers/RoomWriters.hpp"
#include "TallyRoam/Views/Home/RitualView.hpp"
#include "tests/TallyRoam/QtTestSupport.hpp"

namespace roam::app {
namespace {

namespace fs = std::filesystem;
using namespace testsupport;

// With an error code, opening a folder that can't be read gives an empty set instead of an
// exception, and the comparison then fails with readable names. Subfolders are listed too, so a
// stray one would also show up.
std::set<std::string> namesIn(const fs::path& folder) {
    std::set<std::string> names;
    std::error_code error;
    for (const fs::directory_entry& entry : fs::directory_iterator(folder, error))
        names.insert(entry.path().filename().string());
    return names;
}

// Sets the settle options for as long as the object lives. They belong to the whole process, so
// the destructor resets them to the defaults even when a failed assertion leaves the test early.
struct QuickRenders {
    QuickRenders() {
        Snapshots::setRunSettle({.settle = std::chrono::milliseconds(2000), .mode = Snapshots::Settle::idle});
    }
    ~QuickRenders() { Snapshots::setRunSettle({}); }
};

// A snapshot model over the shipped content; with `home`, holding the home fixture as a run's model does.
struct SnapshotWorld {
    explicit SnapshotWorld(bool home) {
        if (!home)
            return;
        Snapshots::FixturePair fixture = Snapshots::homeExamples(shippedCatalog(), fixedNow(), "Tripp");
        model.setState(std::move(fixture.journey));
        model.setCare(std::move(fixture.care));
    }
    // The order of these members matters: the model is built from the folder and the defaults, so
    // they come before it and are destroyed after it.
    TemporaryFolder folder;
    MemoryUserDefaults defaults;
    AppModel model{
        shippedSnapshotOptions(Language::en, ThemeScheme::light, defaults, folder.path() / "data")};
};

TEST(RoomWriters, EachWriterWritesItsPicturesAndGivesTheModelBackAsItFoundIt) {
    ensureApplication();
    QuickRenders quick;
    SnapshotWorld world(true);
    // Copies taken before any writer runs; each writer's result is compared with these and not
    // with the state the previous writer left.
    const std::optional<JourneyState> journey = world.model.state();
    const std::optional<CareState> care = world.model.care();
    ASSERT_TRUE(journey && care);
    struct Case {
        void (*writer)(Snapshots::Run&);
        std::set<std::string> files;
    };
    // Five phases at three widths make fifteen pictures, and the souvenir memory is the sixteenth.
    std::set<std::string> phases{"home-souvenir-memory.png"};
    for (const char* phase : {"home", "pending", "outbound", "staying", "returning"})
        for (const char* width : {"760", "940", "1200"})
            phases.insert(std::string("home-phase-") + phase + "-" + width + ".png");
    const std::array cases{
        Case{Snapshots::writeHomePhases, phases},
        Case{Snapshots::writePostOfficeStages,
             {"room-stages.png", "home-stage-1.png", "home-stage-2.png", "home-stage-3.png",
              "home-stage-4.png", "home-stage-5.png", "home-stage-6.png"}},
        Case{Snapshots::writeWindowWeather,
             {"room-weather-light.png", "room-weather-dark.png", "home-weather-rain.png"}},
        Case{Snapshots::writeWindowSunset,
             {"home-weather-sunset-zh-Hans-dark.png", "home-weather-sunset-zh-Hans-light.png",
              "home-weather-sunset-en-dark.png", "home-weather-sunset-en-light.png"}},
        Case{Snapshots::writeNightcap, {"home-nightcap.png", "notch-nightcap.png", "floating-nightcap.png"}},
        Case{Snapshots::writeRituals,
             {"ritual.png", "ritual-ending.png", "ritual-multi.png", "ritual-multi-ending.png"}},
    };
    for (std::size_t i = 0; i < cases.size(); ++i) {
        SCOPED_TRACE(i);
        // Each writer gets its own folder, so the exact comparison of names isn't disturbed by
        // another writer's pictures.
        const fs::path out = world.folder.path() / ("out-" + std::to_string(i));
        fs::create_directories(out);
        Snapshots::Run run{
            .model = world.model, .folder = out, .encounterArt = std::nullopt, .today = std::nullopt};
        cases[i].writer(run);
        EXPECT_EQ(namesIn(out), cases[i].files);
        // Checked after every writer, so a change left behind is reported with the index of the
        // writer that made it.
        EXPECT_EQ(world.model.state(), journey);
        EXPECT_EQ(world.model.care(), care);
        EXPECT_EQ(world.model.now(), fixedNow());
        EXPECT_FALSE(world.model.ritualLetterID());
    }
}

TEST(RoomWriters, WithoutAJourneyTheWindowWeatherIsLeftOutAndTheSunsetStillShows) {
    ensureApplication();
    QuickRenders quick;
    SnapshotWorld world(false);
    ASSERT_FALSE(world.model.state());
    const fs::path out = world.folder.path() / "out";
    fs::create_directories(out);
    Snapshots::Run run{
        .model = world.model, .folder = out, .encounterArt = std::nullopt, .today = std::nullopt};
    Snapshots::writeWindowWeather(run);
    Snapshots::writePostOfficeStages(run);
    // Checked before the sunset writer uses the same folder, so the four files counted afterwards
    // are all its own.
    EXPECT_TRUE(namesIn(out).empty());
    Snapshots::writeWindowSunset(run);
    EXPECT_EQ(namesIn(out).size(), 4u);
}

TEST(RoomWriters, TheRitualFixtureOpensOnAnUnreadLetterAndTheEndingOffersTheRestOnlyWithSeveral) {
    ensureApplication();
    for (bool multiple : {false, true}) {
        SCOPED_TRACE(multiple);
        // A new model for each pass, so the letter opened in the first is not still open in the
        // second.
        SnapshotWorld world(true);
        const Snapshots::FixturePair collection =
            Snapshots::collectionExamples(shippedCatalog(), fixedNow(), world.model.petName());
        JourneyState journey = collection.journey;
        Snapshots::ritualJourneyEdit(journey, multiple, fixedNow());
        // The state has to be in place before the home action, which opens a letter from what the
        // model holds at that moment.
        world.model.setState(journey);
        world.model.setCare(collection.care);
        HomeFlows(world.model, fixedNow).activateHomeAction();
        ASSERT_TRUE(world.model.ritualLetterID());
        const std::int64_t opened = *world.model.ritualLetterID();
        // With a single unread letter it has to be number 3. With several, any unread one from 3
        // onwards is accepted, since this test doesn't fix which comes first.
        EXPECT_TRUE(multiple ? opened >= 3 : opened == 3) << opened;
        RitualEndingView ending(&world.model);
        ASSERT_TRUE(ending.ending());
        ASSERT_NE(ending.finishButton(), nullptr);
        // The button for collecting the rest exists only when other unread letters remain;
        // otherwise the pointer is null.
        EXPECT_EQ(ending.collectAllButton() != nullptr, multiple);
        // The page's own ending is the same block.
        RitualView page(&world.model);
        EXPECT_EQ(page.ending(), ending.ending());
    }
}

}  // namespace
}  // namespace roam::app
